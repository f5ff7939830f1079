#include "engine/render/frame_damage.h"

#include <cstddef>
#include <utility>

#include "engine/render/pixel_rect.h"

namespace engine {

bool DrawCommand::operator==(const DrawCommand& o) const {
    if (kind != o.kind || serial != o.serial || !sameClip(clip, o.clip)) return false;
    if (kind == Kind::Texture && !(src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h))
        return false;
    for (int i = 0; i < 4; ++i)
        if (quad.p[i].x != o.quad.p[i].x || quad.p[i].y != o.quad.p[i].y) return false;
    return color.r == o.color.r && color.g == o.color.g && color.b == o.color.b && color.a == o.color.a;
}

namespace {
long areaOf(const RectI& r) { return static_cast<long>(r.w) * r.h; }

// Takes every rectangle of `d` that `take(kept, merged)` accepts out of it and into
// `merged` (and again with what the union then accepts); gives the union.
template <class Take>
RectI gather(Damage& d, RectI merged, Take take) {
    for (bool took = true; took;) {
        took = false;
        for (int i = 0; i < d.count; ++i)
            if (take(d.rects[i], merged)) {
                merged = unite(merged, d.rects[i]);
                d.rects[i] = d.rects[--d.count];
                took = true;
                break;
            }
    }
    return merged;
}
}  // namespace

void Damage::add(const RectI& r) {
    if (isEmpty(r)) return;
    const RectI merged = gather(*this, r, [](const RectI& kept, const RectI& m) {
        return areaOf(unite(kept, m)) <= areaOf(kept) + areaOf(m);
    });
    if (count < kMaxRects) {
        rects[count++] = merged;
        return;
    }
    // Full: into the one it grows least.
    int best = 0;
    long growth = -1;
    for (int i = 0; i < count; ++i) {
        const long g = areaOf(unite(rects[i], merged)) - areaOf(rects[i]);
        if (growth < 0 || g < growth) best = i, growth = g;
    }
    const RectI u = unite(rects[best], merged);
    rects[best] = rects[--count];
    add(u);
}

void Damage::cover(const RectI& r) {
    if (isEmpty(r)) return;
    add(gather(*this, r, [](const RectI& kept, const RectI& m) { return !isEmpty(intersect(kept, m)); }));
}

long Damage::area() const {
    long a = 0;
    for (int i = 0; i < count; ++i) a += areaOf(rects[i]);
    return a;
}

int Damage::disjoint(RectI* out, int room) const {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        // What of rectangle i no rectangle before it holds: its pieces are cut by each of
        // those in turn, at the end of `out`.
        const int first = n;
        if (n >= room) return -1;
        out[n++] = rects[i];
        for (int j = 0; j < i; ++j) {
            const int end = n;
            for (int k = first; k < end; ++k) {
                RectI pieces[4];
                const int got = subtract(out[k], rects[j], pieces);
                // The first piece takes the place of the one cut (an emptied place is
                // marked empty and squeezed out below), the others go at the end.
                out[k] = got > 0 ? pieces[0] : RectI{0, 0, 0, 0};
                for (int g = 1; g < got; ++g) {
                    if (n >= room) return -1;
                    out[n++] = pieces[g];
                }
            }
        }
        int kept = first;
        for (int k = first; k < n; ++k)
            if (!isEmpty(out[k])) out[kept++] = out[k];
        n = kept;
    }
    return n;
}

FrameDamage::FrameDamage() {
    frame_.reserve(1024);
    last_.reserve(1024);
}

void FrameDamage::beginFrame(int width, int height, uint32_t clear) {
    frame_.clear();
    clip_.reset();
    frameClear_ = clear;
    frameW_ = width, frameH_ = height;
}

std::optional<RectI> FrameDamage::reach(const Quad& dst) const {
    RectI limit{0, 0, frameW_, frameH_};
    if (clip_) limit = intersect(limit, *clip_);
    if (isEmpty(limit)) return std::nullopt;
    return quadPixelBounds(dst, limit);
}

void FrameDamage::addTexture(const Texture& texture, uint64_t serial, const RectF& src, const Quad& dst, Color tint,
                             const RectI& bounds, bool exact) {
    frame_.push_back(DrawCommand{DrawCommand::Kind::Texture, &texture, serial, src, dst, tint, clip_, bounds, exact});
}

void FrameDamage::addFill(const Quad& dst, Color color, const RectI& bounds, bool exact) {
    frame_.push_back(DrawCommand{DrawCommand::Kind::Fill, nullptr, 0, {}, dst, color, clip_, bounds, exact});
}

// Compares the frame with the last one drawn: the commands of both matched in order
// (each command of this frame to the next equal one of the last), and the rectangles
// that hold every command without its match in the other frame. A pixel outside them
// sees the same commands in the same order in both frames, so it already shows this
// frame. Commands whose pixels might come out otherwise when drawn cut by a clip (not
// exact) are kept whole inside a rectangle, or wholly outside.
Damage FrameDamage::changed() const {
    Damage changed;
    const RectI whole{0, 0, frameW_, frameH_};
    if (!lastValid_ || frameW_ != lastW_ || frameH_ != lastH_ || frameClear_ != lastClear_) {
        changed.add(whole);
        return changed;
    }
    std::size_t j = 0;
    for (const DrawCommand& c : frame_) {
        std::size_t k = j;
        while (k < last_.size() && !(last_[k] == c)) ++k;
        if (k == last_.size()) {
            changed.add(c.bounds);  // new in this frame
            continue;
        }
        for (; j < k; ++j) changed.add(last_[j].bounds);  // gone from the last
        j = k + 1;
    }
    for (; j < last_.size(); ++j) changed.add(last_[j].bounds);
    for (bool grown = changed.count > 0; grown;) {
        grown = false;
        for (const DrawCommand& c : frame_) {
            if (c.exact) continue;
            for (int i = 0; i < changed.count; ++i)
                if (!isEmpty(intersect(c.bounds, changed.rects[i])) && !contains(changed.rects[i], c.bounds)) {
                    changed.cover(c.bounds);
                    grown = true;
                    break;
                }
        }
    }
    for (int i = 0; i < changed.count; ++i) changed.rects[i] = intersect(changed.rects[i], whole);
    return changed;
}

bool FrameDamage::worthDrawingInPart(const Damage& damage) const {
    const long area = static_cast<long>(frameW_) * frameH_;
    return damage.area() * 10 < area * 9;
}

void FrameDamage::drawn() {
    std::swap(frame_, last_);
    lastClear_ = frameClear_, lastW_ = frameW_, lastH_ = frameH_;
    lastValid_ = true;
}

}  // namespace engine
