#pragma once
// Named scenes, made on demand by registered factories, and the changes between them.
// A change is requested with gotoScene and applied by update() at one point of the
// frame. Handler order:
//   first entry:  new.create → new.show(Will) → new.show(Did)
//   change:       old.hide(Will) → new.create (when not created yet) → new.show(Will)
//                 → [fade] → old.hide(Did) → new.show(Did)
// Without an effect the whole change happens in one update. With Fade the old view fades
// out over the first half of the time and the new one in over the second half (over all
// of it when there is no old scene); the hidden scene's view is then made invisible.
// Going to the current scene (or reloadCurrent) rebuilds it at once, without an effect:
//   old.hide(Will) → old.hide(Did) → old.destroy → fresh create → show(Will) → show(Did)
// A request made while a change is applied or a fade runs waits until that change is
// complete (the latest request wins). A scene whose removal was asked for is never shown
// again: a request for its name that comes before the removal has taken effect (during
// the fade that hides it, say) destroys it first and makes a fresh one.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/scene/scene.h"

namespace engine {

enum class Effect { None, Fade };

class SceneManager {
public:
    using Factory = std::function<std::unique_ptr<Scene>()>;

    SceneManager();
    ~SceneManager();

    void registerScene(const std::string& name, Factory factory);
    void gotoScene(const std::string& name, Effect effect = Effect::None, int64_t ms = 500);
    void reloadCurrent();
    // Destroys a scene (destroy(), then its view and the object). The current scene, or
    // one fading out, is destroyed once it is hidden.
    void removeScene(const std::string& name);
    // Destroys every created scene that is not the current one.
    void removeHidden();

    const std::string& currentName() const { return current_; }
    Scene* getScene(const std::string& name) const;
    bool sceneExists(const std::string& name) const { return getScene(name) != nullptr; }
    bool isFading() const { return fade_.has_value(); }

    // Applies a pending change and advances a running fade.
    void update(int64_t now);
    // Moves a running fade `ms` later, so that it goes on from where it stood.
    void postpone(int64_t ms) {
        if (fade_) fade_->start += ms;
    }

private:
    struct Entry {
        Factory factory;
        std::unique_ptr<Scene> scene;
        bool removeWhenHidden = false;
    };
    struct Request {
        std::string name;
        Effect effect;
        int64_t ms;
    };
    struct Fade {
        std::string from, to;
        int64_t start, ms;
    };

    Scene* instantiate(Entry& e, const std::string& name);
    void apply(const Request& r, int64_t now);
    void advanceFade(int64_t now);
    void rebuildCurrent();
    void finish(const std::string& from, const std::string& to);
    void destroyNow(const std::string& name);
    Group* viewOf(const std::string& name) const;

    std::map<std::string, Entry, std::less<>> scenes_;
    Group parking_;  // holds the views the game has not put anywhere
    std::string current_;
    std::optional<Request> pending_;
    std::optional<Fade> fade_;
    std::vector<std::string> removals_;  // asked for while a change was being applied
    int applying_ = 0;
};

}  // namespace engine
