#pragma once
// The game put together on a backend: the HTTP client, the frame loop's runtime, the
// audio layer, the speech service and the game's platform, made in the order each needs the others, with
// the game started. The desktop's loop and the browser's animation frames both drive
// its runtime.
#include <memory>

#include "app/command_line.h"
#include "engine/audio/audio.h"
#include "engine/audio/speech.h"
#include "engine/net/http_client.h"
#include "engine/platform/backend.h"
#include "engine/runtime.h"
#include "game/platform.h"

namespace engine {
class Files;
}

namespace app {

// Seeds the random source from --seed, else from the system's entropy.
void seedRandom(const CommandLine& options);

class Session {
public:
    // `backend` must not be null. The game starts here: its start-up sequence runs and
    // the runtime's start event goes out. `loopbackCollectorRefused`: see game::Platform.
    Session(const CommandLine& options, engine::Files& files, std::unique_ptr<engine::Backend> backend,
            bool loopbackCollectorRefused = false);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    engine::Backend& backend() { return *backend_; }
    engine::Runtime& runtime() { return runtime_; }
    engine::HttpClient& http() { return http_; }
    game::Platform& platform() { return platform_; }

private:
    // Declared first so that it goes last: the backend (the window) closes first, and
    // only then is the HTTP worker (already stopped) joined.
    engine::HttpClient http_;
    std::unique_ptr<engine::Backend> backend_;
    engine::Runtime runtime_;
    engine::Audio audio_;
    engine::Speech speech_;
    game::Platform platform_;
};

}  // namespace app
