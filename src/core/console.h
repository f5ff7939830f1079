#pragma once
// The console: every diagnostic line the app writes. Lines go to stdout and are kept in
// order so that the scripted driver can dump them.
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Writes one line to the console (stdout) and records it.
void print(std::string_view line);

// Every line written since launch, in order.
const std::vector<std::string>& consoleLines();

// When false, lines are recorded but not echoed to stdout (tests use this).
void setConsoleEcho(bool echo);

}  // namespace core
