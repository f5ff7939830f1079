/*
 * Keeps a scene's view reachable through a handle, because the group owning it can change, and
 * makes a new one when it is gone.
 */
#include "engine/scene/scene.h"

namespace engine {

Scene::Scene() : unparked_(std::make_unique<Group>()), view_(*unparked_) {}

Scene::~Scene() {
    if (Group* v = view_.get()) v->removeSelf();
}

Group& Scene::view() {
    if (Group* v = view_.get()) return *v;
    auto fresh = std::make_unique<Group>();
    view_ = *fresh;
    if (park_) {
        park_->insert(std::move(fresh));
    } else {
        unparked_ = std::move(fresh);
    }
    return *view_.get();
}

}  // namespace engine
