// The developer screenshot (key "a" in the desktop simulator): one JPEG capture of the
// whole root group, background, menu bubbles and home screen, rendered offscreen by the
// software renderer and encoded to a file. The game runs headless to its home screen
// first; the argument is the screen's pixel width and height (the capture is the
// group's whole extent at that screen's pixel scale, so larger than the screen).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "backends/headless/headless_backend.h"
#include "core/console.h"
#include "core/random.h"
#include "engine/audio/audio.h"
#include "engine/device/device_id.h"
#include "engine/io/files.h"
#include "engine/net/http_client.h"
#include "engine/runtime.h"
#include "game/devtools/store_assets.h"
#include "game/game.h"
#include "game/platform.h"

namespace {

void BM_SnapScreenshot(benchmark::State& state) {
    core::setConsoleEcho(false);
    core::rng().seed(1);
    headless::HeadlessOptions o;
    o.pixelWidth = static_cast<int>(state.range(0));
    o.pixelHeight = static_cast<int>(state.range(1));
    headless::HeadlessBackend backend(o);
    const std::string docs = (std::filesystem::temp_directory_path() / "frothwell-screenshot-bench").string();
    engine::Files files(FROTHWELL_SOURCE_RES, docs);
    engine::Runtime rt(backend);
    engine::Audio audio(backend.audio(), [&backend] { return backend.nowMs(); });
    engine::HttpClient http;
    rt.addFrameService([&audio](int64_t now) { audio.update(now); });
    game::Platform platform{backend, rt, files, audio, http, backend.deviceInfo(), engine::deviceIdentifier(files),
                            true, "127.0.0.1:9"};
    game::startGame(platform);
    rt.start();
    for (int64_t now = 0; now < 3500; now += 16) {  // the splash, the hand-over, home
        backend.waitUntil(now);
        rt.frame();
    }
    for (auto _ : state) {
        if (!game::devtools::snapScreenshot()) state.SkipWithError("the screenshot was not saved");
    }
    std::filesystem::remove_all(docs);
}
// One game per process: its start-up sets process-wide state.
BENCHMARK(BM_SnapScreenshot)->Args({960, 640})->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
