#pragma once
// A display object that owns an ordered list of children; the last child is drawn on top.
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/display/display_object.h"

namespace engine {

class Group : public DisplayObject {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    Group() = default;
    ~Group() override;

    // When false (the default) a group's origin is at (x, y) and its anchors are ignored;
    // when true the anchor point of its children's bounds is placed at (x, y).
    bool anchorChildren = false;

    // Makes a T and adds it on top of the children.
    template <class T, class... A>
    T& create(A&&... args) {
        auto obj = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *obj;
        insert(std::move(obj));
        return ref;
    }

    // Adds on top (insert) or at a 0-based position (insertAt, clamped to the end).
    DisplayObject& insert(std::unique_ptr<DisplayObject> obj);
    DisplayObject& insertAt(size_t index, std::unique_ptr<DisplayObject> obj);
    // Moves an object that belongs to a group (this one or another) to the top, or to a
    // position, of this group. Ignored (with a warning) for an object in no group and for
    // this group or one of its ancestors.
    void insert(DisplayObject& obj);
    void insertAt(size_t index, DisplayObject& obj);
    // Detaches a child and hands it back; nullptr if `obj` is not a child.
    std::unique_ptr<DisplayObject> remove(DisplayObject& obj);

    size_t numChildren() const { return children_.size(); }
    DisplayObject& child(size_t i) const { return *children_[i]; }
    // releaseRendered() on every object of the group's tree, itself included.
    void releaseRenderedDeep();
    size_t indexOf(const DisplayObject& obj) const;

    RectF localBounds() const override;  // bounds of the children in the group's space
    PointF pivot() const override;
    Group* asGroup() override { return this; }

    // A rectangle of the local space outside which children are neither drawn nor hit.
    virtual std::optional<RectF> clipRect() const { return std::nullopt; }

private:
    std::vector<std::unique_ptr<DisplayObject>> children_;
};

}  // namespace engine
