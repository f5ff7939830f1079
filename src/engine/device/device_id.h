#pragma once
// An identifier for this installation, sent with score reports so that the server
// can tell players apart without knowing who they are. It is 32 random hex digits,
// made on the first run and kept in the documents folder; nothing about the
// hardware goes into it.
#include <string>

namespace engine {

class Files;

// The file in the documents folder that holds the identifier.
inline constexpr const char* kDeviceIdFile = ".device_id";

// The identifier kept in the documents folder, made and saved there when there is
// none yet (or what is there is not one).
std::string deviceIdentifier(const Files& files);

}  // namespace engine
