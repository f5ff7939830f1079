/*
 * Builds and fills the popup that closes a review round: a cloud with four lines of text and two
 * buttons below it. build creates the pieces with empty lines and has to come before show, which
 * writes the results, stores the two button actions and fades the group in. A tap goes through
 * tapped, which empties both stored actions before it runs the chosen one, so another tap needs a
 * new show to have any effect.
 */
#include "game/play/review_summary.h"

#include "engine/anim/tween.h"
#include "engine/io/files.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/platform.h"
#include "game/play/game_popup.h"
#include "game/screens/screen_kit.h"
#include "game/shell/comfort.h"

namespace game {
namespace {

// As the play screen's popup: the cloud at the content's centre, the buttons below it.
constexpr float kCloudW = 340, kCloudH = 212, kCloudY = 138;
// The buttons reach up to 276 - 28 = 248, just under the cloud's lower edge at 138 + 106 = 244.
constexpr float kButtonW = 100, kButtonH = 56, kButtonY = 276, kButtonDx = 120;
constexpr float kTitleY = kCloudY - 50, kLearnedY = kCloudY - 14, kAgainY = kCloudY + 12, kNextY = kCloudY + 44;
constexpr float kTextWidth = kCloudW * 0.7f;  // what of the cloud's width a line may take

}  // namespace

// Puts n in place of the first "%d" of the translated text; a translation without one is returned
// as it stands.
std::string countText(const std::string& key, int n) {
    std::string text = lang->getString(key);
    if (const size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(n));
    return text;
}

void ReviewSummary::build(engine::Group& parent) {
    auto& gfx = platform().runtime.graphics();
    auto& g = addPopupGroup(parent, "review_summary");
    group_ = g;
    const float cx = static_cast<float>(_W / 2);
    auto& cloud = g.create<engine::Image>(gfx, platform().files.resourcePath(cloudImage), kCloudW, kCloudH);
    cloud.name = "review_summary_cloud";
    cloud.x = cx, cloud.y = kCloudY;
    // Whether a line gets a contrast plate is settled here, at build time; setText later fits the
    // plate to the words.
    const auto line = [&](const char* name, float size, float y, const ColorTriple& color) {
        engine::Text& t = addText(g, name, "", size, color, cx, y);
        addOutline(t);
        if (comfort.largeText) addContrastPlate(t);
        return engine::Handle<engine::Text>(t);
    };
    title_ = line("review_title", 20, kTitleY, primaryTextColor);
    learned_ = line("review_learned", 17, kLearnedY, primaryTextColor);
    again_ = line("review_again", 17, kAgainY, primaryTextColor);
    next_ = line("review_next", 14, kNextY, primaryTextColor);

    const auto button = [&](const char* name, const char* key, float x, std::function<void()>& action,
                            engine::Text** label) {
        BubbleButtonOptions o;
        o.name = name, o.id = name, o.file = "bubble_win.png";
        o.text = lang->getString(key);
        o.width = kButtonW, o.height = kButtonH;
        o.fitWidth = kButtonW - 24;  // a long translation is drawn smaller, not over the rim
        o.labelColor = toColor(primaryTextColor);
        // The lambda refers to the member onHome_ or onAnother_ itself, not to a copy, because
        // both are still empty now and show fills them later. This object must therefore stay in
        // place for as long as its buttons can be tapped.
        o.onRelease = [this, &action] { tapped(action); };
        return engine::Handle<engine::PushButton>(bubbleButton(g, x, kButtonY, std::move(o), label));
    };
    home_ = button("home", "home", cx - kButtonDx, onHome_, nullptr);
    engine::Text* label = nullptr;
    another_ = button("again", "review_again_button", cx + kButtonDx, onAnother_, &label);
    if (label) anotherLabel_ = *label;
}

void ReviewSummary::setText(engine::Handle<engine::Text>& text, const std::string& value) {
    engine::Text* t = text.get();
    if (!t) return;
    t->setText(value);
    // The text is fitted to the cloud, 340 × 0.7 = 238 units, before the plate is, since the plate
    // takes its size from the finished line. The plate is found by name, such as
    // "review_title_plate".
    fitWidth(*t, kTextWidth);
    if (engine::Group* g = group_.get())
        for (size_t i = 0; i < g->numChildren(); ++i)
            if (auto* plate = dynamic_cast<engine::Rect*>(&g->child(i)); plate && plate->name == t->name + "_plate")
                fitPlate(plate, *t);
}

void ReviewSummary::show(Content content, int64_t fadeMs) {
    engine::Group* g = group_.get();
    if (!g) return;
    setText(title_, lang->getString("review_title"));
    setText(learned_, countText("review_learned", content.learned));
    // At zero the line is blanked, and the one below it moves from 182 to (150 + 182) / 2 = 166.
    setText(again_, content.again > 0 ? countText("review_again", content.again) : std::string());
    // Without a line of items to practise again, the next review's day moves up into its gap.
    if (auto* t = next_.get()) t->y = content.again > 0 ? kNextY : (kAgainY + kNextY) / 2;
    // Below 0 means that no review is to come; 0 and 1 have wordings of their own, so the counted
    // text starts at 2 days.
    setText(next_, content.nextInDays < 0    ? lang->getString("review_next_none")
                   : content.nextInDays == 0 ? lang->getString("review_next_today")
                   : content.nextInDays == 1 ? lang->getString("review_next_tomorrow")
                                             : countText("review_next_days", content.nextInDays));
    // Without anything due, `again` is not there: transparent, it takes no touch either.
    const float againAlpha = content.againShown ? 1.f : 0.f;
    if (auto* b = another_.get()) b->alpha = againAlpha;
    if (auto* t = anotherLabel_.get()) t->alpha = againAlpha;
    onHome_ = std::move(content.home);
    // The action is left empty along with the hidden button, so nothing from an earlier show can
    // run through it.
    onAnother_ = content.againShown ? std::move(content.another) : std::function<void()>();
    fadeInPopup(*g, fadeMs);
}

void ReviewSummary::tapped(std::function<void()>& action) {
    // Moved into a local first, because `action` is one of the two members emptied on the next
    // line. Emptying them before the call also means that actions stored by a show from inside
    // act() are kept.
    std::function<void()> act = std::move(action);
    onHome_ = onAnother_ = nullptr;  // one tap acts: a second does nothing
    if (act) act();
}

void ReviewSummary::fadeOut(int64_t ms) { fadeOutPopup(group_, ms); }

std::vector<engine::DisplayObject*> ReviewSummary::buttons() const {
    std::vector<engine::DisplayObject*> out{home_.get()};
    // Leaves the second button out of the list while show has it transparent.
    if (auto* b = another_.get(); b && b->alpha > 0) out.push_back(b);
    return out;
}

}  // namespace game
