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
#include "backends/web/shared_files.h"
#include "backends/web/web_backend.h"
#include "core/console.h"
#include "core/utf8.h"
#include "engine/io/files.h"
#include "game/data/game_data.h"

namespace app {
namespace {

constexpr const char* kResources = "/res";
constexpr const char* kDocuments = "/documents";

std::unique_ptr<engine::Files> files;
std::unique_ptr<Session> session;
CommandLine options;

// A refusal or a warning quotes at most this many characters of a value: a longer one
// (a pasted link, thousands of digits) would only run off the page.
constexpr size_t kQuotedChars = 40;

std::string quoted(const std::string& value) {
    const std::vector<char32_t> chars = core::decodeUtf8(value);
    if (chars.size() <= kQuotedChars) return value;
    std::string out;
    for (size_t i = 0; i < kQuotedChars; ++i) core::appendUtf8(out, chars[i]);
    return out + "\u2026";
}

// `message` with every long value of the parameters in it cut to its quoted start.
std::string withValuesCut(std::string message, const std::vector<std::pair<std::string, std::string>>& parameters) {
    for (const auto& [key, value] : parameters) {
        const std::string cut = quoted(value);
        if (cut == value) continue;
        for (size_t at = message.find(value); at != std::string::npos; at = message.find(value, at + cut.size()))
            message.replace(at, value.size(), cut);
    }
    return message;
}

// The page's parameters as the command line's options: seed, lang and analytics-host
// take a value, simulator none, and they are checked as on the command line. A link
// carries parameters of others too (a campaign's utm_source, a site's fbclid): those are
// ignored, named in one console warning.
ParseResult parsePageParameters(const std::vector<std::pair<std::string, std::string>>& parameters) {
    std::vector<std::string> args;
    std::string ignored;
    for (const auto& [key, value] : parameters) {
        if (key == "simulator") {
            if (!value.empty()) return {std::nullopt, "simulator takes no value, not '" + quoted(value) + "'"};
            args.push_back("--simulator");
        } else if (key == "seed" || key == "lang" || key == "analytics-host") {
            args.push_back("--" + key);
            args.push_back(value);
        } else {
            ignored += (ignored.empty() ? "'" : ", '") + quoted(key) + "'";
        }
    }
    if (!ignored.empty())
        core::print("WARNING: the page ignores the parameters it does not know: " + ignored +
                    " (it takes seed, lang, simulator and analytics-host)");
    ParseResult parsed = parseCommandLine(args);
    parsed.error = withValuesCut(std::move(parsed.error), parameters);
    return parsed;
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
    // The file's name comes with the edition, which the session has set up.
    backends::web::keepProgressPersistently(std::string(kDocuments) + "/" + game::gameDataFileName());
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
    // The resources are all in place before anything reads them: the names that share
    // one file are linked to it.
    backends::web::linkSharedFiles(app::kResources);
    backends::web::preparePage(app::kDocuments, app::start);
    return 0;
}
