#include "game/screens/home_screen.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display/text.h"
#include "engine/io/files.h"
#include "engine/io/safe_path.h"
#include "engine/runtime.h"
#include "game/data/game_data.h"
#include "game/data/players.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/platform.h"
#include "game/screens/players_screen.h"
#include "game/screens/screen_kit.h"
#include "game/shell/analytics.h"
#include "game/shell/comfort.h"

namespace game {
namespace {

constexpr float kBubbleSize = 110;   // the three bubble buttons
constexpr float kBubbleGap = 20;     // between two bubbles
constexpr float kCornerSize = 40;    // sound, settings and credits buttons
// The help button, a little smaller, in the top-left corner: small enough to stay clear
// of the bubble drawn at the title's top left, 45 points in from the content's edge.
constexpr float kHelpSize = 36;
constexpr float kTitleHeight = 215;
constexpr float kTitleRestY = 75;    // centre of the title before its bob
constexpr float kBubbleRowY = 222;


// The localised title for languages other than English, when the edition has one.
std::string titleImage() {
    const std::string folder = Resource_Folder + "/images/";
    if (deviceLang != "en") {
        // For a deviceLang of "de" the first choice is home_text_de.png; if the path is refused or
        // there is no such file, home_text.png serves instead.
        if (auto path = engine::safeResourcePath(platform().files, folder + "home_text_" + deviceLang + ".png");
            path && platform().files.exists(*path))
            return *path;
    }
    return platform().files.resourcePath(folder + "home_text.png");
}

}  // namespace

engine::PushButton& HomeScreen::bubbleButton(const char* name, const char* key, float x,
                                             std::function<void()> onRelease, engine::Handle<engine::Text>& label) {
    BubbleButtonOptions opts;
    opts.name = opts.id = name;
    opts.file = "bubble_big.png";
    opts.text = lang->getString(key);
    opts.width = opts.height = kBubbleSize;
    opts.fontSize = 14;
    opts.labelColor = toColor(primaryTextColor);
    opts.onRelease = std::move(onRelease);
    // The label is a text of its own laid over the bubble, turned with it.
    engine::Text* text = nullptr;
    // The game:: prefix is needed: inside the class the member of the same name hides the free
    // function.
    auto& button = game::bubbleButton(view(), x, kBubbleRowY, std::move(opts), &text);
    label = *text;
    return button;
}

void HomeScreen::create() {
    auto& p = platform();
    auto& rt = p.runtime;
    auto& gfx = rt.graphics();
    auto& v = view();

    // 1. The menu music, on channel 1, for the rest of the run.
    p.audio.setVolume(static_cast<float>(mainAudioVolume), 1);
    engine::PlayOptions loop;
    loop.channel = 1;
    loop.loops = -1;
    loop.kind = engine::SoundKind::Music;
    backgroundMusicChannel = p.audio.play(p.audio.loadSound(p.files.resourcePath(mainAudioTrack)), loop);

    // 2, 3. The desktop simulator always starts muted (not saved).
    if (p.simulator) gameData["isMute"] = true;
    if (muted()) p.audio.pause(backgroundMusicChannel);

    // 4. The title.
    auto& title = v.create<engine::Image>(gfx, titleImage(), static_cast<float>(Home_text_width), kTitleHeight);
    title.name = "title";
    title.x = static_cast<float>(_W / 2), title.y = kTitleRestY;
    title_ = title;

    // 5. The corner buttons and the three bubbles.
    const float bottom = cornerBottomY(kCornerSize);
    const float left = cornerLeftX(kCornerSize);
    const float right = cornerRightX(kCornerSize);
    cornerRestY_ = bottom;

    auto& sound = v.create<engine::Group>();
    sound.name = "sound";
    auto& voice = sound.create<engine::Image>(gfx, imagePath("voice.png"), kCornerSize, kCornerSize);
    voice.name = "voice";
    auto& mute = sound.create<engine::Image>(gfx, imagePath("mute.png"), kCornerSize, kCornerSize);
    mute.name = "mute";
    mute.alpha = 0;
    for (engine::Image* face : {&voice, &mute}) {
        face->x = left, face->y = bottom;
        face->addTapListener([this](engine::TapEvent&) {
            if (!leaving_) toggleSound();
            return true;
        });
    }
    voice_ = voice, mute_ = mute;

    auto& settings = v.create<engine::Image>(gfx, imagePath("setting.png"), kCornerSize, kCornerSize);
    settings.name = "settings";
    settings.x = right, settings.y = bottom;
    settings.addTapListener([this](engine::TapEvent&) {
        leaveFor("Settings", 200);
        return true;
    });
    settings_ = settings;

    auto& credits = v.create<engine::Image>(gfx, imagePath("i.png"), kCornerSize, kCornerSize);
    credits.name = "credits";
    credits.x = cornerRightX(kCornerSize, 1, kCornerMargin), credits.y = bottom;
    // Credits are offered in English only; transparent, the button takes no taps.
    if (deviceLang != "en") credits.alpha = 0;
    credits.addTapListener([this](engine::TapEvent&) {
        leaveFor("credit", 200);
        return true;
    });
    credits_ = credits;

    auto& help = v.create<engine::Image>(gfx, imagePath("help.png"), kHelpSize, kHelpSize);
    help.name = "help";
    help.x = cornerLeftX(kHelpSize), help.y = cornerTopY(kHelpSize);
    help.addTapListener([this](engine::TapEvent&) {
        leaveFor("help", 200);
        return true;
    });
    help_ = help;
    showPlayerAvatar();

    const float mid = static_cast<float>(_W / 2), step = kBubbleSize + kBubbleGap;
    start_ = bubbleButton("start", "start", mid - step, [this] {
        if (leaving_) return;
        if (auto* b = start_.get()) b->setEnabled(false);
        leaveFor("category", 500, true);
    }, startLabel_);
    stat_ = bubbleButton("stat", "stat", mid, [this] { leaveFor("stat", 500); }, statLabel_);
    rate_ = bubbleButton("rate", "rate", mid + step, [this] {
        if (!leaving_ && !Ratings_Url.empty()) platform().runtime.openUrl(Ratings_Url);
    }, rateLabel_);

    // 6.
    if (!muted()) p.audio.resume(backgroundMusicChannel);

    // 7. The idle animation, from one second on, for as long as the screen exists.
    const engine::Handle<engine::Trackable> owner(v);
    idleDelay_ = rt.timers().performWithDelay(1000, [this, owner](int) {
        idleTimer_ = platform().runtime.timers().performWithDelay(20, [this](int n) { idleStep(n); }, 0, owner);
    }, 1, owner);
}

void HomeScreen::idleStep(int n) {
    if (comfort.calmMotion) return;  // the title, the bubbles and the corners stand still
    const float s = std::sin(static_cast<float>(n) / 10.f);
    if (auto* t = title_.get()) {
        t->y = kTitleRestY + 10 + 5 * s;
        t->toFront();
    }
    const float turns[] = {5 * s, 5 * s + 2, 5 * s + 5};
    const engine::Handle<engine::PushButton> buttons[] = {start_, stat_, rate_};
    const engine::Handle<engine::Text> labels[] = {startLabel_, statLabel_, rateLabel_};
    for (int i = 0; i < 3; ++i) {
        if (auto* b = buttons[i].get()) b->rotation = turns[i];
        if (auto* l = labels[i].get()) l->rotation = turns[i];
    }
    for (auto* corner : {settings_.get(), credits_.get()})
        if (corner) corner->y = cornerRestY_ + 2 * s;
}

void HomeScreen::showPlayerAvatar() {
    const int avatar = currentPlayer().avatar;
    if (avatar == playerAvatar_ && players_.get()) return;
    if (auto* old = players_.get()) old->removeSelf();
    playerAvatar_ = avatar;
    auto& players = view().create<engine::Image>(platform().runtime.graphics(), imagePath(avatarImage(avatar)),
                                                 kHelpSize, kHelpSize);
    players.name = "players";
    // In the top-right corner, a button's height down from its top: the very corner is
    // the web page's full-screen button. There it is no arrow key's nearest target from
    // the buttons the keys reached before.
    players.x = cornerRightX(kHelpSize), players.y = cornerTopY(kHelpSize) + kHelpSize + kCornerMargin;
    players.addTapListener([this](engine::TapEvent&) {
        leaveFor("players", 200);
        return true;
    });
    players_ = players;
}

void HomeScreen::showSoundFace() {
    const bool m = muted();
    if (auto* f = voice_.get()) f->alpha = m ? 0.f : 1.f;
    if (auto* f = mute_.get()) f->alpha = m ? 1.f : 0.f;
}

// The flag changes before showSoundFace() runs, because that reads it through muted(), and before
// the save, which must store the new value.
void HomeScreen::toggleSound() {
    auto& audio = platform().audio;
    if (!muted()) {
        gameData["isMute"] = true;
        audio.pause(backgroundMusicChannel);
    } else {
        gameData["isMute"] = false;
        audio.resume(backgroundMusicChannel);
    }
    showSoundFace();
    saveGameData();
}

void HomeScreen::leaveFor(const char* scene, int64_t ms, bool reenableStart) {
    if (leaving_) return;
    leaving_ = true;
    fadeOutThenGo(view(), ms, scene, 20, [this, reenableStart] {
        if (reenableStart)
            if (auto* b = start_.get()) b->setEnabled(true);
    });
}

void HomeScreen::show(engine::Phase phase) {
    if (auto* root = globalGroup.get()) root->insert(view());
    if (phase == engine::Phase::Will) {
        leaving_ = false;
        showPlayerAvatar();  // renamed or chosen anew on the player chooser
    }
    if (phase != engine::Phase::Did) return;
    gAnalytics::track("Home");
    platform().audio.pause(natureMusicChannel);
    fadeIn(view(), 500);
    if (auto* layer = bubble_group.get()) layer->alpha = 1;
    showSoundFace();
}

void HomeScreen::dumpState(nlohmann::json& out) const { keyFocus::dumpFocus(out); }

std::vector<engine::DisplayObject*> HomeScreen::focusTargets() {
    return {start_.get(), stat_.get(), rate_.get(), voice_.get(), mute_.get(), credits_.get(), settings_.get(),
            help_.get(), players_.get()};
}

void HomeScreen::destroy() {
    auto& timers = platform().runtime.timers();
    timers.cancel(idleDelay_);
    timers.cancel(idleTimer_);
}

}  // namespace game
