// How the SDL backend names keys, languages and renderers, and turns SDL's events into
// the engine's.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/sdl_events.h"
#include "backends/sdl/sdl_factory.h"

namespace {

using backends::sdl::EventTranslator;
using engine::PlatformEvent;
using engine::TouchPhase;
using Type = engine::PlatformEvent::Type;

// Names are lower-case whatever SDL's own spelling. Escape and Android's back key share the name
// "back", so the engine handles one key for both. A key SDL doesn't know gets an empty name, and
// the translator cases below expect no event for such a key.
TEST(SdlNames, KeyNames) {
    const std::vector<std::pair<SDL_Keycode, std::string>> cases = {
        {SDLK_ESCAPE, "back"}, {SDLK_AC_BACK, "back"}, {SDLK_a, "a"},          {SDLK_z, "z"},
        {SDLK_0, "0"},         {SDLK_9, "9"},          {SDLK_F11, "f11"},      {SDLK_RETURN, "return"},
        {SDLK_SPACE, "space"}, {SDLK_LEFT, "left"},    {SDLK_BACKSPACE, "backspace"},
        {SDLK_KP_1, "keypad 1"}, {SDLK_UNKNOWN, ""},
    };
    // The keycode goes into the failure message because two rows share the name "back" and the
    // name alone wouldn't tell them apart.
    for (const auto& [key, name] : cases) EXPECT_EQ(backends::sdl::keyName(key), name) << "keycode " << key;
}

// The codeset after "." and the modifier after "@" are cut and "_" becomes "-", so "pt_BR.utf8@x"
// gives "pt-BR". "C" and "POSIX" name no language and give an empty string. For Chinese the region
// is turned into a script: CN and SG give "zh-Hans"; TW, HK and MO give "zh-Hant". A bare "zh"
// stays as it is, since nothing says which script is meant.
TEST(SdlNames, LanguageFromLocaleNames) {
    const std::vector<std::pair<std::string, std::string>> posix = {
        {"en_US.UTF-8", "en-US"}, {"de_DE@euro", "de-DE"}, {"pt_BR.utf8@x", "pt-BR"}, {"fr", "fr"},
        {"zh-Hans", "zh-Hans"},   {"C", ""},               {"C.UTF-8", ""},           {"POSIX", ""}, {"", ""},
        // Chinese by script, so that the game tells simplified from traditional.
        {"zh_CN.UTF-8", "zh-Hans"}, {"zh_SG", "zh-Hans"}, {"zh_TW.UTF-8", "zh-Hant"}, {"zh_HK.UTF-8", "zh-Hant"},
        {"zh_MO", "zh-Hant"},       {"zh-Hant", "zh-Hant"}, {"zh", "zh"},
    };
    for (const auto& [in, want] : posix) EXPECT_EQ(backends::sdl::languageFromPosixLocale(in), want) << in;

    // The same rules for a language and country given separately, the way SDL_Locale holds them. A
    // null and an empty country both mean none, a null language gives an empty tag even when there
    // is a country, and the country's case doesn't matter: "cn" works like "CN".
    EXPECT_EQ(backends::sdl::languageTag("en", "GB"), "en-GB");
    EXPECT_EQ(backends::sdl::languageTag("ja", nullptr), "ja");
    EXPECT_EQ(backends::sdl::languageTag("ja", ""), "ja");
    EXPECT_EQ(backends::sdl::languageTag("C", nullptr), "");
    EXPECT_EQ(backends::sdl::languageTag(nullptr, "US"), "");
    EXPECT_EQ(backends::sdl::languageTag("zh", "TW"), "zh-Hant");
    EXPECT_EQ(backends::sdl::languageTag("zh", "cn"), "zh-Hans");

    // The answer depends on the machine running the test, so only its form is checked: it is never
    // empty, and none of the POSIX separators is left in it.
    const std::string system = backends::sdl::systemLanguage();
    EXPECT_FALSE(system.empty());
    EXPECT_EQ(system.find_first_of("_.@"), std::string::npos) << system;
}

// A desktop session's locale as the backend reports it, through SDL's preferred locales
// and through the environment alone (the headless runs).
TEST(SdlNames, SystemLanguageOfATaiwaneseDesktop) {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    // The environment belongs to the whole process, so the old values are kept for the end of the
    // test. An empty optional marks a variable that wasn't set, as distinct from one set to an
    // empty string.
    std::vector<std::optional<std::string>> saved;
    for (const char* v : vars) {
        const char* value = std::getenv(v);
        // The value must be copied before unsetenv, because the pointer from getenv may not
        // outlive a change to the environment.
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(v);
    }
    setenv("LANG", "zh_TW.UTF-8", 1);
    EXPECT_EQ(backends::sdl::systemLanguage(), "zh-Hant");
    EXPECT_EQ(backends::sdl::environmentLanguage(), "zh-Hant");
    setenv("LC_ALL", "pt_BR.UTF-8", 1);  // LC_ALL wins over LANG in the environment
    EXPECT_EQ(backends::sdl::environmentLanguage(), "pt-BR");
    unsetenv("LC_ALL");
    unsetenv("LANG");
    // With all four variables gone the fallback is "en-US", whereas languageFromPosixLocale gives
    // an empty string for an empty name.
    EXPECT_EQ(backends::sdl::environmentLanguage(), "en-US");
    // The checks above are EXPECTs, not ASSERTs, so a failed one still reaches this loop and later
    // tests get their environment back.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i]) setenv(vars[i], saved[i]->c_str(), 1);
        else unsetenv(vars[i]);
    }
}

// The AMD row is there because a hardware driver's name may mention LLVM too: matching "LLVM"
// alone would take it for llvmpipe. An empty name counts as hardware.
TEST(SdlNames, SoftwareRasterizersAreRecognised) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"Google SwiftShader", true},
        {"Microsoft Basic Render Driver", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"", false},
    };
    for (const auto& [name, software] : cases) EXPECT_EQ(backends::sdl::isSoftwareRasterizer(name), software) << name;
}

// ---- events ----

SDL_Event windowEvent(SDL_WindowEventID id) {
    // SDL_Event is a union and type says which member holds the data, so each of these builders
    // sets type together with the member that goes with it.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

// Positions are in window points, as SDL reports them; scaling to pixels is left to the
// translator. Passing SDL_TOUCH_MOUSEID as which marks an event SDL made from a touch.
SDL_Event mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    // The left button is reported as held in every motion, even before a press or after a release.
    // The drag case expects nothing for its motions at 1,1 and 50,50, so the translator has to go
    // by the presses it has seen, not by this mask.
    e.motion.state = SDL_BUTTON_LMASK;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, not in points as for the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(bool down, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event textInput(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed array, so a longer string would be cut to fit and still
    // end in a null.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    return e;
}

SDL_Event wheel(float notches, int x, int y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = notches;
    // The cast drops the fraction: for -0.5 notches y is 0 and only preciseY holds the turn. The
    // case expecting "wheel -0.5" therefore fails if the translator reads y.
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// What the engine is told, in a form easy to compare.
std::string describe(const PlatformEvent& e) {
    switch (e.type) {
    case Type::Touch: {
        // Indexed by the enum's value, so the order here must follow TouchPhase, and a new phase
        // needs an entry.
        const char* phase[] = {"began", "moved", "ended", "cancelled"};
        // Coordinates are cut to whole numbers, so a difference of less than a pixel can go
        // unnoticed in a comparison.
        return std::string("touch ") + phase[int(e.phase)] + " " + std::to_string(int(e.x)) + "," +
               std::to_string(int(e.y));
    }
    case Type::Key: return "key " + e.key + (e.down ? " down" : " up");
    case Type::Suspend: return "suspend";
    case Type::Resume: return "resume";
    case Type::Quit: return "quit";
    case Type::Resized: return "resized";
    case Type::Wheel: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "wheel %g at %d,%d", e.wheel, int(e.x), int(e.y));
        return buf;
    }
    case Type::Exposed: return "exposed";
    case Type::Text: return "text " + e.key;
    // An orientation event has no field of its own here: the down flag that keys use says which
    // way the device is held.
    case Type::Orientation: return e.down ? "upright" : "turned back";
    }
    return "?";
}

TEST(SdlEvents, SequencesBecomeTheEngineEvents) {
    struct Case {
        const char* name;
        // Events are fed in this order, and many produce nothing, so out is often shorter than in.
        std::vector<SDL_Event> in;
        std::vector<std::string> out;
    };
    // Mouse and wheel positions are doubled: a press at 10,20 becomes 20,40. Finger fractions are
    // multiplied by the drawable size: 0.5 and 0.25 of 960 by 640 give 480,160. Going away drops a
    // held touch without an "ended" or "cancelled", so only "suspend" is expected, and a late
    // release gives nothing.
    const std::vector<Case> cases = {
        {"a left-button drag, in drawable pixels (2 per window point)",
         {mouseMotion(1, 1), mouseButton(true, 10, 20), mouseMotion(15, 25), mouseMotion(30, 40),
          mouseButton(false, 31, 41), mouseMotion(50, 50)},
         {"touch began 20,40", "touch moved 30,50", "touch moved 60,80", "touch ended 62,82"}},
        {"other buttons are not touches",
         {mouseButton(true, 5, 5, SDL_BUTTON_RIGHT), mouseMotion(6, 6), mouseButton(false, 6, 6, SDL_BUTTON_RIGHT),
          mouseButton(false, 6, 6)},
         {}},
        {"a second press while down is ignored",
         {mouseButton(true, 1, 1), mouseButton(true, 2, 2), mouseButton(false, 3, 3)},
         {"touch began 2,2", "touch ended 6,6"}},
        {"mouse events SDL makes from touches are left to the finger events",
         {mouseButton(true, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), mouseMotion(6, 6, SDL_TOUCH_MOUSEID),
          mouseButton(false, 6, 6, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
         {}},
        {"the first finger is the pointer; others are ignored",
         {finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
          finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f),
          finger(SDL_FINGERUP, 8, 0.2f, 0.2f), finger(SDL_FINGERUP, 7, 0.75f, 0.5f),
          finger(SDL_FINGERMOTION, 7, 0.8f, 0.5f)},
         {"touch began 480,160", "touch moved 720,320", "touch ended 720,320"}},
        {"going away and coming back are told once each",
         {windowEvent(SDL_WINDOWEVENT_SHOWN), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
          windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
          windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_RESTORED),
          windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
          windowEvent(SDL_WINDOWEVENT_RESTORED)},
         {"suspend", "resume", "suspend", "resume"}},
        {"going away ends a press whose release never comes: the next press begins a touch",
         {mouseButton(true, 5, 5), windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED),
          mouseButton(true, 7, 7), mouseButton(false, 7, 7)},
         {"touch began 10,10", "suspend", "resume", "touch began 14,14", "touch ended 14,14"}},
        {"and a release that comes while away is no touch's end",
         {mouseButton(true, 5, 5), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), mouseMotion(6, 6), mouseButton(false, 6, 6),
          windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), mouseButton(false, 7, 7)},
         {"touch began 10,10", "suspend", "resume"}},
        {"the same for a finger",
         {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), windowEvent(SDL_WINDOWEVENT_HIDDEN),
          windowEvent(SDL_WINDOWEVENT_SHOWN), finger(SDL_FINGERDOWN, 9, 0.25f, 0.25f),
          finger(SDL_FINGERUP, 7, 0.5f, 0.5f), finger(SDL_FINGERUP, 9, 0.25f, 0.25f)},
         {"touch began 480,320", "suspend", "resume", "touch began 240,160", "touch ended 240,160"}},
        {"the mobile lifecycle shares that state",
         {plain(SDL_APP_WILLENTERBACKGROUND), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
          plain(SDL_APP_DIDENTERFOREGROUND), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {"suspend", "resume"}},
        {"keys down and up, repeats dropped",
         {key(true, SDLK_ESCAPE), key(true, SDLK_ESCAPE, true), key(false, SDLK_ESCAPE), key(true, SDLK_F11),
          key(true, SDLK_a), key(false, SDLK_a), key(true, SDLK_UNKNOWN)},
         {"key back down", "key back up", "key f11 down", "key a down", "key a up"}},
        {"typed text comes whole, as the input method composed it",
         {key(true, SDLK_a), textInput("a"), textInput("\xc3\xa9"), textInput("\xe4\xbd\xa0")},
         {"key a down", "text a", "text \xc3\xa9", "text \xe4\xbd\xa0"}},
        {"the wheel at the pointer, a flipped wheel turned back, no turn dropped",
         {wheel(1, 10, 20), wheel(-0.5f, 30, 40), wheel(2, 5, 5, true), wheel(0, 1, 1)},
         {"wheel 1 at 20,40", "wheel -0.5 at 60,80", "wheel -2 at 10,10"}},
        {"quit, resize and a lost picture",
         {plain(SDL_QUIT), windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), windowEvent(SDL_WINDOWEVENT_RESIZED),
          windowEvent(SDL_WINDOWEVENT_MOVED), windowEvent(SDL_WINDOWEVENT_EXPOSED)},
         {"quit", "resized", "exposed"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The translator remembers the held touch and whether the app is away, so each case needs
        // a new one; otherwise a case that ends with a press held would change the next.
        EventTranslator t;
        // Two pixels per point each way, and a drawable of 960 by 640 pixels. The expected
        // positions in the table are worked out from these numbers.
        t.setGeometry(2, 2, 960, 640);
        std::vector<std::string> got;
        for (const SDL_Event& e : tc.in) {
            // A new event each time, so that no field set by an earlier translation can show up in
            // a later one.
            PlatformEvent out;
            // translate returns false when the engine has nothing to be told, as for a repeated
            // key or a wheel that turned by 0.
            if (t.translate(e, out)) got.push_back(describe(out));
        }
        // Comparing whole lists checks order and number too: an extra or doubled event fails the
        // case.
        EXPECT_EQ(got, tc.out);
    }
}

}  // namespace
