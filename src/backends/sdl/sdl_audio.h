#pragma once
// Sound for the SDL backend: the real mixer (SDL_mixer), a silent stand-in when no sound
// output can be opened, and a virtual mixer that only keeps time (headless runs).
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/platform/backend.h"

namespace backends::sdl {

constexpr int kMixerChannels = 32;

// SDL_mixer at 44.1 kHz stereo with kMixerChannels channels, opened when the device is
// first used (a sound loaded or played, a volume set), not when it is made. When that
// fails (no sound device) it prints one console line and plays nothing: it loads any
// readable file and is never busy.
std::unique_ptr<engine::AudioDevice> createSdlAudioDevice();

}  // namespace backends::sdl
