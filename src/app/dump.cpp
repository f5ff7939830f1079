#include "app/dump.h"

#include <nlohmann/json.hpp>

#include "core/console.h"
#include "engine/audio/audio.h"
#include "engine/io/files.h"
#include "engine/runtime.h"
#include "game/game_state.h"

namespace app {

std::string dumpState(game::Platform& platform) {
    auto& rt = platform.runtime;
    nlohmann::json d;
    d["time"] = platform.backend.nowMs();
    const std::string scene = rt.scenes().currentName();
    d["scene"] = scene.empty() ? nlohmann::json(nullptr) : nlohmann::json(scene);
    d["environment"] = platform.simulator ? "simulator" : "device";
    game::dumpGameState(d);
    nlohmann::json objects = nlohmann::json::array();
    rt.dumpObjects(objects);
    d["objects"] = std::move(objects);
    d["texts"] = rt.dumpTexts();
    d["console"] = core::consoleLines();
    // Audio operations with their files as the game names them, relative to the
    // resource folder; the mixer's own end-of-sound notes are left out.
    const std::string root = platform.files.resourceRoot() + "/";
    nlohmann::json audio = nlohmann::json::array();
    for (const auto& op : platform.audio.log()) {
        if (op.op == "complete") continue;
        const std::string file = op.file.rfind(root, 0) == 0 ? op.file.substr(root.size()) : op.file;
        audio.push_back({{"time", op.time}, {"op", op.op}, {"channel", op.channel}, {"file", file},
                         {"loops", op.loops}, {"volume", op.volume}});
    }
    d["audio"] = std::move(audio);
    if (const auto alert = rt.currentAlert()) {
        d["alert"] = {{"title", alert->title}, {"message", alert->message}, {"buttons", alert->buttons}};
    } else {
        d["alert"] = nullptr;
    }
    d["urls"] = rt.openedUrls();
    d["exited"] = rt.exited();
    return d.dump(2);
}

}  // namespace app
