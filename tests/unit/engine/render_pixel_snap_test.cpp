// Quads on whole pixels: a motion of less than a pixel gives the same quad, a size stays
// one size wherever it stands, and a turn moves in steps of a pixel at the rim.
#include "engine/render/pixel_snap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::PointF;
using engine::Quad;

Quad box(float x, float y, float w, float h) { return Quad{{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}}; }

// A w x h rectangle centred on (cx, cy), turned clockwise by `radians`.
Quad turned(float cx, float cy, float w, float h, double radians) {
    const float c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
    Quad q;
    const PointF local[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (int i = 0; i < 4; ++i) q.p[i] = {cx + local[i].x * c - local[i].y * s, cy + local[i].x * s + local[i].y * c};
    return q;
}

bool same(const Quad& a, const Quad& b) {
    for (int i = 0; i < 4; ++i)
        if (a.p[i].x != b.p[i].x || a.p[i].y != b.p[i].y) return false;
    return true;
}

bool near(const Quad& a, const Quad& b) {
    for (int i = 0; i < 4; ++i)
        if (std::fabs(a.p[i].x - b.p[i].x) > 1e-3f || std::fabs(a.p[i].y - b.p[i].y) > 1e-3f) return false;
    return true;
}

std::string text(const Quad& q) {
    std::string s;
    for (const PointF& p : q.p) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

TEST(PixelSnap, AnUprightImageLandsWhereAWholePixelCopyPutsIt) {
    struct Case {
        std::string name;
        Quad in, want;
    };
    const Case cases[] = {
        {"a fraction of a pixel: cut down", box(10.7f, 20.2f, 30.5f, 12.9f), box(10, 20, 30, 12)},
        // The size is cut on its own, so it does not flip as the edges cross pixels.
        {"a size a hair under a whole pixel stays that size", box(3.6f, 4.4f, 134.9999f, 134.9999f),
         box(3, 4, 135, 135)},
        {"flipped: its corners stay in their order", Quad{{{40.5f, 0}, {0.5f, 0}, {0.5f, 10}, {40.5f, 10}}},
         Quad{{{40, 0}, {0, 0}, {0, 10}, {40, 10}}}},
        {"a quarter turn", Quad{{{10.3f, 0.2f}, {10.3f, 20.2f}, {0.3f, 20.2f}, {0.3f, 0.2f}}},
         Quad{{{10, 0}, {10, 20}, {0, 20}, {0, 0}}}},
        {"less than a pixel wide: as it is", box(1.5f, 1.5f, 0.5f, 8), box(1.5f, 1.5f, 0.5f, 8)},
        {"slanted: as it is", Quad{{{0, 0}, {10, 0}, {15, 10}, {5, 10}}}, Quad{{{0, 0}, {10, 0}, {15, 10}, {5, 10}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(same(engine::snapImageQuad(c.in), c.want)) << text(engine::snapImageQuad(c.in));
    }
    // A bob: positions in between two pixels give one quad until the next pixel is reached.
    for (float y = 100.f; y < 101.f; y += 0.125f)
        EXPECT_TRUE(same(engine::snapImageQuad(box(50.25f, y, 300.3f, 161.7f)), box(50, 100, 300, 161))) << y;
}

TEST(PixelSnap, ATurnMovesInStepsOfAPixelAtTheRim) {
    // A 100 x 100 bubble: its inscribed circle has a radius of 50 pixels, so a step is a
    // fiftieth of a radian.
    const double step = 1.0 / 50;
    const Quad at0 = engine::snapImageQuad(turned(200.3f, 120.6f, 100.2f, 99.9f, 3 * step + 0.3 * step));
    const Quad at1 = engine::snapImageQuad(turned(200.3f, 120.6f, 100.2f, 99.9f, 3 * step - 0.4 * step));
    EXPECT_TRUE(same(at0, at1)) << "within half a step: the same quad";
    EXPECT_TRUE(near(at0, turned(200, 121, 100, 100, 3 * step))) << text(at0);
    const Quad next = engine::snapImageQuad(turned(200.3f, 120.6f, 100.2f, 99.9f, 4 * step));
    EXPECT_FALSE(same(at0, next));
    // The step moves a point of the rim by a pixel, no more.
    const float dx = next.p[1].x - at0.p[1].x, dy = next.p[1].y - at0.p[1].y;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 50 * std::sqrt(2.0) * step, 1e-3);
    // A step that lands on no turn at all gives the upright quad on whole pixels.
    EXPECT_TRUE(same(engine::snapImageQuad(turned(200.3f, 120.6f, 100, 100, 0.2 * step)), box(150, 71, 100, 100)))
        << text(engine::snapImageQuad(turned(200.3f, 120.6f, 100, 100, 0.2 * step)));
}

TEST(PixelSnap, AnUprightFillHasEachEdgeOnItsNearestPixelBoundary) {
    EXPECT_TRUE(same(engine::snapFillQuad(box(10.4f, 20.6f, 5.2f, 3.3f)), box(10, 21, 6, 3)));
    const Quad line{{{0, 0}, {10, 1}, {9.5f, 3}, {-0.5f, 2}}};  // turned: as it is
    EXPECT_TRUE(same(engine::snapFillQuad(line), line));
}

}  // namespace
