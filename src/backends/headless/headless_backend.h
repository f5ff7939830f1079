#pragma once
// The backend of test runs: a virtual millisecond clock that moves only when the driver
// waits, an offscreen canvas of the requested pixel size for screenshots, an audio
// device that plays nothing but knows how long each sound lasts, and a speech device
// that says nothing (the engine's Speech keeps what it was asked to say).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/platform/backend.h"

namespace headless {

struct HeadlessOptions {
    int pixelWidth = 960;
    int pixelHeight = 640;
    std::string platform = "Linux";
    std::string model = "Headless";
    std::string language = "en-US";
    // Draw every frame into the offscreen canvas (benchmarks of drawing); otherwise
    // only the frames a screenshot needs are drawn.
    bool drawEveryFrame = true;
};

class HeadlessBackend : public engine::Backend {
public:
    // The calendar time at the virtual clock's 0: 2026-01-01 00:00:00 UTC.
    static constexpr int64_t kStartUnixTime = 1767225600;

    explicit HeadlessBackend(const HeadlessOptions& options);
    ~HeadlessBackend() override;

    int64_t nowMs() override { return now_; }
    void waitUntil(int64_t ms) override;
    int64_t unixTimeSeconds() override { return kStartUnixTime + now_ / 1000 + calendarMoved_; }
    bool moveCalendar(int64_t seconds) override {
        calendarMoved_ += seconds;
        return true;
    }
    int64_t calendarMovedSeconds() const override { return calendarMoved_; }
    bool pollEvent(engine::PlatformEvent& out) override;
    engine::Canvas& canvas() override { return *canvas_; }
    engine::AudioDevice& audio() override { return *audio_; }
    engine::SpeechDevice* speech() override { return speech_.get(); }
    engine::DeviceInfo deviceInfo() override;
    bool framesAreSeen() const override { return options_.drawEveryFrame; }
    void openUrl(const std::string&) override {}
    void setIdleTimer(bool enabled) override { idleTimer_ = enabled; }
    void toggleFullscreen() override {}
    bool headless() const override { return true; }

    // Queues an event as if the machine had sent it.
    void push(const engine::PlatformEvent& event) { events_.push_back(event); }
    bool idleTimer() const { return idleTimer_; }

private:
    HeadlessOptions options_;
    int64_t now_ = 0;
    int64_t calendarMoved_ = 0;
    bool idleTimer_ = true;
    std::deque<engine::PlatformEvent> events_;
    std::unique_ptr<engine::Canvas> canvas_;
    std::unique_ptr<engine::AudioDevice> audio_;
    std::unique_ptr<engine::SpeechDevice> speech_;
};

}  // namespace headless
