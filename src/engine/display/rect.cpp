#include "engine/display/rect.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect::Rect(float width, float height, Color f) : fill(f), w_(width), h_(height) {}

namespace {
Color faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// A rounded rectangle as non-overlapping strips: a band of thin rows at the top and the
// bottom whose ends follow the corner arcs, and one rectangle between them.
void fillRounded(Canvas& canvas, const Affine& m, float w, float h, float r, Color color) {
    r = std::min(r, std::min(w, h) / 2);
    const int rows = std::clamp(static_cast<int>(std::ceil(r * m.lengthScale())), 1, 32);
    const float step = r / rows;
    for (int i = 0; i < rows; ++i) {
        const float y0 = i * step, dy = r - (y0 + step / 2);
        const float inset = r - std::sqrt(std::max(0.f, r * r - dy * dy));
        canvas.fillQuad(quadOf(m, {inset, y0, w - 2 * inset, step}), color);
        canvas.fillQuad(quadOf(m, {inset, h - y0 - step, w - 2 * inset, step}), color);
    }
    canvas.fillQuad(quadOf(m, {0, r, w, h - 2 * r}), color);
}
// The outline of a rounded rectangle as one closed band: for each short step along the
// path (the four sides and each corner's arc) a quad from the outer to the inner edge,
// each sharing its edges with the next, so that the band has neither seams nor spikes.
void strokeRounded(Canvas& canvas, const Affine& m, float w, float h, float r, float width, Color color) {
    r = std::min(r, std::min(w, h) / 2);
    const int steps = std::clamp(static_cast<int>(std::ceil(r * m.lengthScale() / 3)), 2, 32);
    constexpr float kQuarter = 1.5707964f;
    // Corner centres and the angle each arc starts at, clockwise from the top-left.
    const PointF centres[4] = {{r, r}, {w - r, r}, {w - r, h - r}, {r, h - r}};
    const float starts[4] = {2 * kQuarter, 3 * kQuarter, 0, kQuarter};
    const float half = width / 2;
    // An opaque band reaches a little into the next quad, so that no pixel along a
    // shared edge is left out by the rasteriser; a translucent one must not overlap.
    const float reach = color.a >= 1 ? 0.6f / std::max(m.lengthScale(), 1e-3f) : 0.f;
    PointF firstOut{}, firstIn{}, prevOut{}, prevIn{};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= steps; ++i) {
            const float a = starts[c] + kQuarter * static_cast<float>(i) / static_cast<float>(steps);
            const float nx = std::cos(a), ny = std::sin(a);
            // The point pushed on along the path (the tangent is (-ny, nx)).
            const float ex = centres[c].x - ny * reach, ey = centres[c].y + nx * reach;
            const PointF out = m.apply({ex + (r + half) * nx, ey + (r + half) * ny});
            const PointF in = m.apply({ex + (r - half) * nx, ey + (r - half) * ny});
            const PointF atOut = m.apply({centres[c].x + (r + half) * nx, centres[c].y + (r + half) * ny});
            const PointF atIn = m.apply({centres[c].x + (r - half) * nx, centres[c].y + (r - half) * ny});
            if (c == 0 && i == 0) firstOut = out, firstIn = in;
            else canvas.fillQuad(Quad{{prevOut, out, in, prevIn}}, color);
            prevOut = atOut, prevIn = atIn;
        }
    }
    canvas.fillQuad(Quad{{prevOut, firstOut, firstIn, prevIn}}, color);
}
}  // namespace

void Rect::draw(Canvas& canvas, const Affine& toPixels, float opacity) {
    if (fill.a > 0) {
        if (cornerRadius > 0) {
            fillRounded(canvas, toPixels, w_, h_, cornerRadius, faded(fill, opacity));
        } else {
            canvas.fillQuad(quadOf(toPixels, localBounds()), faded(fill, opacity));
        }
    }
    if (strokeWidth > 0 && stroke.a > 0 && cornerRadius > 0) {
        strokeRounded(canvas, toPixels, w_, h_, cornerRadius, strokeWidth, faded(stroke, opacity));
    } else if (strokeWidth > 0 && stroke.a > 0) {
        const Quad q = quadOf(toPixels, localBounds());
        const float px = strokeWidth * toPixels.lengthScale();
        for (int i = 0; i < 4; ++i) canvas.drawLine(q.p[i], q.p[(i + 1) % 4], px, faded(stroke, opacity));
    }
}

}  // namespace engine
