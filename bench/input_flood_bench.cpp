// Frames of the real SDL window while a flood of clicks is waiting in its queue: the X
// server is sent CLICKS left clicks (xdotool, as fast as it can) while the app loop is
// not reading, then the loop runs frame by frame until every click has reached the
// stage. Prints the wall time of the first frame and of the longest one, how many frames
// the flood took and how many clicks each frame handled at most.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bench/input_flood_bench [CLICKS]
//   (or on any X display; needs xdotool)
//
// The stage is a screen's worth of touchable objects over a background that takes every
// touch, drawn once and then unchanged, so that a frame's time is its input.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/sdl_factory.h"
#include "engine/display/rect.h"
#include "engine/runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

}  // namespace

int main(int argc, char** argv) {
    const int clicks = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "input_flood_bench: needs an X display (run it under xvfb-run)\n");
        return 1;
    }
    backends::sdl::SdlBackendOptions options;
    options.title = "input flood bench";
    auto backend = backends::sdl::createSdlBackend(options);
    if (!backend) return 1;
    engine::Runtime rt(*backend);

    int began = 0, ended = 0, taps = 0;
    auto& background = rt.stage().create<engine::Rect>(480.f, 320.f);
    background.x = 240, background.y = 160;
    background.addTouchListener([&](engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::Began) ++began;
        if (e.phase == engine::TouchPhase::Ended) ++ended;
        return true;
    });
    background.addTapListener([&](engine::TapEvent&) { return ++taps, true; });
    for (int i = 0; i < 60; ++i) {  // buttons that the clicks miss, as hit testing passes them
        auto& r = rt.stage().create<engine::Rect>(30.f, 30.f, engine::Color{0.2f, 0.4f, 0.8f, 1});
        r.x = static_cast<float>(20 + (i % 12) * 40), r.y = static_cast<float>(20 + (i / 12) * 40);
        r.addTouchListener([](engine::TouchEvent&) { return false; });
    }

    rt.start();
    const auto settle = Clock::now();
    while (msSince(settle) < 1000) {  // the window mapped and drawn
        rt.frame();
        backend->waitUntil(backend->nowMs() + 16);
    }

    // The clicks go in while the loop stands still, as during a long frame elsewhere.
    const std::string cmd = "xdotool search --sync --name '^" + options.title +
                            "$' mousemove --window %1 480 420 click --repeat " + std::to_string(clicks) +
                            " --delay 0 1";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "input_flood_bench: xdotool failed: %s\n", cmd.c_str());
        return 1;
    }

    std::vector<double> frames;
    int mostPerFrame = 0;
    const auto start = Clock::now();
    while (ended < clicks && msSince(start) < 20000) {
        const int before = began;
        const auto t = Clock::now();
        rt.frame();
        frames.push_back(msSince(t));
        mostPerFrame = std::max(mostPerFrame, began - before);
        if (began == before && ended < clicks) backend->waitUntil(backend->nowMs() + 1);
    }
    double longest = 0;
    for (double f : frames) longest = std::max(longest, f);
    std::printf("clicks sent %d, reached the stage %d (taps %d)\n", clicks, ended, taps);
    std::printf("first frame %.1f ms, longest frame %.1f ms, %zu frames, at most %d clicks a frame\n",
                frames.empty() ? 0.0 : frames.front(), longest, frames.size(), mostPerFrame);
    return ended == clicks ? 0 : 1;
}
