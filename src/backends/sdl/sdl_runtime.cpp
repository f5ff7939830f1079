// Process-wide set-up of SDL_image and SDL_ttf.
#include "backends/sdl/sdl_runtime.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include "core/console.h"

namespace backends::sdl {

bool ensureImageAndText() {
    static const bool ok = [] {
        // PNG and JPEG load without IMG_Init too, but starting them here makes a missing
        // codec show up once at start rather than as a failed load later.
        const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        if ((IMG_Init(wanted) & wanted) != wanted) printSdlFailure("image codecs");
        if (TTF_Init() != 0) {
            printSdlFailure("text: SDL_ttf did not start");
            return false;
        }
        return true;
    }();
    return ok;
}

std::string sdlError() {
    const char* e = SDL_GetError();
    return (e && *e) ? std::string(e) : std::string("unknown error");
}

void printSdlFailure(std::string_view what) {
    std::string line(what);
    line += ": ";
    line += sdlError();
    core::print(line);
}

}  // namespace backends::sdl
