#pragma once
// Process-wide set-up of the SDL libraries the backend uses, and small helpers shared by
// its parts.
#include <SDL.h>

#include <string>
#include <string_view>

namespace backends::sdl {

// Starts SDL_image (PNG, JPEG) and SDL_ttf once per process; both stay up until exit.
// False when SDL_ttf could not start (text then renders nothing).
bool ensureImageAndText();

// SDL's last error as a string, "unknown error" when it has none.
std::string sdlError();

// Prints one console line "<what>: <SDL error>".
void printSdlFailure(std::string_view what);

}  // namespace backends::sdl
