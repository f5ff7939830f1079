/*
 * Moves a keyboard focus among the objects a screen offers and draws a ring round the one in
 * focus. install() hooks up one key listener and a per-frame update; a key goes first to the
 * current screen's own handler, and what that leaves is treated as an arrow move or a press on the
 * focused object. All functions share one state, which holds the focus by handle. The candidates
 * are asked for again at each arrow or press and filtered by shown(), so a focus that has vanished
 * or been hidden is replaced before it is used.
 */
#include "game/screens/key_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "engine/runtime.h"
#include "game/globals.h"

namespace game::keyFocus {
namespace {

constexpr float kPad = 4;         // the ring stands this far outside the object
// The ring's line: a deep blue, well over 3:1 against the light sky, the popup's cloud and
// the gold ring of a choice in force; its white edge carries it over anything dark.
constexpr engine::Color kRingLine{0.06f, 0.09f, 0.28f, 1};

struct State {
    engine::Runtime* rt = nullptr;
    // Set by the first key press that reaches a keyboard screen, and cleared only by install();
    // until then the ring stays hidden.
    bool inUse = false;
    bool shift = false;
    engine::Handle<engine::DisplayObject> focused;
    engine::Handle<engine::Group> ring;
    engine::Handle<engine::Rect> outer, inner;
};
State& state() {
    static State s;
    return s;
}

engine::PointF centre(const engine::DisplayObject& o) {
    const engine::RectF b = o.contentBounds();
    return {b.x + b.w / 2, b.y + b.h / 2};
}

bool isShift(std::string_view key) { return key == "left shift" || key == "right shift" || key == "shift"; }

// The ring follows the object in focus every frame; hidden while there is none.
void follow() {
    State& s = state();
    engine::Group* ring = s.ring.get();
    if (!ring) return;
    engine::DisplayObject* o = s.focused.get();
    const bool show = s.inUse && o && isShown(o);
    ring->isVisible = show;
    if (!show) return;
    const engine::RectF b = o->contentBounds();
    float w = b.w + 2 * kPad, h = b.h + 2 * kPad;
    float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    // Kept on the visible screen: the answer slots reach almost to its edges.
    const float left = static_cast<float>(_X) + 3, right = static_cast<float>(_W - _X) - 3;
    const float top = static_cast<float>(_Y) + 3, bottom = static_cast<float>(_H - _Y) - 3;
    // Each edge is clamped by itself, so the ring shrinks instead of shifting. With _X = 0, an
    // object 100 wide centred on x = 20 wants -34 to 74 and gets 3 to 74: width 71, centre 38.5.
    const float x0 = std::max(left, cx - w / 2), x1 = std::min(right, cx + w / 2);
    const float y0 = std::max(top, cy - h / 2), y1 = std::min(bottom, cy + h / 2);
    w = x1 - x0, h = y1 - y0, cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float r = std::min(w, h) / 2;  // a pill round a slot, a circle round a bubble
    ring->x = cx, ring->y = cy;
    if (auto* outer = s.outer.get()) {
        outer->setSize(w + 4, h + 4);
        outer->cornerRadius = r + 2;
    }
    if (auto* inner = s.inner.get()) {
        inner->setSize(w, h);
        inner->cornerRadius = r;
    }
}

void buildRing(engine::Runtime& rt) {
    State& s = state();
    auto& ring = rt.stage().create<engine::Group>();
    ring.name = "focus_ring";
    ring.isVisible = false;
    // A dark line inside a white one: whatever lies under the ring, light or dark, one of
    // the two stands out from it by more than 3:1.
    auto& outer = ring.create<engine::Rect>(10, 10, engine::Color{1, 1, 1, 0});
    outer.stroke = {1, 1, 1, 1};
    outer.strokeWidth = 4;
    auto& inner = ring.create<engine::Rect>(10, 10, engine::Color{1, 1, 1, 0});
    inner.stroke = kRingLine;
    inner.strokeWidth = 2.5f;
    s.ring = ring, s.outer = outer, s.inner = inner;
}

// False too when the focused object is gone, since shown() never yields null.
bool holdsFocus(const std::vector<engine::DisplayObject*>& targets) {
    const engine::DisplayObject* f = state().focused.get();
    for (const engine::DisplayObject* o : shown(targets))
        if (o == f) return true;
    return false;
}

// Null when the current scene is no KeyboardScreen; its keys are then left unhandled.
KeyboardScreen* currentScreen(engine::Runtime& rt) {
    auto& scenes = rt.scenes();
    return dynamic_cast<KeyboardScreen*>(scenes.getScene(scenes.currentName()));
}

bool onKeyEvent(const engine::KeyEvent& e) {
    State& s = state();
    // Both press and release are recorded, before any other test, and the key is passed on so that
    // others still see it.
    if (isShift(e.keyName)) {
        s.shift = e.down();
        return false;
    }
    if (!e.down() || e.keyName == "back" || !s.rt) return false;
    KeyboardScreen* screen = currentScreen(*s.rt);
    if (!screen) return false;
    // Read before the flag is set: the first key only reveals the focus, so Enter cannot press
    // something the player has not yet seen marked.
    const bool first = !s.inUse;
    s.inUse = true;
    engine::KeyEvent ev = e;
    // Only the copy given to the screen is renamed; the tests below use the original key name.
    if (s.shift && e.keyName == "tab") ev.keyName = "shift tab";
    if (screen->onKey(ev)) return true;
    const std::string& k = e.keyName;
    if (k == "up" || k == "down" || k == "left" || k == "right") {
        const auto targets = screen->focusTargets();
        // The first arrow on a screen shows where the focus is before moving it.
        if (first || !holdsFocus(targets)) current(targets);
        else move(targets, k);
        return true;
    }
    if (isEnter(k) || k == "space") {
        const auto targets = screen->focusTargets();
        if (first || !holdsFocus(targets)) current(targets);
        else press(targets);
        return true;
    }
    return false;
}

}  // namespace

void install(engine::Runtime& rt) {
    State& s = state();
    // The ring must be built before the frame listener is added, as the listener takes the ring as
    // its owner.
    s = State{};
    s.rt = &rt;
    buildRing(rt);
    rt.addKeyListener(onKeyEvent);
    rt.addEnterFrame([](int64_t) { follow(); }, engine::Handle<engine::Trackable>(*s.ring.get()));
}

bool inUse() { return state().inUse; }

bool isShown(const engine::DisplayObject* obj) {
    if (!obj) return false;
    // A hidden parent hides its children. Alpha counts as well: of home's two sound faces, laid on
    // the same spot, only the opaque one can take the focus.
    for (const engine::DisplayObject* p = obj; p; p = p->parent())
        if (!p->isVisible) return false;
    return obj->effectiveAlpha() > 0;
}

std::vector<engine::DisplayObject*> shown(const std::vector<engine::DisplayObject*>& targets) {
    std::vector<engine::DisplayObject*> out;
    const float left = static_cast<float>(_X), top = static_cast<float>(_Y);
    const float right = static_cast<float>(_W - _X), bottom = static_cast<float>(_H - _Y);
    for (engine::DisplayObject* o : targets) {
        if (!o || !isShown(o)) continue;
        const engine::PointF c = centre(*o);
        // The centre decides, so an object partly over the edge still counts, while one moved off
        // the visible screen is skipped.
        if (c.x < left || c.x > right || c.y < top || c.y > bottom) continue;
        out.push_back(o);
    }
    return out;
}

// Keeps the focus if it is still among the shown targets, otherwise takes the first of them; the
// order of a screen's list thus sets its default. With none shown, the focus is cleared.
engine::DisplayObject* current(const std::vector<engine::DisplayObject*>& targets) {
    const auto list = shown(targets);
    engine::DisplayObject* f = state().focused.get();
    for (engine::DisplayObject* o : list)
        if (o == f) return o;
    focus(list.empty() ? nullptr : list.front());
    return state().focused.get();
}

engine::DisplayObject* move(const std::vector<engine::DisplayObject*>& targets, std::string_view arrow) {
    engine::DisplayObject* from = current(targets);
    if (!from) return nullptr;
    const float dx = arrow == "left" ? -1.f : arrow == "right" ? 1.f : 0.f;
    const float dy = arrow == "up" ? -1.f : arrow == "down" ? 1.f : 0.f;
    const engine::PointF a = centre(*from);
    engine::DisplayObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (engine::DisplayObject* o : shown(targets)) {
        if (o == from) continue;
        const engine::PointF b = centre(*o);
        const float along = (b.x - a.x) * dx + (b.y - a.y) * dy;
        const float across = std::abs((b.x - a.x) * dy) + std::abs((b.y - a.y) * dx);
        if (along < 1) continue;  // not in that direction
        // Sideways distance costs double, favouring targets in line: one 130 ahead scores 130 and
        // beats one 60 ahead but 50 aside, at 160. On a tie the earlier in the list wins, and with
        // no candidate the focus stays.
        const float score = along + 2 * across;
        if (score < bestScore) bestScore = score, best = o;
    }
    if (best) focus(best);
    return state().focused.get();
}

bool press(const std::vector<engine::DisplayObject*>& targets) {
    engine::DisplayObject* o = current(targets);
    if (!o || !state().rt) return false;
    state().rt->injectTap(*o, engine::Runtime::TapReach::Anywhere);
    return true;
}

void focus(engine::DisplayObject* obj) {
    state().focused = engine::Handle<engine::DisplayObject>(obj);
    follow();
}

std::string focusedName() {
    const State& s = state();
    const engine::DisplayObject* o = s.focused.get();
    return s.inUse && o && isShown(o) ? o->name : std::string();
}

engine::Color focusColor() { return {0.97f, 0.55f, 0.08f, 1}; }

void dumpFocus(nlohmann::json& out) {
    if (!inUse()) return;
    // A null or other non-object value is replaced, while an object keeps its other fields.
    if (!out.is_object()) out = nlohmann::json::object();
    out["focus"] = focusedName();
}

bool isEnter(std::string_view key) { return key == "return" || key == "enter" || key == "keypad enter"; }

// Accepts digits, minus and point from either part of the keyboard: "keypad 7" gives '7', whereas
// "keypad enter" leaves five letters and gives 0, the null character, not the digit '0'.
char typedChar(std::string_view key) {
    if (key.starts_with("keypad ")) key.remove_prefix(7);
    if (key.size() != 1) return 0;
    const char c = key[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '.' ? c : 0;
}

}  // namespace game::keyFocus
