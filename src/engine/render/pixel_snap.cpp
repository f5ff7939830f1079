#include "engine/render/pixel_snap.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kAxisEps = 1e-3f;  // corners this close count as on one line
constexpr float kCutSpare = 1e-3f;

bool finite(const Quad& q) {
    for (const PointF& p : q.p)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

bool nearly(float a, float b) { return std::fabs(a - b) <= kAxisEps; }

// Every edge along an axis: upright (p0-p1 along x) or a quarter turn (p0-p1 along y).
bool alongAxes(const Quad& q) {
    const PointF* p = q.p;
    const bool upright = nearly(p[0].y, p[1].y) && nearly(p[1].x, p[2].x) && nearly(p[2].y, p[3].y) &&
                         nearly(p[3].x, p[0].x);
    const bool quarter = nearly(p[0].x, p[1].x) && nearly(p[1].y, p[2].y) && nearly(p[2].x, p[3].x) &&
                         nearly(p[3].y, p[0].y);
    return upright || quarter;
}

// Each corner moved to the corner of `to` on the same side of the box it came from.
Quad ontoBox(const Quad& q, float x0, float y0, float x1, float y1) {
    const float cx = (q.p[0].x + q.p[2].x) / 2, cy = (q.p[0].y + q.p[2].y) / 2;
    Quad out;
    for (int i = 0; i < 4; ++i) out.p[i] = {q.p[i].x < cx ? x0 : x1, q.p[i].y < cy ? y0 : y1};
    return out;
}

void box(const Quad& q, float& x0, float& y0, float& x1, float& y1) {
    x0 = x1 = q.p[0].x, y0 = y1 = q.p[0].y;
    for (const PointF& p : q.p) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
}

Quad snapAlongAxes(const Quad& q) {
    float x0, y0, x1, y1;
    box(q, x0, y0, x1, y1);
    const float w = std::floor(x1 - x0 + kCutSpare), h = std::floor(y1 - y0 + kCutSpare);
    if (w < 1 || h < 1) return q;
    const float x = std::floor(x0 + kCutSpare), y = std::floor(y0 + kCutSpare);
    return ontoBox(q, x, y, x + w, y + h);
}

Quad snapTurned(const Quad& q) {
    const PointF* p = q.p;
    const float ux = p[1].x - p[0].x, uy = p[1].y - p[0].y;  // along the image's top
    const float vx = p[3].x - p[0].x, vy = p[3].y - p[0].y;  // down its left side
    const float w = std::sqrt(ux * ux + uy * uy);
    if (w < 1) return q;
    // The left side in the frame of the top: along it and across it.
    const float along = (ux * vx + uy * vy) / w, across = (ux * vy - uy * vx) / w;
    const float sw = std::round(w), sAlong = std::round(along), sAcross = std::round(across);
    const float radius = std::min(sw, std::fabs(sAcross)) / 2;
    if (radius < 1 || sAcross == 0) return q;
    const double step = 1.0 / radius;  // an arc of one pixel on the inscribed circle
    const double angle = std::round(std::atan2(static_cast<double>(uy), static_cast<double>(ux)) / step) * step;
    const float cs = static_cast<float>(std::cos(angle)), sn = static_cast<float>(std::sin(angle));
    const PointF u{sw * cs, sw * sn};
    const PointF v{sAlong * cs - sAcross * sn, sAlong * sn + sAcross * cs};
    const float cx = std::round((p[0].x + p[2].x) / 2), cy = std::round((p[0].y + p[2].y) / 2);
    const PointF o{cx - (u.x + v.x) / 2, cy - (u.y + v.y) / 2};
    const Quad out{{o, {o.x + u.x, o.y + u.y}, {o.x + u.x + v.x, o.y + u.y + v.y}, {o.x + v.x, o.y + v.y}}};
    // A step that lands on an axis is drawn as an upright quad is.
    return alongAxes(out) ? snapAlongAxes(out) : out;
}

}  // namespace

Quad snapImageQuad(const Quad& q) {
    if (!finite(q)) return q;
    if (alongAxes(q)) return snapAlongAxes(q);
    // A turned rectangle: its sides at right angles (any affine image of a rectangle
    // whose sides keep their right angle and lengths up to rounding).
    const PointF* p = q.p;
    const float ux = p[1].x - p[0].x, uy = p[1].y - p[0].y;
    const float vx = p[3].x - p[0].x, vy = p[3].y - p[0].y;
    const float dot = ux * vx + uy * vy;
    const float lu = ux * ux + uy * uy, lv = vx * vx + vy * vy;
    if (dot * dot > 1e-6f * lu * lv) return q;  // slanted
    return snapTurned(q);
}

Quad snapFillQuad(const Quad& q) {
    if (!finite(q) || !alongAxes(q)) return q;
    const PointF* p = q.p;
    if (!(nearly(p[0].y, p[1].y) && nearly(p[3].x, p[0].x))) return q;  // a quarter turn: left as it is
    float x0, y0, x1, y1;
    box(q, x0, y0, x1, y1);
    return ontoBox(q, std::round(x0), std::round(y0), std::round(x1), std::round(y1));
}

}  // namespace engine
