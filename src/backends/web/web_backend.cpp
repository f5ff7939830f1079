// The page as engine::Backend: its clock, the events page.js sends, the canvas and
// Web Audio. There is one page, so there is one backend at a time; page.js reaches it
// through the functions exported at the end.
#include "backends/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <ctime>
#include <deque>

#include <nlohmann/json.hpp>

#include "backends/web/web_canvas.h"
#include "core/console.h"
#include "engine/io/read_file.h"
#include "engine/platform/language_tag.h"

namespace backends::web {
namespace {

// As many channels as the desktop's mixer.
constexpr int kChannels = 32;

// clang-format off
EM_JS(int, js_load_sound, (const char* data, int size, const char* path), {
    return Module.fw.loadSound(HEAPU8.slice(data, data + size), UTF8ToString(path));
});
EM_JS(int, js_play, (int channel, int sound, int loops), { return Module.fw.play(channel, sound, loops) ? 1 : 0; });
EM_JS(void, js_pause, (int channel), { Module.fw.pause(channel); });
EM_JS(void, js_resume, (int channel), { Module.fw.resume(channel); });
EM_JS(void, js_stop, (int channel), { Module.fw.stop(channel); });
EM_JS(void, js_set_volume, (int channel, float v), { Module.fw.setVolume(channel, v); });
EM_JS(int, js_busy, (int channel), { return Module.fw.busy(channel) ? 1 : 0; });
EM_JS(void, js_open_url, (const char* url), { Module.fw.openUrl(UTF8ToString(url)); });
// A file offered for download: a Blob link clicked once, let go a minute later.
EM_JS(void, js_offer_download, (const char* name, const char* mime, const char* data, int size), {
    const blob = new Blob([HEAPU8.slice(data, data + size)], {type: UTF8ToString(mime)});
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = UTF8ToString(name);
    a.style.display = 'none';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
});
EM_JS(int, js_speech_available, (), { return Module.fw.speechAvailable() ? 1 : 0; });
EM_JS(void, js_speak, (const char* text, const char* language, float volume), {
    Module.fw.speak(UTF8ToString(text), UTF8ToString(language), volume);
});
EM_JS(void, js_cancel_speech, (), { Module.fw.cancelSpeech(); });
EM_JS(int, js_has_voice, (const char* language), { return Module.fw.hasVoice(UTF8ToString(language)) ? 1 : 0; });
EM_JS(void, js_toggle_fullscreen, (), { Module.fw.toggleFullscreen(); });
// A device whose main pointer is a finger has no keys to type with: the browser's own
// input box asks for the whole text. Null where keys type (page.js sends them) or when
// the box is cancelled.
EM_JS(char*, js_ask_text, (const char* current), {
    if (!window.matchMedia || !window.matchMedia('(pointer: coarse)').matches) return 0;
    const answer = window.prompt('', UTF8ToString(current));
    return answer === null ? 0 : Module.fw.toC(answer);
});
EM_JS(void, js_set_idle_timer, (int enabled), { Module.fw.setIdleTimer(!!enabled); });
EM_JS(char*, js_language, (), { return Module.fw.toC(Module.fw.language()); });
EM_JS(char*, js_parameters, (), { return Module.fw.toC(Module.fw.parameters()); });
EM_JS(void, js_begin, (const char* documents), {
    Module.fw.begin(UTF8ToString(documents), function() { _fw_web_ready(); });
});
EM_JS(void, js_keep_progress, (const char* path), { Module.fw.keepProgress(UTF8ToString(path)); });
EM_JS(void, js_show_message, (const char* message, int tapRestarts), {
    Module.fw.showMessage(UTF8ToString(message), !!tapRestarts);
});
EM_JS(void, js_page_of, (float px, float py, float* out), {
    const p = Module.fw.pageOf(px, py);
    HEAPF32[out >> 2] = p.x;
    HEAPF32[(out >> 2) + 1] = p.y;
});
// clang-format on

// A string page.js handed over with malloc.
std::string takeString(char* p) {
    std::string s = p ? p : "";
    std::free(p);
    return s;
}

class WebAudioDevice final : public engine::AudioDevice {
public:
    int channelCount() const override { return kChannels; }
    engine::SoundHandle load(const std::string& path) override {
        const engine::FileRead file = engine::readRegularFile(path, engine::kDefaultReadCap);
        if (!file.ok()) return 0;
        return js_load_sound(file.data.data(), static_cast<int>(file.data.size()), path.c_str());
    }
    bool play(int channel, engine::SoundHandle sound, int loops) override {
        return valid(channel) && sound > 0 && js_play(channel, sound, loops) != 0;
    }
    void pause(int channel) override {
        if (valid(channel)) js_pause(channel);
    }
    void resume(int channel) override {
        if (valid(channel)) js_resume(channel);
    }
    void stop(int channel) override {
        if (valid(channel)) js_stop(channel);
    }
    void setVolume(int channel, float volume) override {
        if (valid(channel)) js_set_volume(channel, volume < 0 ? 0 : volume > 1 ? 1 : volume);
    }
    bool busy(int channel) const override { return valid(channel) && js_busy(channel) != 0; }

private:
    static bool valid(int channel) { return channel >= 1 && channel <= kChannels; }
};

// The browser's own speech synthesis: it speaks by itself, at the volume it is given,
// and hands no samples back.
class WebSpeech final : public engine::SpeechDevice {
public:
    bool open(std::string& why) override {
        if (js_speech_available()) return true;
        why = "this browser has no speech synthesis";
        return false;
    }
    void speak(uint64_t, const std::string& text, const std::string& language, float volume) override {
        js_speak(text.c_str(), language.c_str(), volume);
    }
    void cancel() override { js_cancel_speech(); }
    bool hasVoice(const std::string& language) override { return js_has_voice(language.c_str()) != 0; }
};

class WebBackend;
WebBackend* current = nullptr;
std::function<bool()> frameFn;
std::function<void()> readyFn;

class WebBackend final : public engine::Backend {
public:
    explicit WebBackend(WebBackendOptions options)
        : options_(std::move(options)), canvas_(createWebCanvas()), start_(emscripten_get_now()) {
        current = this;
    }
    ~WebBackend() override {
        if (current == this) current = nullptr;
    }

    int64_t nowMs() override { return static_cast<int64_t>(emscripten_get_now() - start_); }
    // The page never waits: its frames come from the browser.
    void waitUntil(int64_t) override {}
    int64_t unixTimeSeconds() override { return static_cast<int64_t>(std::time(nullptr)); }

    bool pollEvent(engine::PlatformEvent& out) override {
        if (events_.empty()) return false;
        out = std::move(events_.front());
        events_.pop_front();
        return true;
    }

    engine::Canvas& canvas() override { return *canvas_; }
    engine::AudioDevice& audio() override { return audio_; }
    engine::SpeechDevice* speech() override { return &speech_; }

    engine::DeviceInfo deviceInfo() override {
        engine::DeviceInfo info;
        info.platform = options_.platform;
        info.model = options_.model;
        // The browser's BCP 47 tag as the platform reports it (zh-TW, zh-Hant-HK: zh-Hant);
        // a language given to the page is passed on as it is.
        info.language =
            options_.language.empty() ? engine::platformLanguageTag(takeString(js_language())) : options_.language;
        info.screenPixelWidth = canvas_->pixelWidth();
        info.screenPixelHeight = canvas_->pixelHeight();
        return info;
    }

    // A store page or any other address opens in a new tab beside the game.
    void openUrl(const std::string& url) override { js_open_url(url.c_str()); }
    void offerDownload(const std::string& name, const std::string& mimeType, const std::string& data) override {
        js_offer_download(name.c_str(), mimeType.c_str(), data.data(), static_cast<int>(data.size()));
    }
    void setIdleTimer(bool enabled) override { js_set_idle_timer(enabled ? 1 : 0); }
    void toggleFullscreen() override { js_toggle_fullscreen(); }
    bool headless() const override { return false; }
    void startTextInput(const std::string& current) override {
        if (char* answer = js_ask_text(current.c_str())) {
            engine::PlatformEvent e;
            e.type = engine::PlatformEvent::Type::Text;
            e.key = takeString(answer);
            e.down = false;  // the whole text, in place of the field's
            push(std::move(e));
        }
    }

    void push(engine::PlatformEvent e) { events_.push_back(std::move(e)); }

private:
    WebBackendOptions options_;
    std::unique_ptr<engine::Canvas> canvas_;
    WebAudioDevice audio_;
    WebSpeech speech_;
    double start_;
    std::deque<engine::PlatformEvent> events_;
};

// The game runs 60 frames a second, as on the desktop, whatever the display's own rate
// (phones at 90 or 120 Hz): a frame is due every 1000/60 ms, and an animation frame up to
// a quarter of that early runs it. After a stall the schedule starts again from now.
constexpr double kFrameMs = 1000.0 / 60.0;
double nextFrameAt = 0;

EM_BOOL onAnimationFrame(double now, void*) {
    if (!frameFn) return EM_FALSE;
    if (now < nextFrameAt - kFrameMs / 4) return EM_TRUE;
    nextFrameAt = now > nextFrameAt + kFrameMs ? now + kFrameMs : nextFrameAt + kFrameMs;
    if (frameFn()) return EM_TRUE;
    frameFn = nullptr;
    return EM_FALSE;
}

}  // namespace

std::unique_ptr<engine::Backend> createWebBackend(const WebBackendOptions& options) {
    return std::make_unique<WebBackend>(options);
}

void preparePage(const std::string& documentsFolder, std::function<void()> ready) {
    readyFn = std::move(ready);
    js_begin(documentsFolder.c_str());
}

void keepProgressPersistently(const std::string& progressFile) { js_keep_progress(progressFile.c_str()); }

void runFrames(std::function<bool()> frame) {
    frameFn = std::move(frame);
    emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
}

std::vector<std::pair<std::string, std::string>> pageParameters() {
    std::vector<std::pair<std::string, std::string>> out;
    const nlohmann::json list = nlohmann::json::parse(takeString(js_parameters()), nullptr, false);
    if (!list.is_array()) return out;
    for (const auto& kv : list) {
        if (kv.is_array() && kv.size() == 2 && kv[0].is_string() && kv[1].is_string())
            out.emplace_back(kv[0].get<std::string>(), kv[1].get<std::string>());
    }
    return out;
}

void showPageMessage(const std::string& message, bool tapRestarts) {
    js_show_message(message.c_str(), tapRestarts ? 1 : 0);
}

engine::PointF pagePointOfPixel(float px, float py) {
    float out[2] = {0, 0};
    js_page_of(px, py, out);
    return {out[0], out[1]};
}

}  // namespace backends::web

extern "C" {

// An event from page.js: the fields of engine::PlatformEvent, the type and phase as
// their enumerators' numbers.
EMSCRIPTEN_KEEPALIVE void fw_web_event(int type, int phase, float x, float y, const char* key, int down,
                                       float wheel) {
    using backends::web::current;
    if (!current || type < 0 || type > static_cast<int>(engine::PlatformEvent::Type::Orientation)) return;
    engine::PlatformEvent e;
    e.type = static_cast<engine::PlatformEvent::Type>(type);
    e.phase = static_cast<engine::TouchPhase>(phase & 3);
    e.x = x;
    e.y = y;
    e.key = key ? key : "";
    e.down = down != 0;
    e.wheel = wheel;
    current->push(std::move(e));
}

// A frame at once, outside the animation frames (the page was just hidden or shown).
EMSCRIPTEN_KEEPALIVE void fw_web_pump() {
    if (backends::web::frameFn && !backends::web::frameFn()) backends::web::frameFn = nullptr;
}

EMSCRIPTEN_KEEPALIVE void fw_web_ready() {
    if (backends::web::readyFn) {
        auto ready = std::move(backends::web::readyFn);
        backends::web::readyFn = nullptr;
        ready();
    }
}

}  // extern "C"
