#include "app/driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <cstdio>
#include <iostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/display/display_object.h"
#include "engine/net/http_client.h"
#include "engine/runtime.h"
#include "game/play/level_choice.h"

namespace app {
namespace {
constexpr double kFrameMs = 1000.0 / 60.0;

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}
}  // namespace

ScriptDriver::ScriptDriver(game::Platform& platform, std::function<std::string()> dump)
    : platform_(platform), dump_(std::move(dump)) {
    startTime_ = platform_.backend.nowMs();
    scriptTime_ = startTime_;
}

void ScriptDriver::advance(long long ms, const std::function<void(long long)>& beforeFrame) {
    // Frames stand on one 60 Hz grid from the start of the script, so that waits of any
    // length add up to the same frames as one long wait.
    const long long target = scriptTime_ + ms;
    for (;;) {
        const long long next = frameTime(framesRun_ + 1);
        if (next > target) break;
        ++framesRun_;
        if (beforeFrame) beforeFrame(next);
        platform_.backend.waitUntil(next);
        platform_.runtime.frame();
        // An app that has ended (its window closed, a quit) stops here: the rest of
        // the wait is not slept out, which on a real clock could take an hour.
        if (platform_.runtime.exited()) {
            scriptTime_ = next;
            return;
        }
    }
    platform_.backend.waitUntil(target);
    scriptTime_ = target;
}

long long ScriptDriver::frameTime(long long n) const {
    return startTime_ + std::llround(static_cast<double>(n) * kFrameMs);
}

void ScriptDriver::runDueFrame() {
    const long long now = platform_.backend.nowMs();
    if (now < frameTime(framesRun_ + 1)) return;
    while (frameTime(framesRun_ + 2) <= now) ++framesRun_;
    ++framesRun_;
    scriptTime_ = frameTime(framesRun_);
    platform_.runtime.frame();
}

std::string ScriptDriver::execute(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    auto& rt = platform_.runtime;
    switch (c.kind) {
        case K::Wait: advance(c.ms); return "";
        case K::Sleep: {
            // Real time passes, the app clock does not; answers from the network are
            // still handled as they arrive (unless the app stands still, suspended or
            // under a cover, when they wait for it to go on, as the frame services do).
            // The time is slept in slices, whether or not a request is pending.
            for (long long left = c.ms; left > 0; left -= 10) {
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 10)));
                if (!rt.standingStill()) platform_.http.drain();
            }
            return "";
        }
        case K::TapName: {
            engine::DisplayObject* obj = rt.findByName(c.name);
            if (!obj) return "no object named '" + c.name + "' is shown";
            rt.injectTap(*obj);
            return "";
        }
        case K::TapPoint:
            rt.injectTouch(engine::TouchPhase::Began, c.x, c.y);
            rt.injectTouch(engine::TouchPhase::Ended, c.x, c.y);
            return "";
        case K::Touch: rt.injectTouch(c.phase, c.x, c.y); return "";
        case K::Drag: {
            rt.injectTouch(engine::TouchPhase::Began, c.x, c.y);
            const long long begin = scriptTime_;
            const long long span = std::max<long long>(c.ms, 1);
            advance(c.ms, [&](long long next) {
                // The finger's place at the time the coming frame reads.
                const float f = std::clamp(static_cast<float>(next - begin) / static_cast<float>(span), 0.f, 1.f);
                rt.injectTouch(engine::TouchPhase::Moved, c.x + (c.x2 - c.x) * f, c.y + (c.y2 - c.y) * f);
            });
            rt.injectTouch(engine::TouchPhase::Ended, c.x2, c.y2);
            return "";
        }
        case K::Wheel: rt.injectWheel(c.x, c.y, c.notches); return "";
        case K::Key:
            if (c.keyPhase != 2) rt.injectKey(c.name, true);
            if (c.keyPhase != 1) rt.injectKey(c.name, false);
            return "";
        case K::Type: rt.injectText(c.name); return "";
        case K::Suspend: rt.injectLifecycle(engine::LifecycleType::Suspend); return "";
        case K::Resume: rt.injectLifecycle(engine::LifecycleType::Resume); return "";
        case K::Orientation: rt.injectOrientation(c.upright); return "";
        case K::Alert: {
            const auto alert = rt.currentAlert();
            if (!alert) return "no alert is open";
            if (c.button > static_cast<int>(alert->buttons.size()))
                return "the alert has " + std::to_string(alert->buttons.size()) + " buttons, not " +
                       std::to_string(c.button);
            rt.answerAlert(c.button);
            return "";
        }
        case K::Screenshot:
            return rt.screenshotNow(c.name) ? "" : "could not write the screenshot " + c.name;
        case K::Dump:
            if (c.name == "-") {
                // One JSON line on standard output, for a reader that answers as it goes.
                const std::string line = nlohmann::json::parse(dump_()).dump() + "\n";
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fflush(stdout);
                return "";
            }
            return writeText(c.name, dump_()) ? "" : "could not write the dump " + c.name;
        case K::Level: return game::chooseLevel(c.name, c.level);
        case K::Clock:
            return platform_.backend.moveCalendar(c.ms / 1000) ? "" : "this platform's calendar cannot be moved";
        case K::Quit: rt.exitApp(); return "";
    }
    return "";
}

int ScriptDriver::run(const std::vector<ScriptCommand>& commands) {
    for (const ScriptCommand& c : commands) {
        if (platform_.runtime.exited()) return 0;
        const std::string error = execute(c);
        if (!error.empty()) {
            std::cerr << "script line " << c.line << ": " << error << "\n";
            return 2;
        }
    }
    return 0;
}

int ScriptDriver::runLines(LineReader& in) {
    // In a real window the picture, the input and the timers go on while the next line is
    // awaited: the wait for input lasts until the next frame is due.
    const bool live = !platform_.backend.headless();
    std::string line;
    int number = 0;
    while (!platform_.runtime.exited()) {
        const auto untilFrame = [&] {
            return static_cast<int>(
                std::clamp<long long>(frameTime(framesRun_ + 1) - platform_.backend.nowMs(), 0, 1000));
        };
        const LineReader::Status status = in.next(line, live ? untilFrame() : -1);
        if (status == LineReader::Status::End) break;
        if (status == LineReader::Status::Pending) {
            if (live) runDueFrame();
            continue;
        }
        // A line that comes in a real window is carried out from the time it came: a wait
        // then lasts its own length from there, not from the last frame.
        if (live) scriptTime_ = std::max(scriptTime_, static_cast<long long>(platform_.backend.nowMs()));
        ++number;
        ParsedScript parsed = parseScript(line, number);
        if (!parsed.error.empty()) {
            std::cerr << parsed.error << "\n";
            return 2;
        }
        if (const int failed = run(parsed.commands); failed != 0) return failed;
    }
    return 0;
}

}  // namespace app
