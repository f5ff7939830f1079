#pragma once
// Puts the app together from the command line: the backend (window or headless), the
// engine services, the game; then runs the frame loop or the driver script.
#include <string>

#include "app/command_line.h"

namespace engine {
class Audio;
class HttpClient;
class Runtime;
}  // namespace engine

namespace app {

// Returns the process exit status.
int runApp(const CommandLine& options, const std::string& exePath);

// Hooks the audio and HTTP layers into the frame loop: both run as frame services (so
// neither runs while the app is suspended), and the audio channels are paused while
// the app is away and resumed when it comes back.
void connectServices(engine::Runtime& runtime, engine::Audio& audio, engine::HttpClient& http);

}  // namespace app
