// Entry point: the equation printer, or the game.
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "app/app_runner.h"
#include "app/command_line.h"
#include "app/players_report.h"
#include "backends/sdl/sdl_factory.h"
#include "editions/res_algebra/print_equations.h"

int main(int argc, char** argv) {
    // Looked for only as the first argument and ahead of the ordinary parser, which does not know
    // it and would refuse it; whatever follows goes to the printer as it stands.
    if (argc >= 2 && std::strcmp(argv[1], "--print-equations") == 0) {
        std::vector<std::string> args(argv + 2, argv + argc);
        return res_algebra::printEquations(args, std::cout, std::cerr);
    }
    const app::ParseResult parsed = app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "algebra-frothwell: " << parsed.error << "\n";
        return 2;
    }
    // Help wins over version, and both win over the report and the game, whatever their order on
    // the command line.
    if (parsed.options->showHelp) {
        std::cout << app::usageText();
        return 0;
    }
    if (parsed.options->showVersion) {
        std::cout << "algebra-frothwell " << FROTHWELL_VERSION << "\n";
        return 0;
    }
    if (!parsed.options->playersReportDir.empty()) {
        const app::CommandLine& o = *parsed.options;
        const std::string language = o.language.empty() ? backends::sdl::environmentLanguage() : o.language;
        // Widened to 64 bits before the multiplication, so the milliseconds do not overflow where
        // time_t is narrower.
        const int64_t now = static_cast<int64_t>(std::time(nullptr)) * 1000;
        return app::writePlayersReport(o.documentsDir, o.playersReportDir, language, now, std::cout, std::cerr);
    }
    return app::runApp(*parsed.options, argv[0]);
}
