#pragma once
// Text to speech on the desktop with libespeak-ng, loaded with dlopen when speech is first
// wanted (nothing of it is in memory before) and run on a worker thread of its own, so
// that a frame never waits for a text. Each text becomes mono 16-bit samples that the game
// plays on one of its channels. Without its data (ESPEAK_DATA_PATH naming an empty folder,
// say) the library is left unstarted and opening fails with the reason: the game goes on.
#include <memory>
#include <string>

#include "engine/platform/backend.h"

namespace backends::sdl {

// The espeak-ng voice for a language code of the game ("en" → "en-us", "zh-CN" and
// "zh-TW" → "cmn", "de" → "de"); English for a language it does not know.
std::string espeakVoice(const std::string& language);

// `library` is the file dlopen is given (tests pass a name that does not exist).
std::unique_ptr<engine::SpeechDevice> createEspeakDevice(std::string library = "libespeak-ng.so.1");

}  // namespace backends::sdl
