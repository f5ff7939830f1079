// Entry point of the web page: the URL's parameters stand in for the command line, the
// page's animation frames for the frame loop. The page is ready (canvas, stored files,
// fonts) before the game starts; when the game ends from its exit alert, the page shows
// a plain message whose tap loads it again.
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/session.h"
#include "app/web_session.h"
#include "backends/web/web_backend.h"
#include "core/console.h"
#include "engine/io/files.h"

namespace app {
namespace {

constexpr const char* kResources = "/res";
constexpr const char* kDocuments = "/documents";

std::unique_ptr<engine::Files> files;
std::unique_ptr<Session> session;
CommandLine options;

// The page's parameters as the command line's options: seed, lang and analytics-host
// take a value, simulator none; anything else is refused, as on the command line.
ParseResult parsePageParameters(const std::vector<std::pair<std::string, std::string>>& parameters) {
    std::vector<std::string> args;
    for (const auto& [key, value] : parameters) {
        if (key == "simulator") {
            if (!value.empty()) return {std::nullopt, "simulator takes no value, not '" + value + "'"};
            args.push_back("--simulator");
        } else if (key == "seed" || key == "lang" || key == "analytics-host") {
            args.push_back("--" + key);
            args.push_back(value);
        } else {
            return {std::nullopt, "unknown parameter '" + key + "' (the page takes seed, lang, simulator and analytics-host)"};
        }
    }
    return parseCommandLine(args);
}

bool frame() {
    engine::Runtime& rt = session->runtime();
    rt.frame();
    if (!rt.exited()) return true;
    // The page cannot end itself: the game stops, its sound and requests with it.
    session->platform().audio.stop(0);
    session->http().stop();
    backends::web::showPageMessage("The game has ended. Tap to play again.", true);
    return false;
}

void start() {
    backends::web::WebBackendOptions web;
    web.language = options.language;
    files = std::make_unique<engine::Files>(kResources, kDocuments);
    session = std::make_unique<Session>(options, *files, backends::web::createWebBackend(web),
                                        /*loopbackCollectorRefused=*/true);
    backends::web::runFrames(frame);
}

}  // namespace

Session* currentWebSession() { return session.get(); }

}  // namespace app

int main() {
    const app::ParseResult parsed = app::parsePageParameters(backends::web::pageParameters());
    if (!parsed.options) {
        core::print("algebra-frothwell: " + parsed.error);
        backends::web::showPageMessage("algebra-frothwell: " + parsed.error, false);
        return 0;
    }
    app::options = *parsed.options;
    app::seedRandom(app::options);
    backends::web::preparePage(app::kDocuments, app::start);
    return 0;
}
