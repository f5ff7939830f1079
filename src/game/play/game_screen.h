#pragma once
// The play screen "game": a level of rising equation bubbles and answer panels, built
// afresh for level_no on every entry (it removes itself whenever it is hidden). It
// generates the level's ten items, runs the waves of the level plan, scores pops, takes
// lives for escapes and wrong answers, and ends with the "win" or "lose" popup; the
// pause button leads to the "pause" popup and back.
//
// Every random draw comes from core::rng(). The bubbles rise under ctrans tweens of the
// group "main", which the pause stops and the screen cancels when it goes; whatever
// follows a pop (the move-out, the end of the pop animation), every rise callback and
// the level-start wait carry the attempt (a start or replay of the level) and the wave
// they belong to, and do nothing once another attempt or wave has started. While paused
// (from the tap on the pause button until Resume, or under the exit alert) no answer or
// bubble is taken.
//
// With review_round set when it is made, the screen plays a review round (review_round.h)
// instead: the player's due missed equations as waves, no lives lost and nothing of any
// level's record written, ending with the review_summary popup.
#include <array>
#include <string>
#include <vector>

#include "core/decimal.h"
#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "engine/display/image.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/handle.h"
#include "engine/scene/scene.h"
#include "engine/ui/push_button.h"
#include "game/play/answer_feedback.h"
#include "game/play/ctrans.h"
#include "game/play/level_plan.h"
#include "game/play/review_round.h"
#include "game/play/review_summary.h"
#include "game/play/first_answer_guide.h"
#include "game/play/game_popup.h"
#include "game/play/keyboard_play.h"
#include "game/screens/key_focus.h"

namespace game {

class GameScreen : public engine::Scene, public KeyboardScreen {
public:
    static constexpr float kBubbleSide = 70;  // a frame of bubble_effects.png, a bubble's size

    void create() override;
    void show(engine::Phase phase) override;
    void hide(engine::Phase phase) override;
    void destroy() override;
    void dumpState(nlohmann::json& out) const override;

    // The play loop's entry points.
    void startLevel();
    void startGame();
    void bubbleClick(int bubble);
    void answerClick(int slot);

    // The popup and its button actions.
    void showPopup(const std::string& kind);
    void pauseGame();
    void resumeGame();
    // An alert over the screen (the back key's "Do you want to exit?"): a level in play
    // stands still under it as under the pause popup, and goes on exactly where it stood
    // when the alert is answered without leaving. A popup's own state is left alone.
    void holdForAlert();
    void releaseAfterAlert();
    void replayGame();
    void nextLevel();
    void quitToLevels();
    void goHome();

    // Keyboard play (keyboard_play.h) and the demo's hand read the screen through these.
    std::vector<engine::DisplayObject*> focusTargets() override;
    bool onKey(const engine::KeyEvent& e) override { return keys_.onKey(e); }
    // Whether a wave is being played: a life left, no popup, not paused.
    bool playing() const { return lives_ > 0 && popupKind_.empty() && !paused_; }
    const std::string& popupKind() const { return popupKind_; }
    bool selectionActive() const { return selectionActive_; }
    int selectedBubble() const { return selectedBubble_; }
    // The bubbles that can be selected now (risen into view, neither popped nor
    // escaped), the lowest first. The second form fills `out` in place, so that a
    // caller asking every frame keeps one buffer and allocates nothing.
    std::vector<int> bubblesInPlay() const;
    void bubblesInPlay(std::vector<int>& out) const;
    engine::DisplayObject* bubbleObject(int bubble) const;
    engine::DisplayObject* slotObject(int slot) const;
    int slotCount() const { return static_cast<int>(slots_.size()); }
    // The slot whose label shows exactly `number`, 0 when none does.
    int slotShowing(const core::Decimal& number) const;
    // The slot that answers bubble `bubble` right.
    int rightSlot(int bubble) const;
    GamePopup& popup() { return popup_; }

private:
    struct Bubble {
        engine::Handle<engine::Group> group;
        engine::Handle<engine::Sprite> sprite;
        engine::Handle<engine::Text> text;
        engine::Handle<engine::Rect> plate;  // behind the text, in large high-contrast text
        std::string carried;  // the equation or answer shown, as given (the text may break it in lines)
        bool touchable = true;
        int popWave = 0;     // the wave whose pop the sprite is playing
        int popAttempt = 0;  // and the attempt it belongs to
    };

    // The review round's pieces.
    int bubblesInWave() const { return review_ ? static_cast<int>(reviewWave_.size()) : bubbleCount(); }
    bool nextReviewWave();
    void reviewAnswer(int bubble, bool right);
    int reviewLeft() const;  // bubbles of the round still to be answered
    void showReviewLeft();
    void showSummary();
    bool relaxed() const;  // the rise and its waits at the relaxed pace

    void buildBubble(int i);
    void buildPanels();
    void buildTop();
    void generateItems();
    void popFinished(int bubble);
    void bubbleEscaped(int bubble, int wave);
    void pop(int bubble);
    void loseLife();
    // The bubble a touch at (x, y) that reached bubble `touched` selects.
    int bubbleNearest(float x, float y, int touched) const;
    bool solvedByOtherSlot(int slot, int bubble) const;
    void writeSlots();
    void slidePanels(bool in);
    void fadeTop(float alpha, int64_t delay, int64_t ms);
    void fadeClouds(float alpha, int64_t ms);
    void setHearts(int shown);
    void showBubbles(bool shown);
    void playNatureLoop();
    void playMenuMusic();
    void resetCounters();
    void endAttempt();
    void standStill();
    void goOn();
    int bubbleCount() const { return level_ >= 3 ? 3 : 2; }
    std::string categoryId() const;

    int level_ = 1;
    // State of the play loop.
    int lives_ = plan::kLivesPerLevel;
    int levelScore_ = 0;
    bool levelActive_ = false;
    int waveNo_ = 1, passNo_ = 1, bubblesPerWave_ = 0;
    std::vector<int> itemOrder_, waveItems_, slotItems_;
    std::array<bool, 3> bubbleDone_{};
    std::array<TweenPtr, 3> riseTweens_{};
    std::array<int64_t, 3> riseStartMs_{};  // app clock at which each bubble sets off
    // Notes the answer to `bubble` (slot 0: it escaped) for the player's answer history.
    void noteAnswer(int bubble, int slot, int outcome);
    bool selectionActive_ = false;
    int selectedBubble_ = 0;
    std::array<int, 3> bubbleModes_{1, 1, 1};
    std::string popupKind_;   // "win", "lose", "pause" while one is shown
    int wave_ = 0;            // waves started on this screen, the current one's number
    int attempt_ = 0;         // attempts at the level on this screen: each start, replay or exit counts one
    bool paused_ = false;
    bool heldByAlert_ = false;  // paused by an alert over the screen, not by the pause popup
    bool waveDue_ = false;    // a wave start came while paused; it runs on resume

    bool review_ = false;  // a review round, not a level
    ReviewRound round_;
    std::vector<ReviewRound::Entry> reviewWave_;  // the wave's items, bubble 1 first
    std::array<bool, 3> reviewAnswered_{};       // the bubble's first answer is taken
    engine::Handle<engine::Text> reviewLeft_;    // on the left cloud, in place of the hearts
    ReviewSummary summary_;

    std::array<Bubble, 3> bubbles_;
    engine::Handle<engine::Group> panels_[2];
    std::vector<engine::Handle<engine::PushButton>> slots_;
    std::vector<engine::Handle<engine::Text>> slotLabels_;
    std::vector<engine::Handle<engine::Rect>> slotPlates_;  // in large high-contrast text
    std::vector<std::string> slotTexts_;  // what each slot shows, as given (its label may break it in lines)
    engine::Handle<engine::Image> clouds_[2], hearts_[5], pause_;
    engine::Handle<engine::Text> score_;
    GamePopup popup_;
    KeyboardPlay keys_{*this};
    AnswerFeedback feedback_;
    FirstAnswerGuide guide_{*this};
};

}  // namespace game
