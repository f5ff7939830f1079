#pragma once
// The base of everything on the display: placement (position, anchor, scale, rotation),
// opacity, visibility, the local→content transform through the parent chain, and the
// object's touch and tap listeners. A Group owns its children; every other reference to
// a display object is a Handle.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display/affine.h"
#include "engine/handle.h"
#include "engine/input/touch_event.h"
#include "engine/listener_list.h"
#include "engine/render/canvas.h"

namespace engine {

class Group;

class DisplayObject : public Trackable {
public:
    using TouchFn = std::function<bool(TouchEvent&)>;  // true = handled, stops propagation
    using TapFn = std::function<bool(TapEvent&)>;
    using WheelFn = std::function<bool(WheelEvent&)>;

    DisplayObject() = default;
    ~DisplayObject() override;

    std::string name;  // for finding objects by name (tests, script driver)
    float x = 0, y = 0;
    float anchorX = 0.5f, anchorY = 0.5f;  // the point of the object's own bounds placed at (x, y)
    float xScale = 1, yScale = 1;
    float rotation = 0;  // degrees, clockwise on screen, around the anchor point
    float alpha = 1;
    bool isVisible = true;
    bool isHitTestable = false;  // takes touches even while invisible or fully transparent
    // Takes, with all in it, only touches that begin inside the content area. A touch
    // that begins in the letterbox margins reaches every other object drawn there (a
    // corner button, a chooser's page pinned to the visible screen's top); this is for a
    // play field whose pieces pass out of play when they rise or slide past its edges.
    bool onlyContentAreaTouches = false;

    Group* parent() const { return parent_; }

    // The placement and opacity fields by name ("x", "y", "alpha", "xScale", "yScale",
    // "rotation"), for code that animates properties it knows only by name. Reading an
    // unknown name gives nothing; writing one changes nothing and gives false.
    virtual std::optional<double> getProperty(std::string_view property) const;
    virtual bool setProperty(std::string_view property, double value);

    // The object's own content rectangle in its local space, before its transform.
    virtual RectF localBounds() const { return {}; }
    float width() const { return localBounds().w; }
    float height() const { return localBounds().h; }

    // The local point placed at (x, y): the anchor point of the local bounds.
    virtual PointF pivot() const;
    Affine localTransform() const;
    Affine worldTransform() const;  // local space → content points
    RectF contentBounds() const;    // axis-aligned, in content points
    PointF contentToLocal(float cx, float cy) const;
    bool containsContentPoint(float cx, float cy) const;
    // Whether a point of the local space hits the object (its local bounds by default).
    virtual bool hitLocal(PointF p) const { return contains(localBounds(), p); }
    float effectiveAlpha() const;  // alpha multiplied down from the top of the tree
    // True when `root` is this object or one of its ancestors.
    bool isInside(const DisplayObject& root) const;

    // Detaches the object from its group and destroys it with its children. Handles to it
    // read nullptr at once; during a dispatch the memory is freed when the dispatch ends,
    // so a handler may remove its own object or its parent. An object in no group belongs
    // to whoever holds it: this does nothing then.
    void removeSelf();
    void toFront();
    void toBack();

    ListenerId addTouchListener(TouchFn fn) { return touch_.add(std::move(fn)); }
    bool removeTouchListener(ListenerId id) { return touch_.remove(id); }
    ListenerId addTapListener(TapFn fn) { return tap_.add(std::move(fn)); }
    bool removeTapListener(ListenerId id) { return tap_.remove(id); }
    bool hasTouchListener() const { return !touch_.empty(); }
    bool hasTapListener() const { return !tap_.empty(); }
    bool dispatchTouch(TouchEvent& e) { return touch_.dispatch(e); }
    bool dispatchTap(TapEvent& e) { return tap_.dispatch(e); }
    // Mouse-wheel listeners: the wheel goes to the front-most object under the pointer
    // that has one, like a touch.
    ListenerId addWheelListener(WheelFn fn) { return wheel_.add(std::move(fn)); }
    bool removeWheelListener(ListenerId id) { return wheel_.remove(id); }
    bool hasWheelListener() const { return !wheel_.empty(); }
    bool dispatchWheel(WheelEvent& e) { return wheel_.dispatch(e); }

    // Draws the object's own content (not its children) through `toPixels` (local space →
    // canvas pixels) at `opacity` (alpha multiplied down the tree).
    virtual void draw(Canvas& canvas, const Affine& toPixels, float opacity);
    virtual Group* asGroup() { return nullptr; }
    const Group* asGroup() const { return const_cast<DisplayObject*>(this)->asGroup(); }
    // The string the object shows, for dumps (texts, labelled buttons); nullptr if none.
    virtual const std::string* shownText() const { return nullptr; }
    // Lets go of pixels made for drawing the object's own content that it can make again
    // when next drawn or measured (a text's rendering); its children are left alone.
    virtual void releaseRendered() {}

private:
    friend class Group;
    void endLifetimeDeep();

    Group* parent_ = nullptr;
    ListenerList<TouchFn> touch_;
    ListenerList<TapFn> tap_;
    ListenerList<WheelFn> wheel_;
};

// Marks a dispatch in progress: objects removed meanwhile are freed when the outermost
// scope ends. The runtime opens one around each frame's updates and each injected event.
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
};

// Frees the object now, or at the end of the current dispatch scope.
void disposeLater(std::unique_ptr<DisplayObject> obj);

}  // namespace engine
