/*
 * Plays frame sequences from one sheet image. The position is step_, a count of frame changes
 * since the start, from which index_ within the sequence follows. advance() derives the step due
 * from the time since startTime_ instead of adding up ticks, so uneven updates cause no drift;
 * play() and setFrame() therefore move startTime_ back to match step_. Listeners are called in the
 * midst of advance() and may pause or move the sprite.
 */
#include "engine/display/sprite.h"

#include <algorithm>
#include <cmath>

#include "core/console.h"
#include "engine/display/image.h"
#include "engine/render/pixel_snap.h"

namespace engine {

const char* phaseName(SpritePhase p) {
    switch (p) {
        case SpritePhase::Began: return "began";
        case SpritePhase::Next: return "next";
        case SpritePhase::Bounce: return "bounce";
        case SpritePhase::Loop: return "loop";
        case SpritePhase::Ended: return "ended";
    }
    return "";
}

Sprite::Sprite(Graphics& gfx, std::string sheet, float frameWidth, float frameHeight,
               std::vector<SpriteSequence> sequences)
    : gfx_(gfx), sheet_(gfx, std::move(sheet)), fw_(frameWidth), fh_(frameHeight), sequences_(std::move(sequences)) {
    if (sequences_.empty()) sequences_.push_back({});
    if (!sheet_.get().texture) warnMissingImage(sheet_.path());
    gfx_.clock().add(this);
}

Sprite::~Sprite() { gfx_.clock().remove(this); }

int Sprite::length() const {
    const SpriteSequence& s = seq();
    return std::max(1, s.frames.empty() ? s.count : static_cast<int>(s.frames.size()));
}

int Sprite::period() const {
    const int n = length();
    // A bounce does not repeat its end frames: 4 frames run 0 1 2 3 2 1, which is 6 steps. One
    // frame would give 0, and the period is a divisor, hence the minimum of 1.
    return seq().loopDirection == LoopDirection::Bounce ? std::max(1, 2 * n - 2) : n;
}

// The sequence's time covers one pass over its frames, so a bounce takes nearly twice as long; 4
// frames in 400 ms last 100 ms each.
double Sprite::frameMs() const { return seq().time > 0 ? static_cast<double>(seq().time) / length() : 1000.0 / 30; }

// -1 stands for endless looping.
int64_t Sprite::totalSteps() const { return seq().loopCount > 0 ? int64_t{seq().loopCount} * period() : -1; }

int Sprite::indexAt(int64_t step) const {
    const int n = length(), p = static_cast<int>(step % period());
    // Past the last frame a bounce counts back: with 4 frames, step 4 shows index 6 - 4 = 2.
    return p < n ? p : period() - p;
}

SpritePhase Sprite::phaseAt(int64_t step) const {
    const int p = static_cast<int>(step % period());
    if (p == 0) return SpritePhase::Loop;
    if (seq().loopDirection == LoopDirection::Bounce && p == length() - 1) return SpritePhase::Bounce;
    return SpritePhase::Next;
}

int Sprite::sheetFrame() const {
    const SpriteSequence& s = seq();
    return s.frames.empty() ? s.start + index_ : s.frames[static_cast<size_t>(index_)];
}

void Sprite::setSequence(std::string_view sequenceName) {
    for (size_t i = 0; i < sequences_.size(); ++i) {
        if (sequences_[i].name == sequenceName) {
            current_ = i;
            // Choosing a sequence also stops it at its first frame; play() must follow.
            playing_ = false;
            step_ = 0;
            index_ = 0;
            return;
        }
    }
    core::print("WARNING: sprite has no sequence '" + std::string(sequenceName) + "'");
}

void Sprite::play() {
    if (playing_) return;
    if (totalSteps() >= 0 && step_ >= totalSteps()) step_ = index_ = 0;
    // Rounded up so that advance(), which rounds down, lands on step_ again: step 1 at 33.3 ms
    // needs 34, as 33 would still count as step 0.
    startTime_ = gfx_.clock().now() - static_cast<int64_t>(std::ceil(step_ * frameMs()));
    playing_ = beganPending_ = true;
}

void Sprite::pause() { playing_ = false; }

void Sprite::setFrame(int index) {
    index_ = std::clamp(index, 1, length()) - 1;
    // Takes a 1-based index, and drops the loops already played, so a limited loop count starts
    // over.
    step_ = index_;
    startTime_ = gfx_.clock().now() - static_cast<int64_t>(std::ceil(step_ * frameMs()));
}

void Sprite::emit(SpritePhase phase) { listeners_.dispatch(SpriteEvent{phase, this}); }

void Sprite::advance(int64_t now) {
    if (!playing_) return;
    if (beganPending_) {
        beganPending_ = false;
        emit(SpritePhase::Began);
        if (!playing_) return;
    }
    const auto target = static_cast<int64_t>(std::floor((now - startTime_) / frameMs()));
    // After a long stall only the last two loops' events are told.
    int64_t k = std::max(step_, target - 2 * period());
    const int64_t total = totalSteps();
    while (k < target) {
        ++k;
        // The skip after a stall can jump beyond total, so this tests for reaching or passing it.
        if (total >= 0 && k >= total) {
            step_ = total;
            // A plain loop rests on its last frame instead of wrapping to the first; a bounce ends
            // back where it began.
            index_ = seq().loopDirection == LoopDirection::Bounce ? 0 : length() - 1;
            playing_ = false;
            emit(SpritePhase::Ended);
            return;
        }
        // Stored before the event goes out, so that listeners see the new frame and their own
        // changes to it last.
        step_ = k;
        index_ = indexAt(k);
        emit(phaseAt(k));
        if (!playing_ || step_ != k) return;  // a listener paused or moved it
    }
}

void Sprite::draw(Canvas& canvas, const Affine& toPixels, float opacity) {
    const ImageRef& image = sheet_.get();
    if (!image.texture) return;
    const Texture& t = *image.texture;
    const float w = fw_ * image.density, h = fh_ * image.density;
    const int cols = std::max(1, static_cast<int>(t.width() / w));
    // Sheet frames count from 1, left to right and then down: in 4 columns, frame 5 is column 0 of
    // row 1.
    const int f = std::max(0, sheetFrame() - 1);
    const RectF src{static_cast<float>(f % cols) * w, static_cast<float>(f / cols) * h, w, h};
    canvas.drawTexture(t, src, snapImageQuad(quadOf(toPixels, localBounds())), {tint.r, tint.g, tint.b, tint.a * opacity});
}

}  // namespace engine
