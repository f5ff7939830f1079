// The game window: SDL video, input, clock and sound behind engine::Backend.
//
// Drawing goes through SDL's accelerated renderer when there is a GPU. Without one
// (Xvfb, a VM without graphics) an OpenGL renderer would run on Mesa's CPU rasteriser and
// copy every frame through a texture; the software renderer drawing straight into the
// window's surface does the same work at a fraction of the CPU time and memory.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#ifdef __linux__
#include <sys/stat.h>
#endif

#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_canvas.h"
#include "backends/sdl/sdl_events.h"
#include "backends/sdl/sdl_factory.h"
#include "backends/sdl/sdl_runtime.h"
#include "backends/sdl/sdl_x11.h"
#include "backends/sdl/sdl_speech.h"
#include "core/console.h"

namespace backends::sdl {
namespace {

enum class Preference { Auto, Software, Accelerated };

Preference rendererPreference() {
    const char* v = std::getenv("FROTHWELL_RENDERER");
    if (!v || !*v) return Preference::Auto;
    if (std::strcmp(v, "software") == 0) return Preference::Software;
    if (std::strcmp(v, "accelerated") == 0) return Preference::Accelerated;
    core::print(std::string("video: FROTHWELL_RENDERER=") + v + " is neither software nor accelerated; choosing");
    return Preference::Auto;
}

// Whether a video driver puts windows on a screen: SDL's offscreen and dummy drivers
// draw into memory only.
bool showsWindows(const char* driver) {
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

bool userChoseVideoDriver() {
    const char* v = std::getenv("SDL_VIDEODRIVER");
    return v && *v;
}

// A reason to skip the accelerated renderer before trying it, or empty.
std::string knownWithoutGpu() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && !showsWindows(driver)) return std::string("video driver ") + driver;
#ifdef __linux__
    struct stat st {};
    if (stat("/dev/dri", &st) != 0) return "no GPU device (/dev/dri)";
#endif
    // Xvfb's one output is called "screen" and has no refresh rate; its OpenGL is
    // always Mesa on the CPU, even on a machine with a GPU.
    SDL_DisplayMode mode{};
    const char* display = SDL_GetDisplayName(0);
    if (driver && std::strcmp(driver, "x11") == 0 && display && std::strcmp(display, "screen") == 0 &&
        SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate == 0)
        return "virtual X display";
    return {};
}

// The GL_RENDERER string of the current OpenGL context, empty when there is none.
std::string currentGlRenderer() {
    if (!SDL_GL_GetCurrentContext()) return {};
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return {};
    const GLubyte* s = getString(GL_RENDERER);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

int softwareDriverIndex() {
    const int n = SDL_GetNumRenderDrivers();
    for (int i = 0; i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "software") == 0) return i;
    }
    return -1;
}

constexpr Uint32 kWindowFlags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;

class SdlBackend final : public engine::Backend {
public:
    SdlBackend(SdlBackendOptions options, SDL_Window* window, SDL_Renderer* renderer)
        : options_(std::move(options)), window_(window), canvas_(std::make_unique<SdlCanvas>(renderer, nullptr)),
          audio_(createSdlAudioDevice()), speech_(createEspeakDevice()), start_(SDL_GetTicks64()),
          // SDL chose its way to fullscreen on X when its video started, just before.
          startedWithoutWindowManager_(onX11WithoutWindowManager(window)) {}

    ~SdlBackend() override {
        speech_.reset();
        audio_.reset();
        canvas_.reset();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    int64_t nowMs() override { return static_cast<int64_t>(SDL_GetTicks64() - start_); }

    void waitUntil(int64_t ms) override {
        for (int64_t now = nowMs(); now < ms; now = nowMs()) SDL_Delay(static_cast<Uint32>(ms - now));
    }

    int64_t unixTimeSeconds() override { return static_cast<int64_t>(std::time(nullptr)) + calendarMoved_; }
    bool moveCalendar(int64_t seconds) override {
        calendarMoved_ += seconds;
        return true;
    }
    int64_t calendarMovedSeconds() const override { return calendarMoved_; }

    // One frame takes at most kEventsPerFrame of SDL's events; the rest stay queued for
    // the next frame, so that a flood of input cannot stall one.
    bool pollEvent(engine::PlatformEvent& out) override {
        SDL_Event e;
        while (taken_ < kEventsPerFrame && SDL_PollEvent(&e)) {
            ++taken_;
            updateGeometry();
            // The window's pixels may be gone (uncovered, resized): the next frame is
            // presented even when it equals the last.
            if (e.type == SDL_WINDOWEVENT) canvas_->invalidate();
            const bool translated = events_.translate(e, out);
            followPointer(e);
            if (translated && out.type == engine::PlatformEvent::Type::Resume) releaseStalePress();
            if (translated) return true;
        }
        taken_ = 0;  // this frame's input is over
        return false;
    }

    // Sleeps in the video driver's own wait (on the X connection) until an event comes;
    // the event stays queued for pollEvent.
    void waitForEvent(int timeoutMs) override { SDL_WaitEventTimeout(nullptr, timeoutMs); }

    engine::Canvas& canvas() override { return *canvas_; }
    engine::AudioDevice& audio() override { return *audio_; }
    engine::SpeechDevice* speech() override { return speech_.get(); }

    engine::DeviceInfo deviceInfo() override {
        engine::DeviceInfo info;
        info.platform = options_.platform.empty() ? std::string(SDL_GetPlatform()) : options_.platform;
        info.model = options_.model;
        info.language = options_.language.empty() ? systemLanguage() : options_.language;
        info.screenPixelWidth = canvas_->pixelWidth();
        info.screenPixelHeight = canvas_->pixelHeight();
        return info;
    }

    void openUrl(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) != 0) printSdlFailure("open " + url);
    }

    void setIdleTimer(bool enabled) override {
        if (enabled)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }

    void toggleFullscreen() override {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (!full) {
            // On X without a window manager (now, or when SDL started and chose how to go
            // fullscreen) SDL would take the screen's size for a window that keeps its own,
            // and the frames drawn for that size would show magnified and cut: the window
            // stays as it is, its content letterboxed to it.
            if (startedWithoutWindowManager_ || onX11WithoutWindowManager(window_)) {
                core::print("video: fullscreen needs a window manager under X; the window stays as it is");
                return;
            }
            SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        }
        if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            printSdlFailure("fullscreen");
            return;
        }
        // Back in a window, SDL may keep the screen's size until the window system reports
        // another, which it need not do: the size the window had is asked for again, so
        // that the next frame is drawn for the window's real size.
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (full && windowedW_ > 0 && (w != windowedW_ || h != windowedH_))
            SDL_SetWindowSize(window_, windowedW_, windowedH_);
    }

    bool headless() const override { return false; }
    // Typed keys come as SDL's text events, composed by the system's input method.
    void startTextInput(const std::string&) override { SDL_StartTextInput(); }
    void stopTextInput() override { SDL_StopTextInput(); }

private:
    // Without SDL's capture at every press (see createSdlBackend), a drag that leaves the
    // window would stop following the pointer at its edge: the pointer is captured once
    // it leaves during a press, and let go when the press ends.
    void followPointer(const SDL_Event& e) {
        const bool pressed = events_.mousePressed();
        if (!captured_ && pressed && e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE) {
            captured_ = SDL_CaptureMouse(SDL_TRUE) == 0;
        } else if (captured_ && !pressed) {
            SDL_CaptureMouse(SDL_FALSE);
            captured_ = false;
        }
    }

    // SDL holds a button down until it sees that button's release. When the window went
    // away during a press, the release went elsewhere: SDL would keep the button down,
    // take the next press on the window for no change and drop it, and the first click
    // after coming back would reach the game as a lone release. Coming back, the game has
    // no press (going away ended it), so a left button that SDL still holds is let go in
    // SDL, before the X events that follow; unless SDL holds it for a press that has come
    // with the window's return and waits in the queue.
    void releaseStalePress() {
        if (events_.mousePressed() || !(SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) return;
        if (SDL_HasEvent(SDL_MOUSEBUTTONDOWN)) return;
        queueLeftButtonRelease(window_);
    }

    void updateGeometry() {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        const int dw = canvas_->pixelWidth(), dh = canvas_->pixelHeight();
        events_.setGeometry(ww > 0 ? float(dw) / float(ww) : 1.0f, wh > 0 ? float(dh) / float(wh) : 1.0f, dw, dh);
    }

    SdlBackendOptions options_;
    SDL_Window* window_;
    std::unique_ptr<SdlCanvas> canvas_;
    std::unique_ptr<engine::AudioDevice> audio_;
    std::unique_ptr<engine::SpeechDevice> speech_;
    EventTranslator events_;
    int taken_ = 0;  // SDL events taken in the current frame
    int64_t calendarMoved_ = 0;  // seconds, the script's `clock` moves
    bool captured_ = false;  // the pointer, for a press that left the window
    Uint64 start_;
    const bool startedWithoutWindowManager_;
    int windowedW_ = 0, windowedH_ = 0;  // the window's size before it went fullscreen
};

}  // namespace

std::unique_ptr<engine::Backend> createSdlBackend(const SdlBackendOptions& options) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The window surface of the software path is shared memory put to the X server, not
    // a streaming texture of yet another renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the click that focuses the window counts
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL would grab the pointer at every press and let it go at every release, each a
    // round trip to the X server inside SDL_PollEvent: a burst of queued clicks would
    // stall a frame. The backend captures the pointer itself, only for a press that
    // leaves the window (followPointer).
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // SDL's video start-up connects to the session bus (screen saver, input methods).
    // Without one, the D-Bus library would try to launch a bus daemon first and the
    // window would wait for it; the game needs none, so the attempt is left out. The
    // variable is taken back at once, so that programs the game starts (the browser)
    // see the environment as it was.
    const bool noBus = std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr;
    if (noBus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (noBus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!videoUp) {
        printSdlFailure("video: cannot open a window");
        return nullptr;
    }
    // Without a display SDL settles on a driver that shows nothing (offscreen, dummy): the
    // game would run unseen. That counts as no window, unless the user chose the driver.
    if (!userChoseVideoDriver() && !showsWindows(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto fail = [](const char* what, SDL_Window* w) -> std::unique_ptr<engine::Backend> {
        printSdlFailure(what);
        if (w) SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    };
    const int width = options.windowWidth > 0 ? options.windowWidth : 960;
    const int height = options.windowHeight > 0 ? options.windowHeight : 640;
    auto makeWindow = [&] {
        return SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                kWindowFlags);
    };
    SDL_Window* window = makeWindow();
    if (!window) return fail("video: cannot open a window", nullptr);

    const Preference pref = rendererPreference();
    std::string why = pref == Preference::Software ? "FROTHWELL_RENDERER=software" : "";
    if (pref == Preference::Auto) why = knownWithoutGpu();
    SDL_Renderer* renderer = nullptr;
    if (why.empty()) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_RendererInfo info{};
        if (!renderer) {
            why = "no accelerated renderer (" + sdlError() + ")";
        } else if (SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") == 0) {
            why = "SDL chose it";
        } else {
            const std::string gl = std::strncmp(info.name, "opengl", 6) == 0 ? currentGlRenderer() : std::string();
            if (pref == Preference::Auto && isSoftwareRasterizer(gl)) {
                why = "OpenGL draws on the CPU (" + gl + ")";
                // The window was made an OpenGL window for that renderer; start afresh.
                SDL_DestroyRenderer(renderer);
                renderer = nullptr;
                SDL_DestroyWindow(window);
                window = makeWindow();
                if (!window) return fail("video: cannot open a window", nullptr);
            } else {
                core::print(std::string("video: accelerated renderer ") + info.name + (gl.empty() ? "" : " on " + gl));
            }
        }
    }
    if (!renderer) {
        const int index = softwareDriverIndex();
        renderer = SDL_CreateRenderer(window, index, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer) return fail("video: no renderer for the window", window);
        core::print("video: software renderer into the window surface (" + why + ")");
    }
    SDL_ShowWindow(window);
    return std::make_unique<SdlBackend>(options, window, renderer);
}

}  // namespace backends::sdl
