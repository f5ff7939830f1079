#include "game/shell/demo.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/random.h"
#include "engine/audio/audio.h"
#include "engine/runtime.h"
#include "game/data/game_data.h"
#include "game/globals.h"
#include "game/platform.h"
#include "game/play/game_screen.h"
#include "game/screens/category_screen.h"
#include "game/screens/key_focus.h"
#include "game/screens/screen_kit.h"
#include "game/shell/analytics.h"

namespace game::demo {
namespace {

// The hand, in ms and percent. Its moments are for the slowest rise (13 s) and shrink
// with the rise time, so that the fast levels stay winnable.
constexpr int64_t kReactMin = 450, kReactMax = 1200;   // a bubble shows → it is selected
constexpr int64_t kThinkMin = 600, kThinkMax = 1900;   // selected → answered
constexpr double kSlowestRise = 13000;
constexpr int kRightPercent = 88;                      // answers that are right
constexpr int kEscapePercent = 8;                      // bubbles left to escape
constexpr int64_t kMenuPause = 1300;                   // between two taps on the menus
constexpr int64_t kPopupPause = 3000;                  // the end-of-level popup is read

struct Saved {
    engine::Json record;
    std::optional<int> categoryNo, currentCategory, areaNo;
    int levelNo = 0;
    double speedBubble = 0;
    std::vector<bool> levelTable;
};

struct BubbleWatch {
    bool inPlay = false;
    bool leave = false;  // let it escape
    int64_t selectAt = 0;
};

struct State {
    engine::Runtime* rt = nullptr;
    bool running = false;
    bool ending = false;        // on the way home; the record comes back once there
    bool injecting = false;     // the demo's own taps pass the filter
    bool swallowing = false;    // the rest of the touch that ended the demo
    Saved saved;
    int64_t nextAt = 0;
    int category = 1, level = 1;
    bool played = false;        // this round's level is over: back home
    int64_t popupSince = -1;
    int64_t answerAt = 0;
    std::array<BubbleWatch, 3> bubbles{};
};
State& state() {
    static State s;
    return s;
}

int64_t draw(int64_t lo, int64_t hi) { return core::rng().range(lo, hi); }
// A human-like moment between lo and hi, at the pace of the level's rise time.
int64_t moment(int64_t lo, int64_t hi) {
    const double pace = std::clamp(speed_bubble / kSlowestRise, 0.4, 1.0);
    return static_cast<int64_t>(static_cast<double>(draw(lo, hi)) * pace);
}
bool chance(int percent) { return draw(1, 100) <= percent; }

// A touch at the centre of the named object, as a finger would give it.
bool tap(const std::string& name) {
    State& s = state();
    engine::DisplayObject* o = s.rt->findByName(name);
    if (!keyFocus::isShown(o)) return false;
    s.injecting = true;
    s.rt->injectTap(*o, engine::Runtime::TapReach::Anywhere);
    s.injecting = false;
    return true;
}

void play(GameScreen& g, int64_t now) {
    State& s = state();
    const std::string& popup = g.popupKind();
    if (popup == "pause") {
        g.popup().press(0);
        return;
    }
    if (!popup.empty()) {
        if (s.popupSince < 0) s.popupSince = now;
        if (now - s.popupSince < kPopupPause) return;
        // Out of the level: "Quit" to the level chooser where the popup has it, else "Home".
        if (tap("popup_middle") || tap("popup_right")) {
            s.played = true;
            s.popupSince = -1;
            s.nextAt = now + kMenuPause;
        }
        return;
    }
    s.popupSince = -1;
    if (!g.playing()) return;
    const auto inPlay = g.bubblesInPlay();
    for (int b = 1; b <= 3; ++b) {
        BubbleWatch& w = s.bubbles[static_cast<size_t>(b - 1)];
        const bool now_in = std::find(inPlay.begin(), inPlay.end(), b) != inPlay.end();
        if (now_in && !w.inPlay) {  // it has just come into view
            w.leave = chance(kEscapePercent);
            w.selectAt = now + moment(kReactMin, kReactMax);
        }
        w.inPlay = now_in;
    }
    if (!g.selectionActive()) {
        for (int b : inPlay) {  // the lowest first
            const BubbleWatch& w = s.bubbles[static_cast<size_t>(b - 1)];
            if (w.leave || now < w.selectAt) continue;
            g.bubbleClick(b);
            s.answerAt = now + moment(kThinkMin, kThinkMax);
            return;
        }
        return;
    }
    if (now < s.answerAt) return;
    const int right = g.rightSlot(g.selectedBubble());
    int slot = right;
    if (!chance(kRightPercent) && g.slotCount() > 1) {
        slot = static_cast<int>(draw(1, g.slotCount() - 1));
        if (slot >= right) ++slot;
    }
    tap("slot" + std::to_string(slot));
    s.answerAt = now + moment(kThinkMin, kThinkMax);  // a wrong answer: think again
}

void restore();

void step(int64_t now) {
    State& s = state();
    if (!s.rt) return;
    auto& scenes = s.rt->scenes();
    if (s.ending && scenes.currentName() == "home" && !scenes.isFading()) restore();
    if (!s.running) return;
    if (scenes.isFading() || now < s.nextAt) return;
    const std::string& scene = scenes.currentName();
    if (scene == "game") {
        if (auto* g = dynamic_cast<GameScreen*>(scenes.getScene("game"))) play(*g, now);
        return;
    }
    bool acted = false;
    if (scene == "home") {
        s.category = static_cast<int>(draw(1, std::clamp(noOfcategory, 1, kCategoriesPerPage)));
        s.level = static_cast<int>(draw(1, 10));
        s.played = false;
        acted = tap("start");
    } else if (scene == "category") {
        acted = tap(s.played ? "back" : "category" + std::to_string(s.category));
    } else if (scene == "levels") {
        acted = tap(s.played ? "back" : "level" + std::to_string(s.level));
    } else {
        acted = tap("back");
    }
    s.nextAt = now + (acted ? kMenuPause : 200);
}

void unlockAll(engine::Json& record) {
    auto cats = record.find("categories");
    if (cats == record.end() || !cats->is_array()) return;
    for (auto& c : *cats) {
        if (!c.is_object()) continue;
        auto levels = c.find("levels");
        if (levels == c.end() || !levels->is_array()) continue;
        for (auto& l : *levels) l = true;
    }
}

// Once the player is on the home screen: the record and the globals as they were, and
// saving on again. Until then the demo's level may still end under its fade-out (a last
// pop, a popup), and whatever it writes goes to the demo's copy, which is never saved.
void restore() {
    State& s = state();
    s.ending = false;
    gameData = std::move(s.saved.record);
    category_no = s.saved.categoryNo;
    CurrentCategory = s.saved.currentCategory;
    Area_No = s.saved.areaNo;
    level_no = s.saved.levelNo;
    speed_bubble = s.saved.speedBubble;
    levelTable = s.saved.levelTable;
    suspendSaving(false);
    core::print("demo: ended by the player");
}

void end() {
    State& s = state();
    s.running = false;
    s.ending = true;
    gAnalytics::setScreenViewsHeld(false);  // the player's own showings count again
    auto& p = platform();
    if (!muted()) {  // the menu music, as on coming home from a level
        p.audio.pause(natureMusicChannel);
        p.audio.resume(backgroundMusicChannel);
    }
    auto& scenes = s.rt->scenes();
    if (scenes.currentName() != "home") {
        scenes.gotoScene("home", engine::Effect::Fade, 50);
        scenes.removeScene("game");  // nothing of the demo's level goes on under home
    }
}

bool filter(const engine::InputNotice& n) {
    State& s = state();
    if (s.swallowing && !n.key) {
        if (n.phase == engine::TouchPhase::Ended || n.phase == engine::TouchPhase::Cancelled) s.swallowing = false;
        return true;
    }
    if (!s.running || s.injecting) return false;
    if (n.key && !n.down) return false;
    if (!n.key && n.phase != engine::TouchPhase::Began) return false;
    s.swallowing = !n.key;
    end();
    return true;
}

}  // namespace

void start(engine::Runtime& rt) {
    State& s = state();
    s = State{};
    s.rt = &rt;
    s.running = true;
    s.saved = {gameData, category_no, CurrentCategory, Area_No, level_no, speed_bubble, levelTable};
    unlockAll(gameData);
    suspendSaving(true);
    gAnalytics::setScreenViewsHeld(true);
    core::print("demo: playing by itself until a touch or a key");
    rt.addInputFilter(filter);
    rt.addEnterFrame(step);
}

bool running() { return state().running; }

}  // namespace game::demo
