#pragma once
// Runs a driver script against the running app: steps its clock, feeds it touches, keys
// and lifecycle events, answers alerts, and writes screenshots and state dumps.
#include <functional>
#include <string>

#include "app/line_reader.h"
#include "app/script.h"
#include "game/platform.h"

namespace app {

class ScriptDriver {
public:
    // `dump` builds the state dump written by the dump command.
    ScriptDriver(game::Platform& platform, std::function<std::string()> dump);

    // Runs the commands in order. Returns the exit status: 0 when the script ends, quits
    // or the app ends itself; 2 (with "script line N: ..." on stderr) when a command
    // cannot be carried out.
    int run(const std::vector<ScriptCommand>& commands);
    // The same for a script read from `in` one line at a time, each command carried out
    // as soon as its line has arrived. A line that does not parse ends the run like a
    // failed command. While the driver waits for a line the app clock stands still
    // headless; a real window goes on running its frames at 60 Hz.
    int runLines(LineReader& in);

private:
    // Runs frames at 60 Hz until the app clock has advanced by `ms`; calls `beforeFrame`
    // with the time the coming frame will read.
    void advance(long long ms, const std::function<void(long long)>& beforeFrame = nullptr);
    std::string execute(const ScriptCommand& c);  // "" when done, else the error
    // The time of frame `n` of the script's 60 Hz grid.
    long long frameTime(long long n) const;
    // Runs the frame of the grid that is due, if one is; frames that a busy moment made
    // late are skipped, not run back to back.
    void runDueFrame();

    game::Platform& platform_;
    std::function<std::string()> dump_;
    long long scriptTime_ = 0;  // app-clock time the script has reached
    long long framesRun_ = 0;   // frames of the grid reached since the script began
    long long startTime_ = 0;
};

}  // namespace app
