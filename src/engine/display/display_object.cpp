/*
 * Works out where a display object sits and how opaque it is by walking the parent chain, and
 * controls when removed objects are freed. removeSelf() takes ownership back from the group, ends
 * the lifetime of the whole subtree and hands the object to disposeLater(). That frees it at once,
 * or inside a DispatchScope parks it in a shared graveyard that the outermost scope empties.
 */
#include "engine/display/display_object.h"

#include <utility>
#include <vector>

#include "engine/display/group.h"

namespace engine {

namespace {
struct Graveyard {
    int depth = 0;
    std::vector<std::unique_ptr<DisplayObject>> dead;
};
Graveyard& graveyard() {
    static Graveyard g;
    return g;
}
}  // namespace

DispatchScope::DispatchScope() { ++graveyard().depth; }

DispatchScope::~DispatchScope() {
    Graveyard& g = graveyard();
    // The outermost scope leaves depth at 1 while it frees, so disposeLater() calls made by
    // destructors still queue instead of destroying objects recursively.
    if (g.depth > 1) {
        --g.depth;
        return;
    }
    // Destructors may remove further objects; those join the list and go in this loop.
    while (!g.dead.empty()) {
        // Moved to a local, since destroying the batch may push onto g.dead.
        auto batch = std::move(g.dead);
        g.dead.clear();
        batch.clear();
    }
    g.depth = 0;
}

void disposeLater(std::unique_ptr<DisplayObject> obj) {
    Graveyard& g = graveyard();
    // Otherwise obj is destroyed with the parameter, so the caller must not touch the object
    // afterwards.
    if (obj && g.depth > 0) g.dead.push_back(std::move(obj));
}

DisplayObject::~DisplayObject() { endLifetime(); }

namespace {
constexpr std::pair<std::string_view, float DisplayObject::*> kProperties[] = {
    {"x", &DisplayObject::x},           {"y", &DisplayObject::y},
    {"alpha", &DisplayObject::alpha},   {"xScale", &DisplayObject::xScale},
    {"yScale", &DisplayObject::yScale}, {"rotation", &DisplayObject::rotation},
};

float DisplayObject::*propertyField(std::string_view name) {
    for (const auto& [n, field] : kProperties) {
        if (n == name) return field;
    }
    return nullptr;
}
}  // namespace

std::optional<double> DisplayObject::getProperty(std::string_view property) const {
    if (float DisplayObject::*field = propertyField(property)) return this->*field;
    return std::nullopt;
}

bool DisplayObject::setProperty(std::string_view property, double value) {
    float DisplayObject::*field = propertyField(property);
    if (!field) return false;
    this->*field = static_cast<float>(value);
    return true;
}

PointF DisplayObject::pivot() const {
    const RectF b = localBounds();
    // Bounds from x -10 with width 40 and anchorX 0.5 give a pivot x of 10.
    return {b.x + anchorX * b.w, b.y + anchorY * b.h};
}

Affine DisplayObject::localTransform() const {
    const PointF p = pivot();
    return Affine::place(x, y, rotation, xScale, yScale, p.x, p.y);
}

Affine DisplayObject::worldTransform() const {
    Affine m = localTransform();
    // Each parent goes on the left, so it applies after the child: with an unrotated parent whose
    // pivot is its origin, placed at x 100 with scale 2, a child at x 10 lands at 120.
    for (const DisplayObject* o = parent_; o; o = o->parent_) m = o->localTransform() * m;
    return m;
}

RectF DisplayObject::contentBounds() const { return boundsOf(worldTransform(), localBounds()); }

PointF DisplayObject::contentToLocal(float cx, float cy) const {
    // A scale of 0 flattens the map and leaves no inverse; the answer is then (0, 0), whereas
    // containsContentPoint() reports a miss.
    const auto inv = worldTransform().inverse();
    return inv ? inv->apply({cx, cy}) : PointF{};
}

bool DisplayObject::containsContentPoint(float cx, float cy) const {
    const auto inv = worldTransform().inverse();
    return inv && hitLocal(inv->apply({cx, cy}));
}

float DisplayObject::effectiveAlpha() const {
    float a = alpha;
    for (const DisplayObject* o = parent_; o; o = o->parent_) a *= o->alpha;
    return a;
}

bool DisplayObject::isInside(const DisplayObject& root) const {
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (o == &root) return true;
    }
    return false;
}

void DisplayObject::removeSelf() {
    if (!parent_) return;
    auto self = parent_->remove(*this);
    endLifetimeDeep();
    disposeLater(std::move(self));
}

void DisplayObject::endLifetimeDeep() {
    endLifetime();
    if (Group* g = asGroup()) {
        for (size_t i = 0; i < g->numChildren(); ++i) g->child(i).endLifetimeDeep();
    }
}

void DisplayObject::toFront() {
    if (parent_) parent_->insert(*this);
}

void DisplayObject::toBack() {
    if (parent_) parent_->insertAt(0, *this);
}

void DisplayObject::draw(Canvas&, const Affine&, float) {}

}  // namespace engine
