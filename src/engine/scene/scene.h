#pragma once
// A screen of the game. The scene owns its view (a group): the game may insert the view
// into another group (which moves it there), and when the scene is destroyed its view is
// removed from wherever it is. The scene manager calls the handlers.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/display/group.h"

namespace engine {

enum class Phase { Will, Did };

class Scene {
public:
    Scene();
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene's view; valid from construction. If the game destroyed it, a new empty
    // view takes its place.
    Group& view();
    const std::string& name() const { return name_; }

    virtual void create() {}
    virtual void show(Phase) {}
    virtual void hide(Phase) {}
    virtual void destroy() {}
    // The screen's own state for the state dump (the dump's "screen"); leaves `out`
    // null when the screen has none worth reporting.
    virtual void dumpState(nlohmann::json& out) const { (void)out; }

private:
    friend class SceneManager;
    std::string name_;
    std::unique_ptr<Group> unparked_;  // the view until the manager parks it in a group
    Handle<Group> view_;
    Group* park_ = nullptr;  // where a replacement view is kept
};

}  // namespace engine
