/*
 * Lets the player pick, add, rename or remove a player, through two views of one scene: a list of
 * cards and a form for name and avatar. formOpen_ says which of the two is in force, and the taps,
 * typed text, keys and focus targets all go by it. The list is built anew after the form closes or
 * a player is removed, so it is never patched in place. openForm() hides the list and builds the
 * form; confirmForm() stores what was entered and closeForm() returns to a fresh list. Choosing
 * another player goes through playAs(), which loads that player's record before the screen is
 * left.
 */
#include "game/screens/players_screen.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/utf8.h"
#include "engine/io/files.h"
#include "engine/runtime.h"
#include "game/data/player_folder.h"
#include "game/data/players.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/platform.h"
#include "game/screens/screen_kit.h"
#include "game/shell/splash.h"
#include "game/shell/startup.h"

namespace game {
namespace {

constexpr float kTitleSize = 22, kTitleY = 24;
constexpr float kAvatarSide = 56, kCardDx = 112, kFirstRowY = 88, kRowDy = 104, kSingleRowY = 128;
constexpr float kNameSize = 12, kNameDy = 37, kNameWidth = 104;
constexpr float kSmallSide = 26, kSmallDy = 60, kSmallDx = 16;
constexpr float kPickSide = 44, kPickDx = 54, kPickRowY = 78, kPickRowDy = 52;
constexpr float kFieldY = 184, kFieldWidth = 200, kFieldHeight = 28;
constexpr float kFormButtonY = 250, kFormButtonW = 100, kFormButtonH = 50, kFormButtonDx = 70;
constexpr size_t kColumns = 4;
constexpr int kPickColumns = 6;
constexpr int64_t kFadeMs = 200;
const engine::Color kMarkColor{1.f, 0.84f, 0.25f, 1.f};  // the golden ring of the choice in force

std::string numbered(const char* name, size_t n) { return name + std::to_string(n); }

// The radius is half of the side, which makes the square a circle, and the clear fill leaves what
// it surrounds in view. For a 56 avatar the ring is 62 across with a radius of 31. The caller
// places it.
engine::Rect& addRing(engine::Group& parent, const std::string& name, float side) {
    auto& ring = parent.create<engine::Rect>(side + 6, side + 6, engine::Color{0, 0, 0, 0});
    ring.name = name;
    ring.stroke = kMarkColor;
    ring.strokeWidth = 3;
    ring.cornerRadius = (side + 6) / 2;
    return ring;
}

engine::Image& addImageButton(engine::Group& parent, const std::string& name, const std::string& file, float side,
                              float x, float y, std::function<void()> onTap) {
    auto& image = parent.create<engine::Image>(platform().runtime.graphics(), imagePath(file), side, side);
    image.name = name;
    image.x = x, image.y = y;
    image.addTapListener([onTap = std::move(onTap)](engine::TapEvent&) {
        onTap();
        return true;
    });
    return image;
}

// "Really remove %s? ..." with the name in place of %s.
std::string withName(std::string text, const std::string& name) {
    // Only the first %s is replaced, and a text without one comes back unchanged. The name is put
    // in as plain text, so a percent sign in it does no harm.
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
    return text;
}

}  // namespace

// Runs `fn` on the next frame: a press that opens or closes the form has its tap still
// to come, which must not reach what the change puts under the finger.
void PlayersScreen::later(std::function<void()> fn) {
    const engine::Handle<engine::Trackable> owner(view());
    platform().runtime.timers().performWithDelay(1, [fn = std::move(fn)](int) { fn(); }, 1, owner);
}

std::string avatarImage(int avatar) { return "avatar_" + std::to_string(avatar) + ".png"; }

void PlayersScreen::create() {
    // Typed text reaches the name field while the form is open.
    textListener_ = platform().runtime.addTextListener([this](const std::string& text, bool replace) {
        engine::TextField* field = field_.get();
        // Text that arrives while the list is showing is reported as not taken.
        if (!formOpen_ || !field) return false;
        // With replace set, the text is the whole content of the field; otherwise it is a piece
        // typed into what is already there.
        if (replace) field->setText(text);
        else field->type(text);
        return true;
    });
    buildList();
}

// Removes the previous group with everything in it and fills listTargets_ again, so it can be
// called after any change to the players. Handles and rings that pointed into the old list do not
// carry over.
void PlayersScreen::buildList() {
    if (auto* old = list_.get()) old->removeSelf();
    listTargets_.clear();
    auto& list = view().create<engine::Group>();
    list.name = "players_list";
    list_ = list;
    const float mid = static_cast<float>(_W / 2);
    auto& title = addText(list, "players_title", lang->getString("players"), kTitleSize, primaryTextColor, mid, kTitleY);
    addOutline(title);

    const auto& all = players();
    // One place more than there are players, for the add button, until kMaxPlayers is reached;
    // then the button is left out.
    const size_t slots = all.size() + (all.size() < kMaxPlayers ? 1 : 0);
    for (size_t i = 0; i < slots; ++i) {
        // Rows of four, each centred; a single row stands in the middle of the screen.
        const size_t row = i / kColumns, inRow = std::min<size_t>(kColumns, slots - row * kColumns);
        // With five places, the first row has four at 168 and 56 to either side of mid, and the
        // second has one, at mid itself. The rows then stand at y 88 and 192.
        const float x = mid + (static_cast<float>(i % kColumns) - static_cast<float>(inRow - 1) / 2.f) * kCardDx;
        const float y = (slots <= kColumns ? kSingleRowY : kFirstRowY) + static_cast<float>(row) * kRowDy;
        const size_t n = i + 1;
        if (i == all.size()) {  // the next free place holds the add button
            BubbleButtonOptions o;
            o.name = o.id = "add";
            o.file = "level_bubble.png";
            o.text = lang->getString("players_add");
            o.width = o.height = kAvatarSide;
            o.fontSize = 12;
            o.fitWidth = kAvatarSide - 8;
            o.labelColor = toColor(primaryTextColor);
            o.onRelease = [this] {
                // The flags are tested at the press, and openForm() tests them again a frame
                // later, since the screen may have begun to leave or opened the form in between.
                // The 0 stands for a new player.
                if (!leaving_ && !formOpen_) later([this] { openForm(0); });
            };
            engine::Text* label = nullptr;
            auto& add = bubbleButton(list, x, y, std::move(o), &label);
            if (label) addOutline(*label);
            listTargets_.emplace_back(add);
            continue;
        }
        const Player& p = all[i];
        // Handlers keep the player's id and not the place n, which only names the objects: a place
        // can pass to another player when one is removed.
        const int id = p.id;
        if (id == currentPlayer().id) {  // a golden ring round the player playing
            auto& ring = addRing(list, "player_mark", kAvatarSide);
            ring.x = x, ring.y = y;
        }
        auto& avatar = addImageButton(list, numbered("player", n), avatarImage(p.avatar), kAvatarSide, x, y, [this, id] {
            if (!leaving_ && !formOpen_) choose(id);
        });
        listTargets_.emplace_back(avatar);
        auto& name = addText(list, numbered("player", n) + "_label", shownName(p), kNameSize, primaryTextColor, x,
                             y + kNameDy);
        addOutline(name);
        fitWidth(name, kNameWidth);
        auto& rename = addImageButton(list, numbered("rename", n), "rename.png", kSmallSide, x - kSmallDx,
                                      y + kSmallDy, [this, id] {
                                          if (!leaving_ && !formOpen_) later([this, id] { openForm(id); });
                                      });
        listTargets_.emplace_back(rename);
        // The last player stays: there is always someone to play as.
        if (all.size() > 1) {
            auto& remove = addImageButton(list, numbered("remove", n), "remove.png", kSmallSide, x + kSmallDx,
                                          y + kSmallDy, [this, id] {
                                              if (!leaving_ && !formOpen_) askRemove(id);
                                          });
            listTargets_.emplace_back(remove);
        } else {
            // With no remove button beside it, the rename button moves to the middle under the
            // avatar.
            rename.x = x;
        }
    }
    auto& back = addBackButton(list, [this] {
        // leave() tests leaving_ itself, so only the form has to be ruled out here.
        if (!formOpen_) leave();
    });
    listTargets_.emplace_back(back);
}

// Opens the form for the player with this id, or for a new one when it is 0. The form is built
// from nothing each time, so nothing entered earlier and cancelled can show up in it.
void PlayersScreen::openForm(int player) {
    if (formOpen_ || leaving_) return;
    formOpen_ = true;
    formPlayer_ = player;
    const Player* renamed = nullptr;
    for (const Player& p : players())
        if (p.id == player) renamed = &p;
    // A new player gets the first avatar nobody has yet.
    formAvatar_ = renamed ? renamed->avatar : 1;
    if (!renamed) {
        // Counts down so that the last free avatar written is the lowest: with 1 and 2 taken and 3
        // free, it ends on 3. When all are taken, the 1 set above stays.
        for (int a = kAvatarCount; a >= 1; --a) {
            bool taken = false;
            for (const Player& p : players()) taken = taken || p.avatar == a;
            if (!taken) formAvatar_ = a;
        }
    }
    if (auto* list = list_.get()) list->isVisible = false;
    // The object in focus belongs to the list just hidden, so the ring must let go of it.
    keyFocus::focus(nullptr);

    auto& form = view().create<engine::Group>();
    form.name = "players_form";
    form_ = form;
    formTargets_.clear();
    avatars_.clear();
    const float mid = static_cast<float>(_W / 2);
    auto& title = addText(form, "form_title", lang->getString(renamed ? "players_rename" : "players_new"), kTitleSize,
                          primaryTextColor, mid, kTitleY);
    addOutline(title);
    // The ring has no place yet; chooseAvatar() at the end of this method puts it round a pick
    // once the picks exist.
    auto& mark = addRing(form, "avatar_mark", kPickSide);
    avatarMark_ = mark;
    for (int a = 1; a <= kAvatarCount; ++a) {
        const int col = (a - 1) % kPickColumns, row = (a - 1) / kPickColumns;
        // Six columns centred on mid: avatar 1 stands at mid - 135, avatar 6 at mid + 135, and
        // avatar 7 starts the second row at y 78 + 52 = 130.
        const float x = mid + (static_cast<float>(col) - (kPickColumns - 1) / 2.f) * kPickDx;
        const float y = kPickRowY + static_cast<float>(row) * kPickRowDy;
        auto& pick = addImageButton(form, numbered("avatar", static_cast<size_t>(a)), avatarImage(a), kPickSide, x, y,
                                    [this, a] { chooseAvatar(a); });
        avatars_.emplace_back(pick);
        formTargets_.emplace_back(pick);
    }
    auto& caption = addText(form, "name_caption", lang->getString("players_name"), 14, primaryTextColor,
                            mid - kFieldWidth / 2 - 8, kFieldY);
    // Anchored at its right end, so a caption of any length in any language ends 8 short of the
    // field and grows to the left.
    caption.anchorX = 1;
    addOutline(caption);
    engine::TextFieldStyle style;
    style.width = kFieldWidth, style.height = kFieldHeight;
    style.font = fontName;
    style.fontSize = 15;
    style.ink = kContrastInk;
    style.fill = kContrastPlate;
    style.edge = {0.36f, 0.45f, 0.7f, 1};
    style.focusEdge = keyFocus::focusColor();
    auto& field = form.create<engine::TextField>(platform().runtime.graphics(), "name", kMaxNameChars, style);
    field.x = mid, field.y = kFieldY;
    field.setText(renamed ? renamed->name : "");
    field.setFocused(true);
    field_ = field;
    field.box().addTapListener([this](engine::TapEvent&) {
        // A tap on the field asks again where the device types in a box of its own.
        if (auto* f = field_.get()) platform().backend.startTextInput(f->text());
        return true;
    });
    // The targets are added in reading order: avatars, name field, OK, Cancel. The field is
    // reached through its box, which is also what carries the tap listener.
    formTargets_.emplace_back(field.box());

    const auto formButton = [&](const char* name, const char* key, float x, std::function<void()> onRelease) {
        BubbleButtonOptions o;
        o.name = o.id = name;
        o.file = "bubble_win.png";
        o.text = lang->getString(key);
        o.width = kFormButtonW, o.height = kFormButtonH;
        o.fontSize = 14;
        o.fitWidth = kFormButtonW - 16;
        o.labelColor = toColor(primaryTextColor);
        o.onRelease = std::move(onRelease);
        engine::Text* label = nullptr;
        auto& button = bubbleButton(form, x, kFormButtonY, std::move(o), &label);
        if (label) addOutline(*label);
        formTargets_.emplace_back(button);
    };
    // Both actions remove the form, and with it the button whose release is being handled, so they
    // wait for the next frame.
    formButton("ok", "players_ok", mid - kFormButtonDx, [this] { later([this] { confirmForm(); }); });
    formButton("cancel", "players_cancel", mid + kFormButtonDx, [this] { later([this] { closeForm(); }); });
    // Needs avatars_ filled, as it takes the ring's position from the pick.
    chooseAvatar(formAvatar_);
    // Begins with the name already in the field, so that a device with its own typing box starts
    // from the same text.
    platform().backend.startTextInput(field.text());
}

// Remembers the avatar and moves the ring to it. Avatar 0 would turn into a huge index in the
// unsigned cast, fail the size test and leave the ring where it is, as would a number beyond the
// last pick.
void PlayersScreen::chooseAvatar(int avatar) {
    formAvatar_ = avatar;
    auto* mark = avatarMark_.get();
    auto* pick = static_cast<size_t>(avatar - 1) < avatars_.size() ? avatars_[static_cast<size_t>(avatar - 1)].get()
                                                                   : nullptr;
    if (mark && pick) mark->x = pick->x, mark->y = pick->y;
}

void PlayersScreen::closeForm() {
    // Makes a second close harmless, such as when OK and Cancel are both pressed before the next
    // frame.
    if (!formOpen_) return;
    formOpen_ = false;
    platform().backend.stopTextInput();
    if (auto* form = form_.get()) form->removeSelf();
    formTargets_.clear();
    avatars_.clear();
    // The ring may be on a part of the form that has just been removed. It is released before the
    // new list is built.
    keyFocus::focus(nullptr);
    buildList();
}

void PlayersScreen::confirmForm() {
    if (!formOpen_) return;
    auto& p = platform();
    // Read while the form still stands, since closeForm() removes the field.
    const std::string name = field_.get() ? field_.get()->text() : "";
    if (formPlayer_ == 0) addPlayer(p.files, name, formAvatar_, p.backend.unixTimeSeconds());
    else renamePlayer(p.files, formPlayer_, name, formAvatar_);
    // Must come after the change is stored: it rebuilds the list from players(), and would
    // otherwise show the old name and avatar.
    closeForm();
}

void PlayersScreen::askRemove(int player) {
    const Player* who = nullptr;
    for (const Player& p : players())
        if (p.id == player) who = &p;
    if (!who) return;
    // The name is copied for the second question. The pointer into players() must not be kept that
    // long, as the list could change before the alerts are answered.
    const std::string name = shownName(*who);
    auto& rt = platform().runtime;
    const std::vector<std::string> yesNo{lang->getString("yes"), lang->getString("no")};
    rt.showAlert(lang->getString("players_remove"), "\n" + lang->getString("players_remove_ask_1") + "\n", yesNo,
                 [this, player, name, yesNo](int button) {
                     // Any answer other than 1 ends the matter here with nothing removed, and the
                     // same holds for the second question.
                     if (button != 1) return;
                     // The second question names the player, so that the right one goes.
                     platform().runtime.showAlert(
                         lang->getString("players_remove"),
                         "\n" + withName(lang->getString("players_remove_ask_2"), name) + "\n", yesNo,
                         [this, player](int again) {
                             if (again != 1) return;
                             auto& p = platform();
                             // Asked before the removal, while the player is still there to be
                             // compared with the current one.
                             const bool playing = player == currentPlayer().id;
                             // When the removal is refused, the list on screen is still right, so
                             // nothing is rebuilt.
                             if (!removePlayer(p.files, player, p.backend.unixTimeSeconds())) return;
                             // The player playing went: the first one left plays now.
                             if (playing) playAs(players().front().id);
                             // Rebuilding takes away the object the ring may be on, so the focus
                             // is cleared first.
                             keyFocus::focus(nullptr);
                             buildList();
                         });
                 });
}

void PlayersScreen::playAs(int player) {
    // loadRecord() takes no id, so the current player has to be set before it. If that fails, the
    // record, the difficulty and the kept screens are not touched.
    if (!setCurrentPlayer(player)) return;
    loadRecord();
    applyDifficulty();
    // Every screen kept from the last player is made again from this one's record.
    platform().runtime.scenes().removeHidden();
}

void PlayersScreen::choose(int player) {
    // Tapping the player already playing only leaves the screen: no record is loaded and the
    // hidden screens are kept.
    if (player != currentPlayer().id) playAs(player);
    leave();
}

void PlayersScreen::leave() {
    if (leaving_) return;
    leaving_ = true;
    fadeOutThenGo(view(), kFadeMs, "home", 20);
}

void PlayersScreen::show(engine::Phase phase) {
    if (auto* root = globalGroup.get()) root->insert(view());
    if (phase == engine::Phase::Will) {
        // Taps are let through again before the screen fades in, in case leaving_ is still set
        // from an earlier departure.
        leaving_ = false;
        return;
    }
    fadeIn(view(), kFadeMs);
    if (auto* layer = bubble_group.get()) layer->alpha = 1;
}

void PlayersScreen::hide(engine::Phase phase) {
    // The screen removes its own scene once it is hidden, so the next visit starts from create()
    // with the players as they are then.
    if (phase == engine::Phase::Did) platform().runtime.scenes().removeScene("players");
}

void PlayersScreen::destroy() {
    // The listener holds this object's address, so it has to be removed before the screen goes.
    platform().runtime.removeTextListener(textListener_);
    // Covers a screen taken down with the form still open, where closeForm() never ran to end the
    // text input.
    if (formOpen_) platform().backend.stopTextInput();
    formOpen_ = false;
}

void PlayersScreen::dumpState(nlohmann::json& out) const {
    out = playersJson();
    out["current"] = currentPlayer().id;
    if (formOpen_) {
        // The name comes from the live field, so the dump shows what has been typed and not yet
        // confirmed.
        const engine::TextField* field = field_.get();
        out["form"] = {{"mode", formPlayer_ == 0 ? "add" : "rename"},
                       {"player", formPlayer_},
                       {"avatar", formAvatar_},
                       {"name", field ? field->text() : ""}};
    } else {
        out["form"] = nullptr;
    }
    keyFocus::dumpFocus(out);
}

std::vector<engine::DisplayObject*> PlayersScreen::focusTargets() {
    std::vector<engine::DisplayObject*> out;
    // Only the view in force gives targets, so the arrows cannot wander into the hidden list.
    // Handles whose object is gone are passed over.
    for (const auto& h : formOpen_ ? formTargets_ : listTargets_)
        if (auto* o = h.get()) out.push_back(o);
    return out;
}

// With the list showing, no key is taken, and the arrows and Enter work through the router. With
// the form open, the order of the tests matters: typing keys first, for press and release alike,
// then Backspace and Enter on the press alone.
bool PlayersScreen::onKey(const engine::KeyEvent& e) {
    if (!formOpen_) return false;
    // The keys that type reach the field as text: they press nothing here, and no other
    // key handler sees them.
    if (e.keyName == "space" || core::decodeUtf8(e.keyName).size() == 1) return true;
    if (!e.down()) return false;
    if (e.keyName == "backspace") {
        if (auto* field = field_.get()) field->backspace();
        return true;
    }
    // Enter with nothing in the ring gives the name, as the form's OK.
    if ((e.keyName == "return" || e.keyName == "enter" || e.keyName == "keypad enter") &&
        keyFocus::focusedName().empty()) {
        confirmForm();
        return true;
    }
    return false;
}

}  // namespace game
