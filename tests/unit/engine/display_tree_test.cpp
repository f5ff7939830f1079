// Placement, transforms and ownership of display objects.
#include <gtest/gtest.h>

#include "engine/display/group.h"
#include "engine/display/line.h"
#include "engine/display/rect.h"

namespace {

using namespace engine;

// The tolerance absorbs the rounding that sines, cosines and matrix products leave in float
// coordinates.
void expectRect(const RectF& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.w, w, 1e-3);
    EXPECT_NEAR(r.h, h, 1e-3);
}

TEST(DisplayTransform, AnchorRotationAndScalePlaceTheContent) {
    struct Case {
        const char* what;
        float anchorX, anchorY, rotation, xScale, yScale;
        RectF bounds;
    };
    // A 100 × 50 rectangle placed at (200, 100).
    const Case cases[] = {
        {"centred", 0.5f, 0.5f, 0, 1, 1, {150, 75, 100, 50}},
        {"top left", 0, 0, 0, 1, 1, {200, 100, 100, 50}},
        {"bottom right", 1, 1, 0, 1, 1, {100, 50, 100, 50}},
        {"quarter turn about the centre", 0.5f, 0.5f, 90, 1, 1, {175, 50, 50, 100}},
        {"quarter turn about the top left", 0, 0, 90, 1, 1, {150, 100, 50, 100}},
        {"scaled about the centre", 0.5f, 0.5f, 0, 2, 0.5f, {100, 87.5f, 200, 25}},
        {"mirrored about the top left", 0, 0, 0, -1, 1, {100, 100, 100, 50}},
    };
    // With the centre as anchor, the quarter turn swaps the half extents 50 and 25 around (200,
    // 100), giving x 175..225 and y 50..150. Scaling by 2 and 0.5 about the same point gives 200 ×
    // 25 from (100, 87.5). About the top left, a negative xScale sends the content to the left of
    // x = 200, and the bounds still have a positive width.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rect r(100, 50);
        r.x = 200, r.y = 100;
        r.anchorX = c.anchorX, r.anchorY = c.anchorY;
        r.rotation = c.rotation, r.xScale = c.xScale, r.yScale = c.yScale;
        expectRect(r.contentBounds(), c.bounds.x, c.bounds.y, c.bounds.w, c.bounds.h);
        EXPECT_FLOAT_EQ(r.width(), 100);  // before scale
    }
}

TEST(DisplayTransform, RotationIsClockwiseOnScreen) {
    Rect r(10, 10);
    r.anchorX = r.anchorY = 0;
    r.rotation = 90;
    // The local x axis now points down the screen.
    const PointF p = r.worldTransform().apply({10, 0});
    // A clockwise quarter turn with y pointing down maps (x, y) to (-y, x), so (10, 0) lands on
    // (0, 10). A turn the other way would give (0, -10).
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 10, 1e-4);
}

TEST(DisplayTransform, ParentsComposeAndContentToLocalInverts) {
    Group outer;
    outer.x = 10, outer.y = 20, outer.xScale = outer.yScale = 2;
    auto& inner = outer.create<Group>();
    inner.x = 5, inner.rotation = 180;
    auto& r = inner.create<Rect>(10, 10);
    r.anchorX = r.anchorY = 0;
    r.x = 1, r.y = 1;
    // inner origin at content (20, 20); the rotation sends the rect up and left of it.
    expectRect(r.contentBounds(), -2, -2, 20, 20);
    // Going back through the same chain, (10 - 20) / 2 = -5, the half turn makes it 5, and taking
    // off the rect's own offset of 1 leaves local (4, 4).
    const PointF local = r.contentToLocal(10, 10);
    const PointF back = r.worldTransform().apply(local);
    EXPECT_NEAR(back.x, 10, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
    EXPECT_TRUE(r.containsContentPoint(0, 0));
    EXPECT_FALSE(r.containsContentPoint(19, 19));
    outer.alpha = 0.5f;
    inner.alpha = 0.5f;
    // Alpha multiplies down the chain of parents: 0.5 × 0.5 for the two groups.
    EXPECT_FLOAT_EQ(r.effectiveAlpha(), 0.25f);
}

TEST(DisplayTree, GroupBoundsCoverTheChildrenAndAnchorsApplyOnlyWhenAsked) {
    Group g;
    g.x = 100, g.y = 100;
    auto& a = g.create<Rect>(10, 10);
    a.x = 0, a.y = 0;  // -5..5
    auto& b = g.create<Rect>(20, 10);
    b.x = 30, b.y = 20;  // 20..40, 15..25
    // The union runs from -5 to 40 across and from -5 to 25 down, hence 45 × 30.
    expectRect(g.localBounds(), -5, -5, 45, 30);
    expectRect(g.contentBounds(), 95, 95, 45, 30);
    g.anchorChildren = true;  // the centre of the children's bounds now sits at (100, 100)
    // Half the union's size is taken off the group's position: 100 - 22.5 = 77.5 and 100 - 15 =
    // 85.
    expectRect(g.contentBounds(), 77.5f, 85, 45, 30);
    EXPECT_TRUE(Group().localBounds().w == 0);
}

TEST(DisplayTree, LineBoundsFollowItsPointsFromItsOrigin) {
    Line l({{0, 0}, {30, -10}, {10, 20}});
    l.x = 100, l.y = 100;
    // The points reach from 0 to 30 across and from -10 to 20 down, so the top edge lies at 100 -
    // 10 = 90, above the line's own y.
    expectRect(l.contentBounds(), 100, 90, 30, 30);
}

TEST(DisplayTree, InsertingAnOwnedObjectMovesItToTheTop) {
    Group a, b;
    auto& r1 = a.create<Rect>(1, 1);
    auto& r2 = a.create<Rect>(1, 1);
    auto& r3 = b.create<Rect>(1, 1);
    // Child 0 is the back and the highest index the front. Inserting a present child moves it, so
    // the count stays at two and r2 drops to index 0.
    a.insert(r1);  // already a child: goes on top
    EXPECT_EQ(&a.child(1), &r1);
    b.insert(r1);  // from another group
    EXPECT_EQ(a.numChildren(), 1u);
    EXPECT_EQ(r1.parent(), &b);
    EXPECT_EQ(&b.child(1), &r1);
    b.insertAt(0, r1);
    EXPECT_EQ(&b.child(0), &r1);
    r3.toBack();
    EXPECT_EQ(&b.child(0), &r3);
    r3.toFront();
    EXPECT_EQ(&b.child(1), &r3);
    EXPECT_EQ(&a.child(0), &r2);
}

TEST(DisplayTree, AGroupCannotGoInsideItself) {
    Group root;
    auto& outer = root.create<Group>();
    auto& inner = outer.create<Group>();
    // Accepting this would make outer its own ancestor and cut both groups off from root. The call
    // leaves the tree as it was.
    inner.insert(outer);
    EXPECT_EQ(outer.parent(), &root);
    EXPECT_EQ(inner.parent(), &outer);
}

TEST(DisplayTree, RemoveSelfFreesTheObjectAndItsChildren) {
    Group root;
    auto& g = root.create<Group>();
    auto& child = g.create<Rect>(1, 1);
    // The references g and child dangle once g is removed, so what follows asks the handles
    // instead.
    Handle<DisplayObject> hg(g), hc(child);
    g.removeSelf();
    EXPECT_EQ(root.numChildren(), 0u);
    EXPECT_EQ(hg.get(), nullptr);
    EXPECT_EQ(hc.get(), nullptr);
    EXPECT_TRUE(hg.expired());
    // An empty handle and an expired one both give null; expired() tells them apart, being true
    // just for a handle whose object has gone.
    EXPECT_FALSE(Handle<DisplayObject>().expired());
}

TEST(DisplayTree, RemovalDuringADispatchScopeIsFreedWhenTheScopeEnds) {
    Group root;
    auto& r = root.create<Rect>(1, 1);
    Handle<Rect> h(r);
    {
        DispatchScope outer;
        {
            DispatchScope inner;
            r.removeSelf();
            EXPECT_EQ(h.get(), nullptr);  // gone for every handle at once
            EXPECT_EQ(r.parent(), nullptr);
            r.name = "still in memory";  // the caller may still touch it
        }
        // Leaving the inner scope must not free r, since an outer dispatch may still hold a
        // reference to it. Past the outer scope r must not be touched.
        r.name = "until the outermost scope ends";
    }
    EXPECT_EQ(root.numChildren(), 0u);
}

}  // namespace
