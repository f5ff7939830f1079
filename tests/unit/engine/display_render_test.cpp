// Drawing the display tree: letterboxing, opacity, images (with "@2x" files), texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/console.h"
#include "engine/display/image.h"
#include "engine/display/rect.h"
#include "engine/display/text.h"
#include "runtime_fakes.h"

namespace {

using namespace engine;
using fakes::FakeCanvas;
using fakes::Harness;

// The tolerance absorbs float rounding from rotations and scaling, far below one pixel.
void expectPoint(PointF p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-3);
    EXPECT_NEAR(p.y, y, 1e-3);
}

// Counts the console lines equal to the given text, from a position taken earlier with
// consoleLineCount(). The console is shared by the whole process, so without that start, lines
// from other tests would count too.
size_t countLinesSince(size_t start, const std::string& line) {
    size_t n = 0;
    for (const auto& l : core::consoleLinesSince(start)) n += l == line;
    return n;
}

// Each test gets a new Harness, so the canvas counters start afresh. Turning off the echo does not
// stop lines from being recorded; the warning test still reads them.
class DisplayRender : public ::testing::Test {
protected:
    void SetUp() override { core::setConsoleEcho(false); }
    Harness h;
};

TEST_F(DisplayRender, ContentIsLetterboxedOntoThePixels) {
    struct Case {
        int w, h;
        float scale, originX, originY;
    };
    // The content is 480 by 320 and the smaller ratio wins. At 960 by 800 the ratios are 2 and
    // 2.5, so the scale is 2; the height then shows 400 units, and the spare 80 split into 40
    // above and 40 below, hence the origin at -40.
    const Case cases[] = {{480, 320, 1, 0, 0}, {960, 800, 2, 0, -40}, {1200, 320, 1, -360, 0}, {240, 160, 0.5f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        h.canvas().width = c.w, h.canvas().height = c.h;
        h.step();
        EXPECT_FLOAT_EQ(h.rt.pixelScale(), c.scale);
        EXPECT_FLOAT_EQ(h.rt.screenOriginX(), c.originX);
        EXPECT_FLOAT_EQ(h.rt.screenOriginY(), c.originY);
        // The top left pixel lies in the margin, so its content position is the screen origin
        // itself, negative where there is a margin.
        const PointF corner = h.rt.pixelToContent(0, 0);
        expectPoint(corner, c.originX, c.originY);
    }
}

TEST_F(DisplayRender, QuadsGoThroughTheWholeTransformIntoPixels) {
    h.canvas().width = 960, h.canvas().height = 800;  // scale 2, 80 pixels of margin at the top
    auto& g = h.rt.stage().create<Group>();
    g.x = 100, g.y = 50, g.rotation = 90;
    auto& r = g.create<Rect>(10, 20, Color{1, 0, 0, 1});
    r.anchorX = r.anchorY = 0;
    h.step();
    ASSERT_EQ(h.canvas().draws.size(), 1u);
    const Quad& q = h.canvas().draws[0].quad;
    // The group's (100, 50) gives x = 100 × 2 = 200 and y = (50 + 40) × 2 = 180. The corners run
    // clockwise from the rect's own top left. Its top right (10, 0) turns to (0, 10), which lands
    // 20 pixels lower.
    expectPoint(q.p[0], 200, 180);  // the group's origin
    expectPoint(q.p[1], 200, 200);  // the rect's top edge now points down
    expectPoint(q.p[2], 160, 200);
    expectPoint(q.p[3], 160, 180);
}

TEST_F(DisplayRender, OpacityMultipliesDownAndHiddenSubtreesAreSkipped) {
    auto& g = h.rt.stage().create<Group>();
    g.alpha = 0.5f;
    auto& shown = g.create<Rect>(10, 10, Color{1, 1, 1, 0.8f});
    shown.alpha = 0.5f;
    auto& hiddenGroup = h.rt.stage().create<Group>();
    hiddenGroup.isVisible = false;
    hiddenGroup.create<Rect>(10, 10);
    auto& clear = h.rt.stage().create<Group>();
    clear.alpha = 0;
    clear.create<Rect>(10, 10);
    h.step();
    ASSERT_EQ(h.canvas().draws.size(), 1u);
    // The group's 0.5, the rect's 0.5 and the colour's own 0.8 multiply to 0.2.
    EXPECT_FLOAT_EQ(h.canvas().draws[0].color.a, 0.2f);
}

TEST_F(DisplayRender, ImagesAreReadOnceAndTheDoubleSizeFileServesLargeScales) {
    // Each file name is given its size in pixels; b has no double-size file on purpose.
    h.canvas().files = {{"img/a.png", {10, 10}}, {"img/a@2x.png", {20, 20}}, {"img/b.png", {8, 4}}};
    auto& a = h.rt.stage().create<Image>(h.gfx(), "img/a.png", 30, 30);
    auto& a2 = h.rt.stage().create<Image>(h.gfx(), "img/a.png", 15, 15);
    auto& b = h.rt.stage().create<Image>(h.gfx(), "img/b.png");
    h.run(100);
    // Both images are drawn from one load of the file, whatever size each is shown at.
    EXPECT_EQ(h.canvas().texturesOf("img/a.png").size(), 2u);
    EXPECT_FLOAT_EQ(b.width(), 8);  // natural size
    EXPECT_EQ(h.canvas().loads["img/a.png"], 1);

    h.canvas().width = 960, h.canvas().height = 640;
    h.run(100);
    EXPECT_EQ(h.canvas().texturesOf("img/a@2x.png").size(), 2u);
    EXPECT_EQ(h.canvas().texturesOf("img/b.png").size(), 1u);  // no @2x file: the plain one
    EXPECT_EQ(h.canvas().loads["img/a@2x.png"], 1);
    // The sharper file changes the pixels only; the size in content units stays as it was.
    EXPECT_FLOAT_EQ(a.width(), 30);
    EXPECT_FLOAT_EQ(a2.width(), 15);

    h.canvas().width = 480, h.canvas().height = 320;
    h.step();
    EXPECT_EQ(h.canvas().texturesOf("img/a.png").size(), 2u);
    // Back at scale 1 the plain file is drawn again without a second read.
    EXPECT_EQ(h.canvas().loads["img/a.png"], 1);
}

TEST_F(DisplayRender, AReleasedImageFreesItsPixelsAndReadsItsFileAgainWhenShown) {
    h.canvas().files = {{"img/a.png", {10, 10}}};
    auto& g = h.rt.stage().create<Group>();
    auto& a = g.create<Image>(h.gfx(), "img/a.png", 30, 30);
    h.step();
    // A weak pointer watches the texture without keeping it alive, so it expires once the last
    // real owner lets go.
    std::weak_ptr<const Texture> pixels = h.gfx().image("img/a.png").texture;
    // The group must be hidden before the release: a visible image would be drawn in the next step
    // and read its file again.
    g.alpha = 0;
    a.releasePixels();
    h.run(100);
    EXPECT_TRUE(pixels.expired());  // neither the image nor the cache holds them
    EXPECT_EQ(h.canvas().loads["img/a.png"], 1);
    // The size does not depend on the pixels, so layout holds while they are gone.
    EXPECT_FLOAT_EQ(a.width(), 30);

    g.alpha = 1;
    h.step();
    EXPECT_EQ(h.canvas().texturesOf("img/a.png").size(), 1u);
    EXPECT_EQ(h.canvas().loads["img/a.png"], 2);
}

TEST_F(DisplayRender, AMissingImageWarnsOnceAndDrawsNothing) {
    const std::string warning = "WARNING: Failed to find image 'gone.png'";
    const size_t before = core::consoleLineCount();
    auto& img = h.rt.stage().create<Image>(h.gfx(), "gone.png", 40, 20);
    h.run(50);
    // The image is looked at over several frames but warns only once, and it keeps the size it was
    // given.
    EXPECT_EQ(countLinesSince(before, warning), 1u);
    EXPECT_TRUE(h.canvas().draws.empty());
    EXPECT_FLOAT_EQ(img.width(), 40);
    EXPECT_FLOAT_EQ(img.height(), 20);
}

TEST_F(DisplayRender, TextRendersAgainOnlyWhenItOrThePixelScaleChanges) {
    auto& t = h.rt.stage().create<Text>(h.gfx(), "abcd", "marker", 20);
    h.step();
    const int first = h.canvas().textRenders;
    EXPECT_EQ(first, 1);
    EXPECT_FLOAT_EQ(t.width(), 40);  // 4 × 0.5 × 20 pixels at scale 1
    EXPECT_FLOAT_EQ(t.height(), 24);

    h.run(1000);
    // Setting the same text and font again counts as no change.
    t.setText("abcd");
    t.setFont("marker", 20);
    h.run(100);
    EXPECT_EQ(h.canvas().textRenders, 1);

    t.setText("abcdéf");  // code points, not bytes
    h.run(100);
    EXPECT_EQ(h.canvas().textRenders, 2);
    // Six code points × 0.5 × 20 = 60. The é takes two bytes in UTF-8, so counting bytes would
    // give 70.
    EXPECT_FLOAT_EQ(t.width(), 60);

    h.canvas().width = 960, h.canvas().height = 640;  // the window grew: sharper text, same size
    h.run(100);
    EXPECT_EQ(h.canvas().textRenders, 3);
    EXPECT_FLOAT_EQ(t.width(), 60);
    ASSERT_EQ(h.canvas().texturesOf("abcdéf").size(), 1u);
    // The texture holds 60 × 2 pixels at the new scale, while width() stays in content units.
    EXPECT_EQ(h.canvas().texturesOf("abcdéf")[0].texture->width(), 120);

    // The height still limits the scale: 640 / 320 = 2, though 961 / 480 is slightly more.
    h.canvas().width = 961;  // same scale
    h.run(100);
    EXPECT_EQ(h.canvas().textRenders, 3);
}

TEST_F(DisplayRender, WrappedTextIsAsWideAsItsWrapWidthAndAlignsWithin) {
    auto& t = h.rt.stage().create<Text>(h.gfx(), "ab", "marker", 20, 100, TextAlign::Center);
    t.anchorX = t.anchorY = 0;
    EXPECT_FLOAT_EQ(t.width(), 100);
    h.step();
    const auto draws = h.canvas().texturesOf("ab");
    ASSERT_EQ(draws.size(), 1u);
    // The two letters are 2 × 0.5 × 20 = 20 wide. Centred in 100 they start at (100 - 20) / 2 =
    // 40; aligned right they start at 80.
    expectPoint(draws[0].quad.p[0], 40, 0);
    expectPoint(draws[0].quad.p[2], 60, 24);
    t.setAlign(TextAlign::Right);
    h.step();
    expectPoint(h.canvas().texturesOf("ab")[0].quad.p[0], 80, 0);
}

TEST_F(DisplayRender, ATextShadowIsDrawnFirstOffsetAndFadesWithTheText) {
    auto& t = h.rt.stage().create<Text>(h.gfx(), "ab", "marker", 20);
    t.anchorX = t.anchorY = 0;
    t.alpha = 0.5f;
    h.step();
    ASSERT_EQ(h.canvas().texturesOf("ab").size(), 1u);  // no shadow by default
    t.shadowColor = {0, 0, 0.5f, 0.8f};
    t.shadowOffset = 2;
    t.fillColor = {1, 1, 1, 1};
    h.step();
    const auto draws = h.canvas().texturesOf("ab");
    ASSERT_EQ(draws.size(), 2u);
    // Draw order is stacking order, so the shadow must come first to lie under the text.
    expectPoint(draws[0].quad.p[0], 2, 2);
    // The shadow's own 0.8 times the text's 0.5. Fading touches the alpha alone, so the blue stays
    // 0.5.
    EXPECT_FLOAT_EQ(draws[0].color.a, 0.4f);
    EXPECT_FLOAT_EQ(draws[0].color.b, 0.5f);
    expectPoint(draws[1].quad.p[0], 0, 0);
    EXPECT_FLOAT_EQ(draws[1].color.a, 0.5f);
}

TEST_F(DisplayRender, ATextOutlineIsRenderedOnceAndDrawnCentredBetweenShadowAndText) {
    auto& t = h.rt.stage().create<Text>(h.gfx(), "ab", "marker", 20);
    t.anchorX = t.anchorY = 0;
    t.alpha = 0.5f;
    t.shadowColor = {0, 0, 0, 1};
    t.shadowOffset = 3;
    t.outlineColor = {0, 0, 0.4f, 1};
    t.outlineWidth = 2;
    const int rendersBefore = h.canvas().textRenders;
    h.step();
    EXPECT_EQ(h.canvas().textRenders - rendersBefore, 1);  // the text and its outline, together
    const auto draws = h.canvas().texturesOf("ab");
    ASSERT_EQ(draws.size(), 3u);
    expectPoint(draws[0].quad.p[0], 3, 3);    // the shadow first
    expectPoint(draws[1].quad.p[0], -2, -2);  // the outline, 2 points larger on every side
    // The text covers 20 by 24, so an outline 2 wide reaches from -2 to 22 across and to 26 down.
    expectPoint(draws[1].quad.p[2], 22, 26);
    EXPECT_FLOAT_EQ(draws[1].color.b, 0.4f);
    EXPECT_FLOAT_EQ(draws[1].color.a, 0.5f);  // fades with the text
    expectPoint(draws[2].quad.p[0], 0, 0);    // the text itself last, on top
    h.step();
    EXPECT_EQ(h.canvas().textRenders - rendersBefore, 1);  // nothing rendered again
    // The width is a plain field without a setter, so the change is noticed at the next step.
    t.outlineWidth = 1;
    h.step();
    EXPECT_EQ(h.canvas().textRenders - rendersBefore, 2);  // both again, in one layout
    // 20 + 2 × 1 = 22 pixels at scale 1.
    EXPECT_EQ(h.canvas().texturesOf("ab")[1].texture->width(), 22);  // the new, finer outline
}

TEST_F(DisplayRender, ARoundedOutlineIsOneClosedBandAlongTheCorners) {
    // The fill is fully transparent and draws nothing, so every quad recorded belongs to the
    // outline. The closing check below relies on that.
    auto& r = h.rt.stage().create<Rect>(100, 40, Color{1, 1, 1, 0});
    r.anchorX = r.anchorY = 0;
    r.cornerRadius = 10;
    r.stroke = {1, 0, 0, 0.5f};  // translucent: the quads must neither gap nor overlap
    r.strokeWidth = 4;
    h.step();
    const auto& d = h.canvas().draws;
    // More than one quad for each of the four sides and four corners, so the corners are cut into
    // several steps.
    ASSERT_GT(d.size(), 8u);
    for (size_t i = 0; i < d.size(); ++i) {
        const Quad& q = d[i].quad;
        // The remainder leads from the last quad back to the first, which tests that the band
        // closes. Points 0 and 3 are the starting edge of a quad, points 1 and 2 its end.
        const Quad& next = d[(i + 1) % d.size()].quad;
        // Each step starts where the one before ended: no seam, no overlap, closed.
        expectPoint(next.p[0], q.p[1].x, q.p[1].y);
        expectPoint(next.p[3], q.p[2].x, q.p[2].y);
        for (const PointF& p : q.p) {
            // The band is centred on the rectangle's edge, so half of its width 4 lies outside: -2
            // to 102 across and -2 to 42 down, with a little room for rounding.
            EXPECT_GE(p.x, -2.01f);
            EXPECT_LE(p.x, 102.01f);
            EXPECT_GE(p.y, -2.01f);
            EXPECT_LE(p.y, 42.01f);
        }
    }
    // The corner at the top left is round: a point of its band lies on the diagonal,
    // 10 - 10/√2 in from both edges (give or take the band's half width).
    bool diagonal = false;
    // With radius 10 and half width 2, the band's edges have radii 12 and 8 and cross the diagonal
    // at about 1.5 and 4.3, inside the range tested.
    for (const auto& draw : d)
        for (const PointF& p : draw.quad.p)
            diagonal |= std::abs(p.x - p.y) < 0.01f && p.x > 0.9f && p.x < 5.f;
    EXPECT_TRUE(diagonal);
}

TEST_F(DisplayRender, RoundedRectanglesStayInsideTheirBounds) {
    auto& r = h.rt.stage().create<Rect>(100, 40, Color{1, 1, 1, 1});
    r.anchorX = r.anchorY = 0;
    r.cornerRadius = 10;
    h.step();
    ASSERT_GT(h.canvas().draws.size(), 3u);
    float area = 0;
    for (const auto& d : h.canvas().draws) {
        for (const PointF& p : d.quad.p) {
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, 100);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.y, 40);
        }
        // Width along the top edge times height down the left edge, which is the area of a strip
        // with upright sides.
        area += (d.quad.p[1].x - d.quad.p[0].x) * (d.quad.p[3].y - d.quad.p[0].y);
    }
    // The strips do not overlap: their area is the rectangle's less the corners' (4 - π) r².
    EXPECT_NEAR(area, 100 * 40 - (4 - 3.14159f) * 100, 15);
}

}  // namespace
