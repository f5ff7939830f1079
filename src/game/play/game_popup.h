#pragma once
// The play screen's popup: the edition's cloud with a score line, an optional "High
// Score" marker (with a small tortoise beside it for a best set at the relaxed pace), a
// message, two or three bubble buttons below the cloud and, for a won
// level, three balloons around it. Built once with the screen and reused for every kind;
// the screen says what each kind shows and does.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "engine/handle.h"
#include "engine/ui/push_button.h"

namespace game {

struct PopupButton {
    std::string label;
    std::function<void()> action;
};

struct PopupContent {
    std::string title, message;
    bool highScore = false;
    bool relaxedBest = false;  // the new best was set at the relaxed pace
    bool balloons = false;
    PopupButton left, right;
    std::optional<PopupButton> middle;
};

// A popup's group on top of `parent`, named `name`, hidden until it is shown.
engine::Group& addPopupGroup(engine::Group& parent, const std::string& name);
// Brings a popup's group to the front and fades it in over `ms`; fades it out over `ms`,
// hidden once it is clear (with calm motion both last at most its short fade).
void fadeInPopup(engine::Group& group, int64_t ms);
void fadeOutPopup(const engine::Handle<engine::Group>& group, int64_t ms);

class GamePopup {
public:
    // Builds the popup, hidden, on top of `parent`.
    void build(engine::Group& parent);

    // Sets the texts and buttons and fades the popup in over `fadeMs`. Each button acts
    // once: the first tap on any of them disarms all of them before its action runs, so
    // a second tap (on the same or another button) does nothing.
    void show(PopupContent content, int64_t fadeMs);
    // Fades out over `ms` (the buttons stay disarmed).
    void fadeOut(int64_t ms);
    // Hidden at once.
    void hide();

    bool shown() const;
    // Acts as a tap on button `which` (0 left, 1 right, 2 middle) would.
    void press(int which) { tapped(which); }
    // The left, middle and right buttons, for the keyboard's focus.
    std::vector<engine::DisplayObject*> buttons() const { return {left_.get(), middle_.get(), right_.get()}; }
    engine::Group* group() const { return group_.get(); }

private:
    engine::PushButton& makeButton(engine::Group& g, const char* name, engine::Handle<engine::Text>& label);
    void tapped(int which);

    engine::Handle<engine::Group> group_;
    engine::Handle<engine::Text> title_, message_, highScore_;
    engine::Handle<engine::Image> tortoise_;  // right of the marker
    engine::Handle<engine::PushButton> left_, right_, middle_;
    engine::Handle<engine::Text> leftLabel_, rightLabel_, middleLabel_;
    // Large high-contrast text: every text of the popup stands on a light plate.
    void fitPlates();
    void stackLargeTexts();
    engine::Handle<engine::Image> balloons_[3];
    std::function<void()> actions_[3];
    float balloonRest_[3] = {};
};

}  // namespace game
