#pragma once
// A key press or release as key listeners see it.
#include <string>

namespace engine {

struct KeyEvent {
    std::string keyName;  // "back", "a", "1", "f11", ...
    std::string phase;    // "down" or "up"
    bool down() const { return phase == "down"; }
};

}  // namespace engine
