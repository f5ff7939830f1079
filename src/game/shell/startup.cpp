#include "game/shell/startup.h"

#include <memory>

#include "engine/io/files.h"
#include "game/data/category_loader.h"
#include "game/data/game_data.h"
#include "game/data/history_store.h"
#include "game/data/review.h"
#include "game/data/players.h"
#include "game/devtools/dev_keys.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/lang/language_choice.h"
#include "game/platform.h"
#include "game/play/ctrans.h"
#include "game/play/game_screen.h"
#include "game/screens/key_focus.h"
#include "game/screens/screens.h"
#include "game/shell/analytics.h"
#include "game/shell/comfort.h"
#include "game/shell/demo.h"
#include "game/shell/fonts.h"
#include "game/shell/splash.h"
#include "game/shell/turn_card.h"

namespace game {
namespace {

// The sound format each platform's decoder plays: Apple's plays AAC (.m4a); Android's
// and the desktop's (whose decoder has no AAC) play Ogg Vorbis.
std::string audioExtensionFor(const std::string& platformName) {
    if (platformName == "iPhone OS" || platformName == "MacOS" || platformName == "tvOS") return ".m4a";
    return ".ogg";
}

bool backPressSeen = false;

}  // namespace

void loadRecord() {
    // 8.
    gameData = engine::Json::object();
    loadGameData();
    applyWordOverlay();
    loadComfort();
    applyChosenLanguage();

    // 9.
    const auto cats = gameData.find("categories");
    noOfcategory = cats != gameData.end() && cats->is_array() ? static_cast<int>(cats->size()) : 0;
}

void startUp(Platform& p) {
    setPlatform(&p);
    auto& rt = p.runtime;
    registerFonts(p.backend.canvas(), p.files);

    // 1. Other apps' music may go on under the game's sounds.
    rt.setAudioMixesWithOthers(true);

    // 2. The language object: the device language is read now, and texts can be looked up.
    static std::unique_ptr<Language> language;
    language = std::make_unique<Language>(p.device, [&rt] { rt.scenes().removeHidden(); });
    lang = language.get();
    if (p.simulator) language->installScreenshotKey(rt);
    // Held upright, the device is asked to be turned, in the game's language.
    installTurnCard(rt);

    // 3. The edition's resource folder.
    Resource_Folder = res_algebra::resourceFolder;

    // 4. The shell's own values; the edition configuration replaces two of them.
    drawableFolder = "drawable/";
    primaryTextColor = {255, 59, 0};
    secondaryTextColor = {255, 59, 0};
    mainAudioVolume = 0.8;
    audioExtention = audioExtensionFor(p.device.platform);

    // 5. Developer flags, on only in the desktop simulator.
    clearCache = p.simulator;
    unlockAlllevelsForTesting = p.simulator;

    // 6. The edition configuration. (A collector given on the command line is chosen over
    // its analytics host by the analytics module itself, which refuses a malformed one now.)
    res_algebra::setConfiguration();
    gAnalytics::checkHost();

    // 7.
    rt.setStatusBarHidden(true);

    // 8, 9. The players of this device, then the first one's progress record, read from
    // its file or made afresh, then the item overlay.
    loadPlayers(p.files);
    loadRecord();

    // 10. Layout, and the root of everything the screens draw.
    _W = rt.contentWidth();
    _H = rt.contentHeight();
    _X = rt.screenOriginX();
    _Y = rt.screenOriginY();
    auto& root = rt.stage().create<engine::Group>();
    root.name = "globalGroup";
    globalGroup = root;

    // 11.
    rt.addKeyListener(onBackButtonClicked);
    // Keyboard play and the focus ring; it takes the keys a screen uses before the
    // developer keys (step 15) see them.
    keyFocus::install(rt);

    // 12.
    max_speed = 10000;
    speed_bubble = 10000;
    speed_screen = 500;
    level_no = 0;
    bubblePopSound.clear();
    bubble_group.reset();

    // 13. The tween groups follow suspensions on their own.
    rt.addLifecycleListener(onSystemEvent);
    attachCtrans(rt);

    registerScreens(rt.scenes());

    // 14.
    rt.timers().performWithDelay(10, [](int) { showSplashScreen(); });

    // 15. The developer keys, in the desktop simulator only.
    if (p.simulator) rt.addKeyListener(devtools::keyIsPressed);

    // The attract mode, when asked for; it waits for the home screen.
    if (p.demo) demo::start(rt);
}

namespace {

// The play screen, when it is the current screen.
GameScreen* shownPlayScreen() {
    auto& scenes = platform().runtime.scenes();
    return dynamic_cast<GameScreen*>(scenes.getScene(scenes.currentName()));
}

}  // namespace

bool onBackButtonClicked(const engine::KeyEvent& e) {
    if (e.keyName != "back") return false;
    if (e.down()) {
        backPressSeen = true;
        return true;
    }
    if (!backPressSeen) return false;
    // A level in play stands still behind the question, and goes on when it is answered No.
    if (GameScreen* play = shownPlayScreen()) play->holdForAlert();
    platform().runtime.showAlert("Frothwell", "\n" + lang->getString("exit") + "\n",
                                 {lang->getString("yes"), lang->getString("no")}, [](int button) {
                                     if (button == 1) platform().runtime.exitApp();
                                     else if (GameScreen* play = shownPlayScreen()) play->releaseAfterAlert();
                                 });
    return true;
}

void onSystemEvent(const engine::LifecycleEvent& e) {
    auto& rt = platform().runtime;
    switch (e.type) {
    case engine::LifecycleType::Start:
    case engine::LifecycleType::Resume:
        rt.setIdleTimer(false);  // keep the device awake
        break;
    case engine::LifecycleType::Suspend:
        gAnalytics::endSession();
        rt.setIdleTimer(true);
        // Answers of a level in play reach the history now: a suspended app may be ended
        // without another save. So do the equations missed, to the review list.
        history::flushAnswers(platform().files);
        review::flushReview(platform().files);
        break;
    case engine::LifecycleType::Exit:
        rt.setIdleTimer(true);
        history::flushAnswers(platform().files);
        review::flushReview(platform().files);
        break;
    }
}

}  // namespace game
