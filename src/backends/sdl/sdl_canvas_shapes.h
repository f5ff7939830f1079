#pragma once
// The shapes of the canvas's drawing calls as SDL takes them (shared by the files of the
// SDL canvas): colours as bytes, quads that are upright rectangles or a quarter turn of
// one, whole source pixels, and the size of what the renderer draws into.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/canvas.h"

namespace backends::sdl {

inline Uint8 toByte(float v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

inline SDL_Color toSdl(engine::Color c) { return SDL_Color{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

constexpr float kAlignEps = 1e-3f;

inline bool near(float a, float b) { return std::fabs(a - b) <= kAlignEps; }

inline bool integral(float v) { return std::fabs(v - std::round(v)) <= 1e-4f; }

// The quad as an upright rectangle (p0 and p2 opposite corners, p1 beside p0 along x),
// which SDL can draw without triangles; flips are allowed.
struct Upright {
    SDL_FRect rect;
    int flip;  // SDL_RendererFlip bits
};

inline std::optional<Upright> upright(const engine::Quad& q) {
    const engine::PointF* p = q.p;
    if (!(near(p[0].y, p[1].y) && near(p[1].x, p[2].x) && near(p[2].y, p[3].y) && near(p[3].x, p[0].x)))
        return std::nullopt;
    const float w = p[1].x - p[0].x;
    const float h = p[3].y - p[0].y;
    Upright u{};
    u.rect = SDL_FRect{std::min(p[0].x, p[1].x), std::min(p[0].y, p[3].y), std::fabs(w), std::fabs(h)};
    u.flip = (w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (h < 0 ? SDL_FLIP_VERTICAL : 0);
    return u;
}

// The quad as a quarter turn of an upright rectangle (each edge along an axis, the
// image's top running up or down the screen): the same quad with its corners in the
// order of the image turned a quarter clockwise, which upright() then takes.
inline std::optional<engine::Quad> quarterTurnOf(const engine::Quad& q) {
    const engine::PointF* p = q.p;
    if (!(near(p[0].x, p[1].x) && near(p[1].y, p[2].y) && near(p[2].x, p[3].x) && near(p[3].y, p[0].y)))
        return std::nullopt;
    return engine::Quad{{p[3], p[0], p[1], p[2]}};
}

// Pixel size of what the renderer draws into now: its render target, else its output.
inline void targetSize(SDL_Renderer* r, int& w, int& h) {
    if (SDL_Texture* target = SDL_GetRenderTarget(r))
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    else
        SDL_GetRendererOutputSize(r, &w, &h);
}

}  // namespace backends::sdl
