#pragma once
// Puts the app together from the command line: the backend (window or headless), the
// engine services, the game; then runs the frame loop or the driver script.
#include <string>

#include "app/command_line.h"

namespace app {

// Returns the process exit status.
int runApp(const CommandLine& options, const std::string& exePath);

}  // namespace app
