/*
 * Assembles the running game from a backend and hooks its services to the frame loop. The
 * constructor builds the parts in member order, registers what must run each frame, then starts
 * the game and lastly the runtime. Seeding is separate: the constructor does not do it.
 */
#include "app/session.h"

#include "app/app_runner.h"
#include "core/random.h"
#include "engine/device/device_id.h"
#include "engine/io/files.h"
#include "game/game.h"

namespace app {

// The callbacks hold references, so `audio` and `http` must stay alive for as long as the runtime
// may call them.
void connectServices(engine::Runtime& runtime, engine::Audio& audio, engine::HttpClient& http) {
    runtime.addFrameService([&audio](int64_t now) { audio.update(now); });
    runtime.addFrameService([&http](int64_t) { http.drain(); });
    // The channels stand still while the app does (suspended, or under a cover).
    runtime.addStandStillListener([&audio](bool still) { audio.setSuspended(still); });
}

void seedRandom(const CommandLine& o) {
    // Tests whether a seed was given, not its value, so a seed of 0 counts.
    if (o.seed) core::rng().seed(*o.seed);
    else core::seedFromEntropy();
}

// The clock callbacks read `backend_`, since the parameter is already moved from and null by then.
Session::Session(const CommandLine& o, engine::Files& files, std::unique_ptr<engine::Backend> backend,
                 bool loopbackCollectorRefused)
    : backend_(std::move(backend)),
      runtime_(*backend_),
      audio_(backend_->audio(), [b = backend_.get()] { return b->nowMs(); }),
      speech_(backend_->speech(), audio_, [b = backend_.get()] { return b->nowMs(); }),
      platform_{*backend_, runtime_, files, audio_, http_, backend_->deviceInfo(),
                engine::deviceIdentifier(files), o.simulator, o.analyticsHost, o.demo, &speech_,
                loopbackCollectorRefused} {
    connectServices(runtime_, audio_, http_);
    runtime_.addFrameService([this](int64_t) { speech_.update(); });
    game::startGame(platform_);
    runtime_.start();
}

}  // namespace app
