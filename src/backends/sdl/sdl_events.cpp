// SDL events to engine events, and the names of keys, languages and renderers.
#include "backends/sdl/sdl_events.h"

#include <cctype>
#include <cstdlib>

#include "backends/sdl/sdl_factory.h"
#include "engine/platform/language_tag.h"

namespace backends::sdl {
namespace {

// Each SDL event goes through translate, which either fills out and returns true, or returns false
// and leaves out untouched. Its cases share the translator's state: lifecycle flips the background
// flag and drops a held press, the mouse and finger cases open and close a touch, and setGeometry
// supplies the factors that turn positions into drawable pixels, so it has to run before finger
// positions mean anything. For languages, systemLanguage falls back to environmentLanguage, and
// both get their tags from languageTag.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isPlaceholderLocale(std::string_view language) {
    return language.empty() || language == "C" || language == "POSIX";
}

}  // namespace

std::string keyName(SDL_Keycode key) {
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return "back";
    const char* name = SDL_GetKeyName(key);
    // SDL gives an empty string for a key without a name; the null check is there because a
    // string_view can't be built from a null pointer.
    return name ? lower(name) : std::string();
}

// Cuts off the encoding or modifier first, then splits at the first separator: "pt_BR.UTF-8"
// becomes "pt_BR", then "pt" and "BR".
std::string languageFromPosixLocale(std::string_view locale) {
    const std::size_t end = locale.find_first_of(".@");
    const std::string_view base = locale.substr(0, end);
    const std::size_t sep = base.find_first_of("_-");
    const std::string language(base.substr(0, sep));
    // Without a separator the country has to be empty: npos + 1 wraps to 0, so "fr" would
    // otherwise become its own country.
    const std::string country(sep == std::string_view::npos ? std::string_view() : base.substr(sep + 1));
    return languageTag(language.c_str(), country.c_str());
}

std::string languageTag(const char* language, const char* country) {
    // The null test comes first because the placeholder check turns the pointer into a
    // string_view.
    if (!language || isPlaceholderLocale(language)) return {};
    std::string tag = language;
    if (country && *country) tag += std::string("-") + country;
    // Chinese is told apart by its script, which the region implies.
    return engine::platformLanguageTag(tag);
}

std::string environmentLanguage() {
    // A variable holding a placeholder doesn't end the search: with LC_ALL=C and LANG=de_DE.UTF-8
    // the result is "de-DE".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(var)) {
            std::string tag = languageFromPosixLocale(v);
            if (!tag.empty()) return tag;
        }
    }
    return "en-US";
}

std::string systemLanguage() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string tag;
        // The list ends at an entry with a null language. The first entry that gives a tag wins,
        // and the tag is a copy, so it outlives the freed list.
        for (SDL_Locale* l = locales; l->language && tag.empty(); ++l) tag = languageTag(l->language, l->country);
        SDL_free(locales);
        if (!tag.empty()) return tag;
    }
    return environmentLanguage();
}

bool isSoftwareRasterizer(std::string_view glRendererName) {
    const std::string n = lower(glRendererName);
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader", "basic render"})
        if (n.find(word) != std::string::npos) return true;
    return false;
}

void EventTranslator::setGeometry(float pixelsPerPointX, float pixelsPerPointY, int drawableW, int drawableH) {
    sx_ = pixelsPerPointX > 0 ? pixelsPerPointX : 1;
    sy_ = pixelsPerPointY > 0 ? pixelsPerPointY : 1;
    drawW_ = drawableW;
    drawH_ = drawableH;
}

bool EventTranslator::lifecycle(bool toBackground, engine::PlatformEvent& out) {
    // SDL can report one change several times, such as minimized and then focus lost; only the
    // first gets past this test. The flag starts false, so a focus gained at start-up gives no
    // Resume.
    if (toBackground == background_) return false;
    background_ = toBackground;
    // Going away ends any press (the engine cancels its touch): a release may never come
    // back to the window, and the next press begins a touch of its own.
    if (toBackground) {
        mouseDown_ = false;
        finger_.reset();
    }
    out = engine::PlatformEvent{};
    out.type = toBackground ? engine::PlatformEvent::Type::Suspend : engine::PlatformEvent::Type::Resume;
    return true;
}

// Clears out before filling it, so a key or wheel value left from an earlier event can't ride
// along; the callers update mouseDown_ and finger_ themselves.
bool EventTranslator::touch(engine::TouchPhase phase, float x, float y, engine::PlatformEvent& out) {
    out = engine::PlatformEvent{};
    out.type = engine::PlatformEvent::Type::Touch;
    out.phase = phase;
    out.x = x;
    out.y = y;
    return true;
}

bool EventTranslator::translate(const SDL_Event& e, engine::PlatformEvent& out) {
    using Type = engine::PlatformEvent::Type;
    using engine::TouchPhase;
    switch (e.type) {
    case SDL_QUIT:
        out = engine::PlatformEvent{};
        out.type = Type::Quit;
        return true;

    case SDL_APP_WILLENTERBACKGROUND:
        return lifecycle(true, out);
    case SDL_APP_DIDENTERFOREGROUND:
        return lifecycle(false, out);

    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return lifecycle(true, out);
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return lifecycle(false, out);
        // The engine's event carries no size here, and positions keep using the old geometry until
        // setGeometry is called again.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out = engine::PlatformEvent{};
            out.type = Type::Resized;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            out = engine::PlatformEvent{};
            out.type = Type::Exposed;
            return true;
        default:
            return false;
        }

    // Touches that SDL also reports as mouse events come through the finger events.
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) return false;
        mouseDown_ = true;
        return touch(TouchPhase::Began, e.button.x * sx_, e.button.y * sy_, out);
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
        return touch(TouchPhase::Moved, e.motion.x * sx_, e.motion.y * sy_, out);
    case SDL_MOUSEBUTTONUP:
        // A release whose press was already ended by a Suspend finds mouseDown_ false and is
        // dropped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return false;
        mouseDown_ = false;
        return touch(TouchPhase::Ended, e.button.x * sx_, e.button.y * sy_, out);

    // The wheel scrolls what is under the pointer; a "flipped" wheel (natural scrolling)
    // reports the opposite sign, so it is turned back to one meaning.
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
        float notches = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0) return false;
        out = engine::PlatformEvent{};
        out.type = Type::Wheel;
        out.x = static_cast<float>(e.wheel.mouseX) * sx_;
        out.y = static_cast<float>(e.wheel.mouseY) * sy_;
        out.wheel = notches;
        return true;
    }

    // One finger at a time: the first one down is the pointer until it lifts.
    case SDL_FINGERDOWN:
        if (finger_ || mouseDown_) return false;
        finger_ = e.tfinger.fingerId;
        // Finger positions run from 0 to 1 across the window: 0.25 on a drawable 1280 pixels wide
        // is 320.
        return touch(TouchPhase::Began, e.tfinger.x * drawW_, e.tfinger.y * drawH_, out);
    case SDL_FINGERMOTION:
        if (!finger_ || *finger_ != e.tfinger.fingerId) return false;
        return touch(TouchPhase::Moved, e.tfinger.x * drawW_, e.tfinger.y * drawH_, out);
    case SDL_FINGERUP:
        // A second finger's lift leaves the touch alone, and a finger still down after the first
        // lifts does not take over; it needs a new press.
        if (!finger_ || *finger_ != e.tfinger.fingerId) return false;
        finger_.reset();
        return touch(TouchPhase::Ended, e.tfinger.x * drawW_, e.tfinger.y * drawH_, out);

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key gives one down and one up, without the repeats between.
        if (e.key.repeat) return false;
        std::string name = keyName(e.key.keysym.sym);
        if (name.empty()) return false;
        out = engine::PlatformEvent{};
        out.type = Type::Key;
        out.key = std::move(name);
        out.down = e.type == SDL_KEYDOWN;
        return true;
    }
    case SDL_TEXTINPUT:
        out = engine::PlatformEvent{};
        out.type = Type::Text;
        // Typed text travels in the same field as a key's name; the type tells them apart.
        out.key = e.text.text;
        return true;
    default:
        return false;
    }
}

}  // namespace backends::sdl
