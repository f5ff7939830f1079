#pragma once
// Ways into the SDL backend for the layers above it. Kept free of SDL headers so that
// the app and the headless backend can include it without seeing SDL.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/backend.h"
#include "engine/render/canvas.h"

namespace backends::sdl {

struct SdlBackendOptions {
    int windowWidth = 960;    // window size in pixels
    int windowHeight = 640;
    std::string title = "Algebra Frothwell";
    std::string platform;     // empty: the name SDL reports ("Linux", "Windows", ...)
    std::string language;     // empty: the system's language, e.g. "en-US"
    std::string model = "Desktop";
};

// Opens the game window with its canvas, input and sound. nullptr when no window can be
// opened: after one console line saying why when SDL fails, silently when there is no
// display (SDL would fall back to its offscreen or dummy driver, which shows nothing;
// such a driver is used only when SDL_VIDEODRIVER names it).
//
// The renderer is SDL's accelerated one when there is a GPU; without one it is the
// software renderer drawing straight into the window's surface. FROTHWELL_RENDERER=
// software|accelerated in the environment overrides the choice.
std::unique_ptr<engine::Backend> createSdlBackend(const SdlBackendOptions& options = {});

// A canvas drawing into memory, width x height pixels. Needs no display or video
// driver. nullptr for a non-positive size.
std::unique_ptr<engine::Canvas> createOffscreenCanvas(int width, int height);

// The user's language from LC_ALL, LC_MESSAGES or LANG, in the form the backend reports
// it ("pt_BR.UTF-8" -> "pt-BR", "zh_TW.UTF-8" -> "zh-Hant"); "en-US" when none says.
std::string environmentLanguage();

// A mixer that plays nothing aloud but knows how long every sound lasts, so that a
// channel is busy until `now()` (milliseconds) has passed the end of what was played
// on it. For headless runs on a virtual clock.
std::unique_ptr<engine::AudioDevice> createVirtualAudioDevice(std::function<int64_t()> now);

}  // namespace backends::sdl
