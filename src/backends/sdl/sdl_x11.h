#pragma once
// What SDL does not tell about a window on an X server.
#include <SDL.h>

namespace backends::sdl {

// Whether the window is on an X server where no window manager runs, none announcing
// itself on the root window as window managers do (_NET_SUPPORTING_WM_CHECK). There SDL
// can only fake fullscreen: it takes the screen's size for the window while the window
// keeps its own, so frames drawn for SDL's size would show magnified and cut. False for
// a window that is not on X.
bool onX11WithoutWindowManager(SDL_Window* window);

// Puts a release of the left button over the window at the head of SDL's queue of X
// events, where SDL reads it at its next poll as if the X server had sent it: SDL lets go
// of a press it still holds. False for a window that is not on X.
bool queueLeftButtonRelease(SDL_Window* window);

}  // namespace backends::sdl
