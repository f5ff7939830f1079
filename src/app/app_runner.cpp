#include "app/app_runner.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "app/driver.h"
#include "app/dump.h"
#include "app/line_reader.h"
#include "app/script.h"
#include "app/session.h"
#include "backends/headless/headless_backend.h"
#include "backends/sdl/sdl_factory.h"
#include "engine/io/files.h"
#include "engine/net/http_client.h"
#include "engine/runtime.h"

namespace app {
namespace {

std::unique_ptr<engine::Backend> makeBackend(const CommandLine& o) {
    if (o.headless) {
        headless::HeadlessOptions h;
        h.pixelWidth = o.screenWidth;
        h.pixelHeight = o.screenHeight;
        if (!o.platform.empty()) h.platform = o.platform;
        // Nobody sees the frames: screenshots draw their own. The redraw check and the frame
        // benches need every frame drawn as a window would.
        const auto on = [](const char* name) {
            const char* v = std::getenv(name);
            return v && std::strcmp(v, "1") == 0;
        };
        h.drawEveryFrame = on("FROTHWELL_DRAW_FRAMES") || on("FROTHWELL_CHECK_REDRAW");
        // Without --lang, what the desktop session reports, e.g. LANG=pt_BR.UTF-8 gives "pt-BR".
        h.language = o.language.empty() ? backends::sdl::environmentLanguage() : o.language;
        return std::make_unique<headless::HeadlessBackend>(h);
    }
    backends::sdl::SdlBackendOptions s;
    s.windowWidth = o.screenWidth;
    s.windowHeight = o.screenHeight;
    s.platform = o.platform;
    s.language = o.language;
    return backends::sdl::createSdlBackend(s);
}

// While suspended the loop sleeps until the system's next event; this bounds one sleep.
constexpr int kSuspendedWaitMs = 1000;

}  // namespace

int runApp(const CommandLine& o, const std::string& exePath) {
    seedRandom(o);

    std::vector<ScriptCommand> script;
    const bool scriptFromStdin = o.scriptFile == "-";  // read line by line as it arrives
    if (!o.scriptFile.empty() && !scriptFromStdin) {
        std::ifstream in(o.scriptFile, std::ios::binary);
        if (!in) {
            std::cerr << "algebra-frothwell: cannot read the script " << o.scriptFile << "\n";
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        ParsedScript parsed = parseScript(text.str());
        if (!parsed.error.empty()) {
            std::cerr << parsed.error << "\n";
            return 2;
        }
        script = std::move(parsed.commands);
    }

    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(exePath);
    const std::string exeDir = self.parent_path().string();
    // Only the executable in its build folder may fall back to the source tree's res/; an
    // installed copy reads its own share/algebra-frothwell.
    const bool inBuildTree = std::filesystem::equivalent(exeDir, FROTHWELL_BUILD_DIR, ec);
    const std::string resources =
        o.resourcesDir.empty() ? engine::findResourceFolder(exeDir, inBuildTree ? FROTHWELL_SOURCE_RES : "")
                               : o.resourcesDir;
    engine::Files files(resources, engine::resolveDocumentsFolder(o.documentsDir));

    std::unique_ptr<engine::Backend> made = makeBackend(o);
    if (!made) {
        std::cerr << "algebra-frothwell: no window could be opened: run it in a desktop session, or without a "
                     "window with --headless --script FILE\n";
        return 1;
    }
    Session session(o, files, std::move(made));
    game::Platform& platform = session.platform();
    engine::Runtime& runtime = session.runtime();
    engine::Backend* backend = &session.backend();
    engine::HttpClient& http = session.http();

    if (!o.scriptFile.empty()) {
        ScriptDriver driver(platform, [&platform] { return dumpState(platform); });
        LineReader stdinLines(STDIN_FILENO);
        const int status = scriptFromStdin ? driver.runLines(stdinLines) : driver.run(script);
        http.stop();  // requests in flight are abandoned, not waited for
        return status;
    }
    // The frame loop: 60 frames a second on the backend's clock. After a stall (the
    // window dragged, the machine busy) the schedule starts again from now rather than
    // running the missed frames back to back.
    constexpr double kFrameMs = 1000.0 / 60.0;
    double next = static_cast<double>(backend->nowMs());
    while (!runtime.exited()) {
        runtime.frame();
        if (runtime.suspended()) {
            // Nothing moves while the app is away: no frame is drawn, and the loop
            // sleeps until the system has something to say.
            backend->waitForEvent(kSuspendedWaitMs);
            next = static_cast<double>(backend->nowMs());
            continue;
        }
        next += kFrameMs;
        const double now = static_cast<double>(backend->nowMs());
        if (now > next + kFrameMs) next = now;
        backend->waitUntil(static_cast<int64_t>(std::ceil(next)));
    }
    http.stop();
    return 0;
}

}  // namespace app
