#pragma once
// Turning SDL's events into the engine's, and the names the backend reports for keys,
// languages and renderers.
#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/backend.h"

namespace backends::sdl {

// The engine's name for a key: "back" for Escape and the Android back key, otherwise
// SDL's key name in lower case ("a", "1", "f11", "return", "left"). Empty for a key SDL
// has no name for.
std::string keyName(SDL_Keycode key);

// "en_US.UTF-8" -> "en-US", "de_DE@euro" -> "de-DE", "fr" -> "fr", "zh_TW.UTF-8" ->
// "zh-Hant"; empty for "C", "POSIX" or nothing.
std::string languageFromPosixLocale(std::string_view locale);

// "en" + "US" -> "en-US"; without a country just the language. Chinese by its script:
// "zh-Hans" for CN and SG, "zh-Hant" for TW, HK and MO. Empty for "C"/"POSIX".
std::string languageTag(const char* language, const char* country);

// The user's language: SDL's preferred locales first, then the locale environment
// (environmentLanguage, sdl_factory.h).
std::string systemLanguage();

// True for the name of an OpenGL implementation that draws on the CPU (llvmpipe,
// softpipe, swrast, "Software Rasterizer", ...).
bool isSoftwareRasterizer(std::string_view glRendererName);

// How many of SDL's events one frame takes at most (far more than a hand makes in a
// frame); the rest wait for the next frame.
inline constexpr int kEventsPerFrame = 256;

// Keeps what the engine's events need beyond one SDL event: whether the app is in the
// background (so Suspend and Resume come once per change), which pointer is down (no
// press outlasts a Suspend), and how window coordinates map to drawable pixels.
class EventTranslator {
public:
    // Drawable pixels per window coordinate (above 1 on high-DPI screens) and the
    // drawable size (touch positions come as fractions of it).
    void setGeometry(float pixelsPerPointX, float pixelsPerPointY, int drawableW, int drawableH);

    // The engine's event for an SDL event; false when the engine has no use for it.
    bool translate(const SDL_Event& e, engine::PlatformEvent& out);

    // Whether the left mouse button is down in a touch.
    bool mousePressed() const { return mouseDown_; }

private:
    bool lifecycle(bool toBackground, engine::PlatformEvent& out);
    bool touch(engine::TouchPhase phase, float x, float y, engine::PlatformEvent& out);

    float sx_ = 1, sy_ = 1;
    int drawW_ = 0, drawH_ = 0;
    bool background_ = false;
    bool mouseDown_ = false;
    std::optional<SDL_FingerID> finger_;
};

}  // namespace backends::sdl
