#include "backends/sdl/sdl_speech.h"

#include <dlfcn.h>
#include <espeak-ng/espeak_ng.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace backends::sdl {

std::string espeakVoice(const std::string& language) {
    if (language == "es") return "es";
    if (language == "pt") return "pt";
    if (language == "ru") return "ru";
    if (language == "ko") return "ko";
    // The languages whose espeak-ng voice is named by the game's own code.
    for (const char* same : {"de", "fr", "it", "nl", "pl", "tr", "uk", "ja"})
        if (language == same) return language;
    // Both Chinese tables are Mandarin: zh-TW is Taiwan's traditional script, read in
    // Mandarin there, not Cantonese.
    if (language == "zh-CN" || language == "zh-TW") return "cmn";
    return "en-us";
}

namespace {

// The entry points of libespeak-ng that are used, looked up in the loaded library. It is
// started through espeak_ng_Initialize, which reports missing data as a status, where
// espeak_Initialize would print it and end the process.
struct EspeakApi {
    decltype(&espeak_ng_InitializePath) initializePath = nullptr;
    decltype(&espeak_Info) info = nullptr;
    decltype(&espeak_ng_Initialize) initialize = nullptr;
    decltype(&espeak_ng_ClearErrorContext) clearErrorContext = nullptr;
    decltype(&espeak_ng_GetStatusCodeMessage) statusMessage = nullptr;
    decltype(&espeak_ng_InitializeOutput) initializeOutput = nullptr;
    decltype(&espeak_ng_GetSampleRate) sampleRate = nullptr;
    decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
    decltype(&espeak_SetVoiceByName) setVoiceByName = nullptr;
    decltype(&espeak_Synth) synth = nullptr;
    decltype(&espeak_Terminate) terminate = nullptr;
};

class EspeakDevice final : public engine::SpeechDevice {
public:
    explicit EspeakDevice(std::string library) : library_(std::move(library)) {}
    ~EspeakDevice() override {
        if (worker_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                quit_ = true;
                cancelled_ = true;
            }
            wake_.notify_one();
            worker_.join();
        }
        // The library stays loaded: unloading it under its own exit handlers is not safe.
    }

    bool open(std::string& why) override {
        if (worker_.joinable()) return true;
        void* lib = dlopen(library_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = dlerror();
            why = e ? e : "cannot load " + library_;
            return false;
        }
        const auto find = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        if (!find(api_.initializePath, "espeak_ng_InitializePath") || !find(api_.info, "espeak_Info") ||
            !find(api_.initialize, "espeak_ng_Initialize") ||
            !find(api_.clearErrorContext, "espeak_ng_ClearErrorContext") ||
            !find(api_.statusMessage, "espeak_ng_GetStatusCodeMessage") ||
            !find(api_.initializeOutput, "espeak_ng_InitializeOutput") ||
            !find(api_.sampleRate, "espeak_ng_GetSampleRate") ||
            !find(api_.setSynthCallback, "espeak_SetSynthCallback") ||
            !find(api_.setVoiceByName, "espeak_SetVoiceByName") || !find(api_.synth, "espeak_Synth") ||
            !find(api_.terminate, "espeak_Terminate")) {
            why = library_ + " lacks the espeak_ functions";
            dlclose(lib);
            return false;
        }
        // Reading the phoneme tables takes about a millisecond, once; whatever fails here
        // (ESPEAK_DATA_PATH naming a folder without the data, say) leaves speech off.
        if (!start(why)) return false;
        worker_ = std::thread([this] { run(); });
        return true;
    }

    void speak(uint64_t id, const std::string& text, const std::string& language, float) override {
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;  // whatever is being made now is dropped
            pending_ = Request{id, text, espeakVoice(language)};
            hasPending_ = true;
            done_.clear();
        }
        wake_.notify_one();
    }

    void cancel() override {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        hasPending_ = false;
        done_.clear();
    }

    bool takeSamples(engine::SpeechSamples& out) override {
        std::lock_guard lock(mutex_);
        if (done_.empty()) return false;
        out = std::move(done_.front());
        done_.pop_front();
        return true;
    }

private:
    struct Request {
        uint64_t id = 0;
        std::string text, voice;
    };

    static int onSamples(short* wav, int count, espeak_EVENT*) {
        EspeakDevice* self = current_;
        if (!self || self->cancelled_) return 1;  // stop synthesising
        if (wav && count > 0) self->making_.samples.insert(self->making_.samples.end(), wav, wav + count);
        return 0;
    }

    // Starts the library on its data (the folder of ESPEAK_DATA_PATH, or its own); false,
    // with the folder and the library's reason in `why`, when it cannot.
    bool start(std::string& why) {
        api_.initializePath(nullptr);
        const char* folder = nullptr;
        api_.info(&folder);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        espeak_ng_STATUS status = api_.initialize(&context);
        api_.clearErrorContext(&context);
        if (status == ENS_OK) status = api_.initializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 100, nullptr);
        rate_ = status == ENS_OK ? api_.sampleRate() : 0;
        if (rate_ > 0) {
            api_.setSynthCallback(&EspeakDevice::onSamples);
            return true;
        }
        char message[256] = "";
        if (status != ENS_OK) api_.statusMessage(status, message, sizeof message);
        why = "espeak-ng cannot start on the data in " + std::string(folder ? folder : "its folder") + ": " +
              (message[0] ? message : "no sample rate");
        return false;
    }

    void run() {
        std::string voice;
        for (;;) {
            Request r;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return quit_ || hasPending_; });
                if (quit_) break;
                r = std::move(pending_);
                hasPending_ = false;
                cancelled_ = false;
            }
            if (r.voice != voice && api_.setVoiceByName(r.voice.c_str()) == EE_OK) voice = r.voice;
            making_ = {r.id, {}, rate_};
            current_ = this;
            api_.synth(r.text.c_str(), r.text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
            current_ = nullptr;
            std::lock_guard lock(mutex_);
            if (!cancelled_ && !hasPending_) done_.push_back(std::move(making_));
        }
        api_.terminate();
    }

    // The synthesiser's callback has no user pointer of its own; one device speaks at a time.
    static inline std::atomic<EspeakDevice*> current_{nullptr};

    std::string library_;
    EspeakApi api_;
    int rate_ = 0;  // of the samples, set before the worker starts
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false, hasPending_ = false;
    Request pending_;
    std::atomic<bool> cancelled_{false};
    engine::SpeechSamples making_;  // the worker's only
    std::deque<engine::SpeechSamples> done_;
};

}  // namespace

std::unique_ptr<engine::SpeechDevice> createEspeakDevice(std::string library) {
    return std::make_unique<EspeakDevice>(std::move(library));
}

}  // namespace backends::sdl
