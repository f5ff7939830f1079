#pragma once
// A 2D affine map, used for every object's local transform and for the content→pixel
// mapping. Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
#include <cmath>
#include <optional>

#include "engine/render/canvas.h"

namespace engine {

struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    PointF apply(PointF p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // (m * n)(p) == m(n(p)): `n` is applied first.
    Affine operator*(const Affine& n) const {
        return {a * n.a + c * n.b,         b * n.a + d * n.b,         a * n.c + c * n.d,
                b * n.c + d * n.d,         a * n.tx + c * n.ty + tx, b * n.tx + d * n.ty + ty};
    }

    std::optional<Affine> inverse() const {
        const float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return std::nullopt;
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }

    // How much the map scales lengths (geometric mean of the two axes).
    float lengthScale() const { return std::sqrt(std::fabs(a * d - b * c)); }

    static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

    // Translation to (x, y), then a clockwise rotation (on a y-down screen) by `degrees`,
    // then a scale, around the pivot point (px, py) of the object's own space.
    static Affine place(float x, float y, float degrees, float sx, float sy, float px, float py) {
        float cs = 1, sn = 0;
        if (degrees != 0) {
            const float r = degrees * 3.14159265358979f / 180.f;
            cs = std::cos(r);
            sn = std::sin(r);
        }
        Affine m{cs * sx, sn * sx, -sn * sy, cs * sy, 0, 0};
        m.tx = x - (m.a * px + m.c * py);
        m.ty = y - (m.b * px + m.d * py);
        return m;
    }
};

// The quad `m` makes of a rectangle, corners in Quad order.
inline Quad quadOf(const Affine& m, const RectF& r) {
    return {{m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x + r.w, r.y + r.h}),
             m.apply({r.x, r.y + r.h})}};
}

// The axis-aligned bounds of the image of a rectangle.
inline RectF boundsOf(const Affine& m, const RectF& r) {
    const Quad q = quadOf(m, r);
    float x0 = q.p[0].x, x1 = x0, y0 = q.p[0].y, y1 = y0;
    for (const PointF& p : q.p) {
        x0 = std::fmin(x0, p.x);
        x1 = std::fmax(x1, p.x);
        y0 = std::fmin(y0, p.y);
        y1 = std::fmax(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

inline bool contains(const RectF& r, PointF p) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

}  // namespace engine
