/*
 * Runs the engine without a window or real time. Events come from a queue the driver fills, and
 * the clock, which the audio device shares, advances only through waitUntil.
 */
#include "backends/headless/headless_backend.h"

#include "backends/sdl/sdl_factory.h"

namespace headless {
namespace {

// Speech nobody hears: always ready, it takes every text and hands nothing back.
class SilentSpeechDevice final : public engine::SpeechDevice {
public:
    bool open(std::string&) override { return true; }
    void speak(uint64_t, const std::string&, const std::string&, float) override {}
    void cancel() override {}
};

}  // namespace

// The audio device's clock reads this object's `now_`, so a wait of 500 ms also moves playing
// sounds on by 500 ms.
HeadlessBackend::HeadlessBackend(const HeadlessOptions& options)
    : options_(options),
      canvas_(backends::sdl::createOffscreenCanvas(options.pixelWidth, options.pixelHeight)),
      audio_(backends::sdl::createVirtualAudioDevice([this] { return now_; })),
      speech_(std::make_unique<SilentSpeechDevice>()) {}

HeadlessBackend::~HeadlessBackend() = default;

// A time already past is ignored, so the clock never runs backwards.
void HeadlessBackend::waitUntil(int64_t ms) {
    if (ms > now_) now_ = ms;
}

// Hands events out oldest first; with none queued, `out` is left untouched.
bool HeadlessBackend::pollEvent(engine::PlatformEvent& out) {
    if (events_.empty()) return false;
    out = std::move(events_.front());
    events_.pop_front();
    return true;
}

engine::DeviceInfo HeadlessBackend::deviceInfo() {
    engine::DeviceInfo info;
    info.platform = options_.platform;
    info.model = options_.model;
    info.language = options_.language;
    info.screenPixelWidth = options_.pixelWidth;
    info.screenPixelHeight = options_.pixelHeight;
    return info;
}

}  // namespace headless
