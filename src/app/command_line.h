#pragma once
// The game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    bool headless = false;
    std::string scriptFile;          // --script FILE
    std::optional<uint64_t> seed;    // --seed N
    std::string documentsDir;        // --documents DIR (empty: the XDG data folder)
    std::string resourcesDir;        // --resources DIR (empty: found next to the executable)
    std::string language;            // --lang CODE, as the system would report it
    std::string platform;            // --platform NAME
    bool simulator = false;          // --simulator
    bool demo = false;               // --demo
    int screenWidth = 960;           // --screen WxH
    int screenHeight = 640;
    std::string analyticsHost;       // --analytics-host HOST[:PORT]
    std::string playersReportDir;    // --players-report DIR: the classroom report, nothing else
    bool showVersion = false;
    bool showHelp = false;
};

struct ParseResult {
    std::optional<CommandLine> options;
    std::string error;  // one line, when options is empty
};

ParseResult parseCommandLine(const std::vector<std::string>& args);

// The --help text.
std::string usageText();

}  // namespace app
