/*
 * Keeps scene changes out of the callers' hands: gotoScene only stores a request, and update()
 * carries it out. apply() switches current_ and shows the new scene, then either calls finish() in
 * the same update or records a fade that later updates advance until it finishes. Each entry owns
 * its scene, while the views are looked up afresh by name, since the game may have destroyed one
 * meanwhile. Removals asked for by handlers during an update are queued until the outermost update
 * ends.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>

#include "core/console.h"

namespace engine {

namespace {
// Counts nested applications; scenes whose removal was asked for meanwhile go at the end.
struct Applying {
    Applying(int& depth, std::vector<std::string>& removals, SceneManager& m)
        : depth_(depth), removals_(removals), manager_(m) {
        ++depth_;
    }
    ~Applying() {
        if (--depth_ > 0) return;
        // The list is moved out first because destroy() handlers may ask for more removals; the
        // depth is zero by now, so those skip the queue and would not disturb this loop.
        auto names = std::move(removals_);
        removals_.clear();
        for (const auto& n : names) manager_.removeScene(n);
    }
    int& depth_;
    std::vector<std::string>& removals_;
    SceneManager& manager_;
};
}  // namespace

SceneManager::SceneManager() = default;

SceneManager::~SceneManager() {
    // Scenes first, so that each view leaves the group the game put it in.
    for (auto& [name, e] : scenes_) e.scene.reset();
}

void SceneManager::registerScene(const std::string& name, Factory factory) {
    // Registering a name again replaces only the factory; a scene already made stays until it is
    // destroyed.
    scenes_[name].factory = std::move(factory);
}

void SceneManager::gotoScene(const std::string& name, Effect effect, int64_t ms) {
    if (!scenes_.contains(name)) {
        core::print("WARNING: gotoScene: no scene named '" + name + "'");
        return;
    }
    pending_ = Request{name, effect, ms};
}

void SceneManager::reloadCurrent() {
    if (!current_.empty()) pending_ = Request{current_, Effect::None, 0};
}

Scene* SceneManager::getScene(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second.scene.get();
}

Group* SceneManager::viewOf(const std::string& name) const {
    Scene* s = getScene(name);
    return s ? s->view_.get() : nullptr;
}

void SceneManager::removeScene(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end() || !it->second.scene) return;
    if (name == current_ || (fade_ && fade_->from == name)) {
        // Only marks the scene, as its view is still on screen; finish() acts on the mark after
        // hide(Did).
        it->second.removeWhenHidden = true;
    } else if (applying_ > 0) {
        removals_.push_back(name);
    } else {
        destroyNow(name);
    }
}

void SceneManager::removeHidden() {
    for (auto& [name, e] : scenes_) {
        // Removing while iterating works because destruction empties an entry but leaves it in the
        // map.
        if (e.scene && name != current_) removeScene(name);
    }
}

void SceneManager::destroyNow(const std::string& name) {
    Entry& e = scenes_.at(name);
    // Taken out of the entry before destroy() runs, so the handler finds no scene under this name
    // and a repeated removeScene returns early. The object itself dies when this function ends.
    auto scene = std::move(e.scene);
    e.removeWhenHidden = false;
    if (scene) scene->destroy();
}

Scene* SceneManager::instantiate(Entry& e, const std::string& name) {
    auto s = e.factory ? e.factory() : nullptr;
    if (!s) {
        core::print("WARNING: scene '" + name + "' could not be made");
        return nullptr;
    }
    s->name_ = name;
    s->park_ = &parking_;
    if (s->unparked_) parking_.insert(std::move(s->unparked_));
    Scene* ref = s.get();
    // Stored before create(), so that the handler can already find its own scene through getScene.
    e.scene = std::move(s);
    ref->create();
    return ref;
}

void SceneManager::update(int64_t now) {
    Applying guard(applying_, removals_, *this);
    if (fade_) advanceFade(now);
    if (!fade_ && pending_) {
        // Cleared before applying, so that a request made by a handler is kept for the next update
        // instead of being wiped.
        const Request r = std::move(*pending_);
        pending_.reset();
        apply(r, now);
    }
}

void SceneManager::apply(const Request& r, int64_t now) {
    if (r.name == current_) {
        rebuildCurrent();
        return;
    }
    // A scene whose removal is still to come is not shown again: it goes first, and a
    // fresh one is made in its place.
    if (auto it = std::find(removals_.begin(), removals_.end(), r.name); it != removals_.end()) {
        removals_.erase(it);
        destroyNow(r.name);
    }
    // A copy, because current_ changes below while the old name is still needed.
    const std::string from = current_;
    if (Scene* old = getScene(from)) old->hide(Phase::Will);
    Entry& e = scenes_.at(r.name);
    Scene* next = e.scene ? e.scene.get() : instantiate(e, r.name);
    if (!next) return;
    current_ = r.name;
    // A zero duration counts as no fade, which also keeps advanceFade from dividing by zero.
    const bool fading = r.effect == Effect::Fade && r.ms > 0;
    Group& v = next->view();
    v.isVisible = true;
    v.alpha = fading ? 0 : 1;
    next->show(Phase::Will);
    if (fading) {
        fade_ = Fade{from, r.name, now, r.ms};
    } else {
        finish(from, r.name);
    }
}

void SceneManager::advanceFade(int64_t now) {
    // With a fade of 500 ms begun at 1000, time 1125 gives p = 0.25 and the old view alpha 0.5;
    // time 1375 gives p = 0.75 and the new view 0.5.
    const float p = std::clamp(static_cast<float>(now - fade_->start) / static_cast<float>(fade_->ms), 0.f, 1.f);
    Group* from = viewOf(fade_->from);
    Group* to = viewOf(fade_->to);
    if (!from) {
        if (to) to->alpha = p;
    } else {
        from->alpha = p < 0.5f ? 1 - 2 * p : 0;
        if (to) to->alpha = p < 0.5f ? 0 : 2 * p - 1;
    }
    if (p >= 1) {
        const Fade f = std::move(*fade_);
        // Must be reset before finish(), or removeScene would still see the old scene as fading
        // and merely mark it again.
        fade_.reset();
        finish(f.from, f.to);
    }
}

void SceneManager::finish(const std::string& from, const std::string& to) {
    if (Group* v = viewOf(from)) {
        v->isVisible = false;
        v->alpha = 1;
        // Nothing of it is drawn while it is hidden: its texts let go of their pixels,
        // and render again when it is shown.
        v->releaseRenderedDeep();
    }
    if (Scene* old = getScene(from)) {
        old->hide(Phase::Did);
        // This runs inside update(), so the removal is queued and destroy() comes after the new
        // scene's show(Did).
        if (scenes_.at(from).removeWhenHidden) removeScene(from);
    }
    if (Group* v = viewOf(to)) v->alpha = 1;
    if (Scene* s = getScene(to)) s->show(Phase::Did);
}

void SceneManager::rebuildCurrent() {
    Entry& e = scenes_.at(current_);
    if (Scene* old = e.scene.get()) {
        old->hide(Phase::Will);
        old->hide(Phase::Did);
    }
    destroyNow(current_);
    Scene* fresh = instantiate(e, current_);
    if (!fresh) return;
    Group& v = fresh->view();
    v.isVisible = true;
    v.alpha = 1;
    fresh->show(Phase::Will);
    fresh->show(Phase::Did);
}

}  // namespace engine
