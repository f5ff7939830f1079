// The frame's damage: two frames of drawing commands in, the rectangles whose pixels may
// differ between them out, and whether drawing only those is worth it.
#include "engine/render/frame_damage.h"
#include "engine/render/pixel_rect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::Color;
using engine::Damage;
using engine::FrameDamage;
using engine::Quad;
using engine::RectF;
using engine::RectI;

constexpr int kW = 100, kH = 80;
constexpr uint32_t kClear = 0x000000FF;

class FakeTexture final : public engine::Texture {
public:
    int width() const override { return 20; }
    int height() const override { return 20; }
};

Quad box(float x, float y, float w, float h) { return Quad{{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}}; }

// One command of a test frame: a texture (`serial` above 0) or a fill, drawn upright.
struct Call {
    uint64_t serial;  // 0: a fill
    float x, y, w, h;
    std::optional<RectI> clip = std::nullopt;
    Color color = {};
    bool exact = true;
};

void record(FrameDamage& damage, const std::vector<Call>& calls, int w = kW, int h = kH, uint32_t clear = kClear) {
    static const FakeTexture texture;
    damage.beginFrame(w, h, clear);
    for (const Call& c : calls) {
        damage.setClip(c.clip);
        const Quad q = box(c.x, c.y, c.w, c.h);
        const std::optional<RectI> bounds = damage.reach(q);
        if (!bounds) continue;
        if (c.serial == 0)
            damage.addFill(q, c.color, *bounds, c.exact);
        else
            damage.addTexture(texture, c.serial, RectF{0, 0, 20, 20}, q, c.color, *bounds, c.exact);
    }
}

std::vector<std::tuple<int, int, int, int>> rectsOf(const Damage& d) {
    std::vector<std::tuple<int, int, int, int>> out;
    for (int i = 0; i < d.count; ++i) out.emplace_back(d.rects[i].x, d.rects[i].y, d.rects[i].w, d.rects[i].h);
    std::sort(out.begin(), out.end());
    return out;
}

// The damage of `next` drawn after `last`.
Damage between(const std::vector<Call>& last, const std::vector<Call>& next) {
    FrameDamage damage;
    record(damage, last);
    damage.drawn();
    record(damage, next);
    return damage.changed();
}

// The scene every case starts from: an opaque background, a sprite, a text.
const Call kBackground{0, 0, 0, kW, kH};
const Call kSprite{1, 10, 10, 20, 20};  // reaches 9..31 (a pixel more each side)
const Call kText{2, 50, 40, 30, 10};    // reaches 49..81, 39..51

Call with(Call c, float x, float y) { return c.x = x, c.y = y, c; }
Call withSerial(Call c, uint64_t serial) { return c.serial = serial, c; }
Call withClip(Call c, RectI clip) { return c.clip = clip, c; }
Call withAlpha(Call c, float a) { return c.color.a = a, c; }
Call inexact(Call c) { return c.exact = false, c; }

TEST(FrameDamage, FindsWhereTwoFramesDiffer) {
    using R = std::tuple<int, int, int, int>;
    const Call scaled = inexact(Call{5, 25, 5, 40, 30});  // reaches 24..66, 4..36
    const Call copied{6, 25, 5, 40, 30};                  // the same place, exact
    struct Case {
        std::string name;
        std::vector<Call> last, next;
        std::vector<R> want;
    };
    const Case cases[] = {
        {"nothing changed", {kBackground, kSprite, kText}, {kBackground, kSprite, kText}, {}},
        {"a sprite moved a little: where it was and where it is, as one",
         {kBackground, kSprite, kText},
         {kBackground, with(kSprite, 14, 10), kText},
         {R{9, 9, 26, 22}}},
        {"a sprite moved far: two rectangles",
         {kBackground, kSprite, kText},
         {kBackground, with(kSprite, 60, 10), kText},
         {R{9, 9, 22, 22}, R{59, 9, 22, 22}}},
        {"a text changed in place", {kBackground, kSprite, kText}, {kBackground, kSprite, withSerial(kText, 3)},
         {R{49, 39, 32, 12}}},
        {"an image replaced by another of the same size", {kBackground, kSprite, kText},
         {kBackground, withSerial(kSprite, 4), kText}, {R{9, 9, 22, 22}}},
        {"a sprite fading", {kBackground, kSprite, kText}, {kBackground, withAlpha(kSprite, 0.5f), kText},
         {R{9, 9, 22, 22}}},
        {"a clip widened: what either clip lets through",
         {kBackground, kSprite, withClip(kText, RectI{50, 40, 15, 10})},
         {kBackground, kSprite, withClip(kText, RectI{50, 40, 40, 10})},
         {R{50, 40, 31, 10}}},
        {"a sprite gone", {kBackground, kSprite, kText}, {kBackground, kText}, {R{9, 9, 22, 22}}},
        {"an opaque cover over everything: the whole frame",
         {kBackground, kSprite, kText},
         {kBackground, kSprite, kText, Call{0, -5, -5, kW + 10, kH + 10}},
         {R{0, 0, kW, kH}}},
        {"two sprites that overlap swap their order: one of them drawn again",
         {kBackground, kSprite, with(kText, 20, 20)},
         {kBackground, with(kText, 20, 20), kSprite},
         {R{9, 9, 22, 22}}},
        // A command that may come out otherwise when cut by a clip is drawn again whole
        // when the damage reaches into it; an exact one is cut.
        {"a change reaching into a scaled image takes all of it",
         {kBackground, scaled, kSprite},
         {kBackground, scaled, with(kSprite, 14, 10)},
         {R{9, 4, 57, 32}}},
        {"a change reaching into an exact image is cut at the change",
         {kBackground, copied, kSprite},
         {kBackground, copied, with(kSprite, 14, 10)},
         {R{9, 9, 26, 22}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rectsOf(between(c.last, c.next)), c.want);
    }
}

TEST(FrameDamage, AFrameThatCannotBeComparedIsDamagedWhole) {
    const std::vector<Call> scene{kBackground, kSprite, kText};
    const std::vector<std::tuple<int, int, int, int>> whole{{0, 0, kW, kH}};
    {
        SCOPED_TRACE("the first frame");
        FrameDamage damage;
        record(damage, scene);
        EXPECT_EQ(rectsOf(damage.changed()), whole);
    }
    {
        SCOPED_TRACE("after the target lost its pixels");
        FrameDamage damage;
        record(damage, scene);
        damage.drawn();
        damage.invalidate();
        record(damage, scene);
        EXPECT_EQ(rectsOf(damage.changed()), whole);
        damage.drawn();  // drawn whole again: comparable from then on
        record(damage, scene);
        EXPECT_EQ(damage.changed().count, 0);
    }
    {
        SCOPED_TRACE("another clear colour");
        FrameDamage damage;
        record(damage, scene);
        damage.drawn();
        record(damage, scene, kW, kH, 0xFFFFFFFF);
        EXPECT_EQ(rectsOf(damage.changed()), whole);
    }
    {
        SCOPED_TRACE("another size");
        FrameDamage damage;
        record(damage, scene);
        damage.drawn();
        record(damage, scene, kW + 20, kH);
        EXPECT_EQ(rectsOf(damage.changed()), (std::vector<std::tuple<int, int, int, int>>{{0, 0, kW + 20, kH}}));
    }
}

TEST(FrameDamage, DrawingInPartIsWorthItOnlyWhenItLeavesOutATenthOrMore) {
    FrameDamage damage;
    damage.beginFrame(kW, kH, kClear);
    auto of = [](int w) {
        Damage d;
        d.add(RectI{0, 0, w, kH});
        return d;
    };
    EXPECT_TRUE(damage.worthDrawingInPart(of(10)));
    EXPECT_TRUE(damage.worthDrawingInPart(of(89)));  // 89%
    EXPECT_FALSE(damage.worthDrawingInPart(of(90)));
    EXPECT_FALSE(damage.worthDrawingInPart(of(kW)));
}

TEST(FrameDamage, ACommandReachesOnlyInsideItsClipAndTheFrame) {
    FrameDamage damage;
    damage.beginFrame(kW, kH, kClear);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::string name;
        std::optional<RectI> clip;
        Quad quad;
        std::optional<std::tuple<int, int, int, int>> want;
    };
    const Case cases[] = {
        {"inside: a pixel more each side", std::nullopt, box(10.5f, 10, 20, 20), std::tuple{9, 9, 23, 22}},
        {"cut by the frame", std::nullopt, box(-10, 70, 30, 30), std::tuple{0, 69, 21, 11}},
        {"cut by the clip", RectI{20, 0, 5, 80}, box(10, 10, 20, 20), std::tuple{20, 9, 5, 22}},
        {"outside the frame", std::nullopt, box(200, 10, 20, 20), std::nullopt},
        {"outside the clip", RectI{60, 0, 5, 5}, box(10, 10, 20, 20), std::nullopt},
        {"under an empty clip", RectI{10, 10, 0, 0}, box(10, 10, 20, 20), std::nullopt},
        {"a corner not a number", std::nullopt, Quad{{{nan, 0}, {10, 0}, {10, 10}, {0, 10}}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        damage.setClip(c.clip);
        const std::optional<RectI> got = damage.reach(c.quad);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (got) {
            EXPECT_EQ(std::tuple(got->x, got->y, got->w, got->h), *c.want);
        }
    }
}

TEST(FrameDamage, RectanglesAreKeptApartWhileThatDrawsFewerPixels) {
    // The rule: two become their box when it holds no more pixels than the two do (their
    // areas added, an overlap counted twice), whether or not they meet.
    using R = std::tuple<int, int, int, int>;
    struct Case {
        std::string name;
        std::vector<RectI> added;
        std::vector<R> want;
    };
    const Case cases[] = {
        {"one inside another", {RectI{0, 0, 40, 40}, RectI{5, 5, 10, 10}}, {R{0, 0, 40, 40}}},
        {"the same image moved a pixel", {RectI{10, 10, 30, 20}, RectI{10, 11, 30, 20}}, {R{10, 10, 30, 21}}},
        {"side by side: the box is just the two", {RectI{0, 0, 10, 10}, RectI{10, 0, 10, 10}}, {R{0, 0, 20, 10}}},
        {"a pixel apart: the box holds more", {RectI{0, 0, 10, 10}, RectI{11, 0, 10, 10}},
         {R{0, 0, 10, 10}, R{11, 0, 10, 10}}},
        {"far apart", {RectI{0, 0, 10, 10}, RectI{60, 40, 10, 10}}, {R{0, 0, 10, 10}, R{60, 40, 10, 10}}},
        // A bar across the corner of a large one: its box would add the empty corners.
        {"overlapping at a corner: kept apart, the overlap drawn twice",
         {RectI{0, 0, 50, 50}, RectI{40, 40, 60, 5}},
         {R{0, 0, 50, 50}, R{40, 40, 60, 5}}},
        {"a third that makes the box worth it takes in both", {RectI{0, 0, 10, 10}, RectI{20, 0, 10, 10},
                                                              RectI{5, 0, 20, 10}},
         {R{0, 0, 30, 10}}},
        {"empty: nothing", {RectI{0, 40, 0, 10}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Damage d;
        for (const RectI& r : c.added) d.add(r);
        EXPECT_EQ(rectsOf(d), c.want);
    }

    // Covered: one that meets others ends up wholly inside one rectangle with them.
    Damage covered;
    covered.add(RectI{0, 0, 50, 50});
    covered.add(RectI{40, 40, 60, 5});
    covered.cover(RectI{45, 30, 10, 30});
    EXPECT_EQ(rectsOf(covered), (std::vector<R>{R{0, 0, 100, 60}}));

    // More apart than it keeps: at most kMaxRects that still hold every one added.
    Damage many;
    std::vector<RectI> added;
    for (int i = 0; i < 12; ++i) {
        added.push_back(RectI{(i % 4) * 25, (i / 4) * 25, 4 + i % 3, 5});
        many.add(added.back());
    }
    ASSERT_LE(many.count, Damage::kMaxRects);
    for (const RectI& r : added) {
        bool held = false;
        for (int i = 0; i < many.count; ++i) held = held || engine::contains(many.rects[i], r);
        EXPECT_TRUE(held) << r.x << "," << r.y;
    }
}

TEST(FrameDamage, DisjointPiecesDrawEachDamagedPixelOnce) {
    // Rectangles as the damage keeps them (overlapping where that draws fewer pixels than
    // their box), set straight: the pieces must hold every pixel of them exactly once.
    struct Case {
        std::string name;
        std::vector<RectI> rects;
        int pieces;  // how many the cut gives
    };
    const Case cases[] = {
        {"apart: left as they are", {RectI{0, 0, 10, 10}, RectI{20, 0, 10, 10}}, 2},
        {"a bubble below the title's lower edge: its lower part", {RectI{10, 0, 60, 30}, RectI{20, 25, 15, 15}}, 2},
        {"a bar across a corner: its part outside", {RectI{0, 0, 50, 50}, RectI{40, 40, 60, 5}}, 2},
        {"one inside an earlier one: nothing of it", {RectI{0, 0, 40, 40}, RectI{5, 5, 10, 10}}, 1},
        {"a large one over a small earlier one: a frame round it", {RectI{20, 20, 5, 5}, RectI{10, 10, 30, 30}}, 5},
        {"three meeting in one place", {RectI{0, 0, 30, 30}, RectI{20, 20, 30, 30}, RectI{10, 25, 30, 10}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Damage d;
        for (const RectI& r : c.rects) d.rects[d.count++] = r;
        RectI out[Damage::kMaxDisjoint];
        const int n = d.disjoint(out, Damage::kMaxDisjoint);
        EXPECT_EQ(n, c.pieces);
        std::vector<int> times(kW * kH, 0), want(kW * kH, 0);
        auto mark = [](std::vector<int>& grid, const RectI& r, bool once) {
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) grid[y * kW + x] = once ? 1 : grid[y * kW + x] + 1;
        };
        for (const RectI& r : c.rects) mark(want, r, true);
        for (int i = 0; i < n; ++i) mark(times, out[i], false);
        EXPECT_EQ(times, want);
    }

    // Cut into more pieces than there is room for: -1, and the caller draws the rectangles.
    Damage d;
    d.rects[d.count++] = RectI{20, 20, 5, 5};
    d.rects[d.count++] = RectI{10, 10, 30, 30};
    RectI out[5];
    EXPECT_EQ(d.disjoint(out, 4), -1);
    EXPECT_EQ(d.disjoint(out, 5), 5);
}

TEST(FrameDamage, AChangeReachingIntoAnInexactCommandTakesItWholeThoughRectanglesOverlap) {
    // The sprite moves across the corner of a scaled image: both rectangles it leaves
    // reach into the image, which must be drawn whole inside one of them.
    const Call scaled = inexact(Call{5, 30, 30, 40, 40});  // reaches 29..71
    const Call bar{1, 0, 35, 90, 4};
    const Damage d = between({kBackground, scaled, bar}, {kBackground, scaled, with(bar, 0, 60)});
    for (int i = 0; i < d.count; ++i) {
        const RectI& r = d.rects[i];
        const RectI reach{29, 29, 42, 42};
        const bool meets = !engine::isEmpty(engine::intersect(r, reach));
        EXPECT_TRUE(!meets || engine::contains(r, reach)) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
    EXPECT_GE(d.count, 1);
}

}  // namespace
