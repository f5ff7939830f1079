/*
 * Collects the state of the running app into one JSON object and returns it as indented text. The
 * sections are read from the runtime, the platform services and the game at the moment of the
 * call. A scene, alert or speech service that is absent still leaves its keys in place, as null,
 * zero or an empty array, so a reader can rely on them.
 */
#include "app/dump.h"

#include <nlohmann/json.hpp>

#include "core/console.h"
#include "engine/audio/audio.h"
#include "engine/audio/speech.h"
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
    // Gets the whole object rather than a section of it, so a key set here with the same name as
    // one assigned further down would be overwritten.
    game::dumpGameState(d);
    // Stays null when getScene finds no scene or the scene adds nothing.
    nlohmann::json screen;
    if (engine::Scene* current = rt.scenes().getScene(scene)) current->dumpState(screen);
    d["screen"] = std::move(screen);
    // Files (of images and sounds) as the game names them, relative to the resource folder.
    const std::string root = platform.files.resourceRoot() + "/";
    const auto relative = [&root](const std::string& file) {
        // rfind with position 0 tests only the start: with the root "/r/", "/r/a.png" becomes
        // "a.png", and a path outside the root is left whole.
        return file.rfind(root, 0) == 0 ? file.substr(root.size()) : file;
    };
    nlohmann::json objects = nlohmann::json::array();
    rt.dumpObjects(objects);
    for (auto& o : objects)
        if (o.contains("file")) o["file"] = relative(o["file"].get<std::string>());
    d["objects"] = std::move(objects);
    d["texts"] = rt.dumpTexts();
    d["console"] = core::consoleLines();
    d["consoleDropped"] = core::consoleLinesDropped();
    // Audio operations; the mixer's own end-of-sound notes are left out.
    nlohmann::json audio = nlohmann::json::array();
    for (const auto& op : platform.audio.log()) {
        if (op.op == "complete") continue;
        audio.push_back({{"time", op.time}, {"op", op.op}, {"channel", op.channel}, {"file", relative(op.file)},
                         {"loops", op.loops}, {"volume", op.volume}});
        if (!op.kind.empty()) audio.back()["kind"] = op.kind;
    }
    d["audio"] = std::move(audio);
    d["audioDropped"] = platform.audio.logDropped();
    nlohmann::json speech = nlohmann::json::array();
    // speech may be null; the log is then an empty array and the dropped count 0.
    if (platform.speech)
        for (const auto& u : platform.speech->log())
            speech.push_back({{"time", u.time}, {"language", u.language}, {"text", u.text}, {"volume", u.volume}});
    d["speech"] = std::move(speech);
    d["speechDropped"] = platform.speech ? platform.speech->logDropped() : 0;
    if (const auto alert = rt.currentAlert()) {
        d["alert"] = {{"title", alert->title}, {"message", alert->message}, {"buttons", alert->buttons}};
    } else {
        d["alert"] = nullptr;
    }
    d["urls"] = rt.openedUrls();
    d["downloads"] = rt.offeredDownloads();
    d["exited"] = rt.exited();
    d["idleTimer"] = rt.idleTimerEnabled();
    return d.dump(2);
}

}  // namespace app
