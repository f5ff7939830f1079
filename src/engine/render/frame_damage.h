#pragma once
// The damage of a frame: a canvas keeps the drawing commands of a frame until the frame
// ends, and compares them with those of the frame drawn last. A frame whose commands all
// equal the last frame's draws the same pixels, so it need not be drawn or presented;
// otherwise only the rectangles where the commands differ need drawing again, unless so
// much changed that drawing it all is cheaper. Knows nothing of how a command is drawn:
// the canvas tells it which commands come out the same under any clip.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/canvas.h"

namespace engine {

// One drawing command of a frame.
struct DrawCommand {
    enum class Kind : uint8_t { Texture, Fill } kind;
    const Texture* texture;  // Texture: alive until the frame ends
    uint64_t serial;         // Texture: which texture it is, across frames
    RectF src;
    Quad quad;
    Color color;
    std::optional<RectI> clip;  // the clip it is drawn under
    RectI bounds;               // the pixels it may touch
    bool exact;  // drawn cut by a clip, its pixels are those it has uncut
    bool operator==(const DrawCommand& o) const;  // the same drawing (bounds follow)
};

// The parts of the target a frame changed: a few rectangles, each drawn again on its
// own. Two are kept apart while that draws fewer pixels than the one box holding both
// (where they overlap, drawing both draws it twice); see add().
struct Damage {
    static constexpr int kMaxRects = 8;
    RectI rects[kMaxRects];
    int count = 0;
    // Taken into any rectangle kept (and again with what the union then takes) whose box
    // with it holds no more pixels than the two hold (their areas added, an overlap
    // counted twice); otherwise kept apart. When there are kMaxRects already, into the
    // one it grows least.
    void add(const RectI& r);
    // Taken into every rectangle it meets, so that it ends up wholly inside one.
    void cover(const RectI& r);
    // The pixels drawing them draws (an overlap counted as often as it is drawn).
    long area() const;
    // The same pixels as rectangles that do not overlap, so that drawing them draws each
    // pixel once: each rectangle less those before it, written to `out`. Gives how many,
    // or -1 when that takes more than `room` of them.
    int disjoint(RectI* out, int room) const;
    static constexpr int kMaxDisjoint = 64;
};

class FrameDamage {
public:
    FrameDamage();

    // Starts keeping a frame of width x height pixels cleared to `clear` (any number
    // that is the same for the same clear, such as its bytes), with no clip.
    void beginFrame(int width, int height, uint32_t clear);
    int width() const { return frameW_; }
    int height() const { return frameH_; }

    // The clip the commands added from now on are drawn under.
    void setClip(std::optional<RectI> clip) { clip_ = clip; }
    const std::optional<RectI>& clip() const { return clip_; }

    // The pixels a command drawing `dst` now may touch: its quad's, inside the clip and
    // the frame; nothing when that leaves none (then it draws nothing and is not added).
    std::optional<RectI> reach(const Quad& dst) const;
    // Adds a command under the current clip; `bounds` is its reach(). `exact`: it
    // comes out the same whatever clip cuts it.
    void addTexture(const Texture& texture, uint64_t serial, const RectF& src, const Quad& dst, Color tint,
                    const RectI& bounds, bool exact);
    void addFill(const Quad& dst, Color color, const RectI& bounds, bool exact);
    // The frame's commands so far, in order.
    const std::vector<DrawCommand>& commands() const { return frame_; }

    // Where the frame differs from the last one drawn: none when they are equal, the
    // whole frame when they cannot be compared (none drawn since invalidate(), another
    // size or clear colour).
    Damage changed() const;
    // Whether drawing only `damage` again is cheaper than drawing the whole frame: when
    // it leaves out a tenth of the frame or more.
    bool worthDrawingInPart(const Damage& damage) const;

    // The frame is drawn: the target holds it, and the next frame is compared with it.
    void drawn();
    // The target no longer holds the last frame drawn (its pixels were lost, or drawn
    // over): the next frame is drawn whole.
    void invalidate() { lastValid_ = false; }

private:
    // The frame being kept and the last one drawn, with their clears and sizes.
    // Reserved once, swapped: no allocation a frame.
    std::vector<DrawCommand> frame_, last_;
    uint32_t frameClear_ = 0, lastClear_ = 0;
    int frameW_ = 0, frameH_ = 0, lastW_ = 0, lastH_ = 0;
    bool lastValid_ = false;
    std::optional<RectI> clip_;
};

}  // namespace engine
