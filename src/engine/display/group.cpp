/*
 * Keeps ownership and parent links in step: a child's parent_ names the group whose vector holds
 * it, and is cleared as the child leaves. Both insert() forms end in the owning insertAt(); moving
 * an object first takes it out through its old group's remove(), so it is owned once throughout.
 * Bounds are worked out from the children on each call and not stored.
 */
#include "engine/display/group.h"

#include <algorithm>
#include <cmath>

#include "core/console.h"

namespace engine {

Group::~Group() {
    // Front to back, so that a child never outlives the ones drawn above it.
    while (!children_.empty()) {
        // Out of the vector and without a parent before it is destroyed, so its destructor cannot
        // reach back into this group.
        auto last = std::move(children_.back());
        children_.pop_back();
        last->parent_ = nullptr;
    }
}

DisplayObject& Group::insert(std::unique_ptr<DisplayObject> obj) { return insertAt(npos, std::move(obj)); }

DisplayObject& Group::insertAt(size_t index, std::unique_ptr<DisplayObject> obj) {
    DisplayObject& ref = *obj;
    ref.parent_ = this;
    // npos is larger than any size, so the clamp turns it into the end, which is the top.
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())),
                     std::move(obj));
    return ref;
}

void Group::insert(DisplayObject& obj) { insertAt(npos, obj); }

void Group::insertAt(size_t index, DisplayObject& obj) {
    // Moving an ancestor in here would make the group own itself through a cycle, cut off from the
    // rest of the tree.
    if (!obj.parent_ || isInside(obj)) {
        core::print(obj.parent_ ? "WARNING: a group cannot be inserted into itself or its children"
                                : "WARNING: insert: the object belongs to no group");
        return;
    }
    // Positions count in this group as it is without the object.
    auto owned = obj.parent_->remove(obj);
    // With children A, B, C, insertAt(2, A) leaves B, C and then puts A after C.
    insertAt(index, std::move(owned));
}

std::unique_ptr<DisplayObject> Group::remove(DisplayObject& obj) {
    const size_t i = indexOf(obj);
    if (i == npos) return nullptr;
    auto owned = std::move(children_[i]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
    owned->parent_ = nullptr;
    return owned;
}

size_t Group::indexOf(const DisplayObject& obj) const {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == &obj) return i;
    }
    return npos;
}

void Group::releaseRenderedDeep() {
    releaseRendered();
    for (auto& c : children_) {
        if (Group* g = c->asGroup())
            g->releaseRenderedDeep();
        else
            c->releaseRendered();
    }
}

RectF Group::localBounds() const {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& c : children_) {
        const RectF b = boundsOf(c->localTransform(), c->localBounds());
        // The first child sets the box instead of widening the zero one, which would pull in the
        // origin: a lone child from 10 to 20 gives width 10, not 20. No children give an empty box
        // at the origin.
        if (!any) {
            x0 = b.x, y0 = b.y, x1 = b.x + b.w, y1 = b.y + b.h;
            any = true;
            continue;
        }
        x0 = std::fmin(x0, b.x);
        y0 = std::fmin(y0, b.y);
        x1 = std::fmax(x1, b.x + b.w);
        y1 = std::fmax(y1, b.y + b.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

PointF Group::pivot() const { return anchorChildren ? DisplayObject::pivot() : PointF{}; }

}  // namespace engine
