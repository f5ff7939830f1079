#pragma once
// An animated image: frames of one size cut from a sheet (row-major, frame 1 at the top
// left), played in named sequences on the app clock.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/frame_clock.h"
#include "engine/display/display_object.h"
#include "engine/display/graphics.h"

namespace engine {

enum class LoopDirection { Forward, Bounce };

struct SpriteSequence {
    std::string name;
    int start = 1;            // first sheet frame (1-based), when `frames` is empty
    int count = 1;            // number of frames from `start`
    std::vector<int> frames;  // explicit sheet frames (1-based), in play order
    int64_t time = 0;         // ms for the whole sequence; 0 = 30 frames a second
    int loopCount = 0;        // 0 = for ever
    LoopDirection loopDirection = LoopDirection::Forward;
};

class Sprite;

enum class SpritePhase { Began, Next, Bounce, Loop, Ended };
const char* phaseName(SpritePhase p);

struct SpriteEvent {
    SpritePhase phase;
    Sprite* target;
};

class Sprite : public DisplayObject, private FrameClient {
public:
    using SpriteFn = std::function<void(const SpriteEvent&)>;

    // Starts stopped on the first frame of the first sequence.
    Sprite(Graphics& gfx, std::string sheet, float frameWidth, float frameHeight,
           std::vector<SpriteSequence> sequences);
    ~Sprite() override;

    Color tint;

    // Switches to a sequence, stopped on its first frame (an unknown name warns).
    void setSequence(std::string_view name);
    // Sets the ms the current sequence takes as a whole (0: 30 frames a second); meant
    // for a stopped sprite, before play().
    void setSequenceTime(int64_t ms) { sequences_[current_].time = ms; }
    // Plays from the current frame; after a finite sequence ended, from its start.
    void play();
    void pause();
    // Shows the frame at a 1-based position of the sequence.
    void setFrame(int index);

    int frame() const { return index_ + 1; }  // 1-based position in the sequence
    int sheetFrame() const;                   // 1-based frame of the sheet shown
    const std::string& sequence() const { return sequences_[current_].name; }
    bool isPlaying() const { return playing_; }

    ListenerId addSpriteListener(SpriteFn fn) { return listeners_.add(std::move(fn)); }
    bool removeSpriteListener(ListenerId id) { return listeners_.remove(id); }

    RectF localBounds() const override { return {0, 0, fw_, fh_}; }
    void draw(Canvas& canvas, const Affine& toPixels, float opacity) override;

private:
    void advance(int64_t now) override;
    void postpone(int64_t ms) override { startTime_ += ms; }
    const SpriteSequence& seq() const { return sequences_[current_]; }
    int length() const;
    int period() const;  // steps per loop
    double frameMs() const;
    int indexAt(int64_t step) const;
    SpritePhase phaseAt(int64_t step) const;
    int64_t totalSteps() const;  // -1 for ever
    void emit(SpritePhase phase);

    Graphics& gfx_;
    ImageSource sheet_;
    float fw_, fh_;
    std::vector<SpriteSequence> sequences_;
    size_t current_ = 0;
    bool playing_ = false, beganPending_ = false;
    int64_t startTime_ = 0;  // clock time of step 0 while playing
    int64_t step_ = 0;       // frame steps taken since the start of the sequence
    int index_ = 0;          // 0-based position in the sequence shown
    ListenerList<SpriteFn> listeners_;
};

}  // namespace engine
