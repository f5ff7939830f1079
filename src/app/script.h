#pragma once
// The driver script: one command a line, '#' starts a comment.
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/backend.h"

namespace app {

struct ScriptCommand {
    enum class Kind { Wait, Sleep, TapName, TapPoint, Touch, Drag, Wheel, Key, Suspend, Resume, Orientation, Alert, Screenshot, Dump, Quit, Level, Type, Clock };
    Kind kind = Kind::Wait;
    int line = 0;                 // 1-based line in the file
    long long ms = 0;             // wait, sleep, drag; clock: the days, as ms
    std::string name;             // tap NAME, key NAME, screenshot/dump FILE, level CATEGORY_ID, type TEXT
    float x = 0, y = 0, x2 = 0, y2 = 0;
    float notches = 0;            // wheel
    engine::TouchPhase phase = engine::TouchPhase::Began;
    int keyPhase = 0;             // key: 0 down then up, 1 down, 2 up
    int button = 0;               // alert N
    long long level = 0;          // level CATEGORY_ID N
    bool upright = false;         // orientation portrait (true) or landscape
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::string error;  // "script line N: ..." when parsing failed
};

// `firstLine` numbers the text's first line (a script read line by line keeps counting).
ParsedScript parseScript(const std::string& text, int firstLine = 1);

}  // namespace app
