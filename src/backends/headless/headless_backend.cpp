/*
 * Stands in for a machine: time is a counter, events come from a queue in the order they were
 * pushed, and waiting returns at once.
 */
#include "backends/headless/headless_backend.h"

#include "backends/sdl/sdl_factory.h"

namespace headless {

// The audio clock reads now_ through this object, so sounds end by virtual time.
HeadlessBackend::HeadlessBackend(const HeadlessOptions& options)
    : options_(options),
      canvas_(backends::sdl::createOffscreenCanvas(options.pixelWidth, options.pixelHeight)),
      audio_(backends::sdl::createVirtualAudioDevice([this] { return now_; })) {}

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::waitUntil(int64_t ms) {
    // The clock never runs backwards: at 100, waiting until 50 leaves it at 100.
    if (ms > now_) now_ = ms;
}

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
