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

}  // namespace backends::sdl
