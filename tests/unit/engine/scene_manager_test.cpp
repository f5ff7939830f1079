// Scene changes: handler order, fades, removal and re-entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "engine/display/rect.h"
#include "engine/display/text.h"
#include "runtime_fakes.h"

namespace {

using namespace engine;
using fakes::Harness;

using Log = std::vector<std::string>;

// Logs "name.handler" for every handler call; its view goes into the stage when shown.
class LoggingScene : public Scene {
public:
    // Keeps references to the log and the stage, so both must outlive the calls made to the scene.
    LoggingScene(Log& log, Group& stage, int instance) : log_(log), stage_(stage), instance_(instance) {}
    void create() override {
        say("create");
        view().create<Rect>(10, 10).name = "content";
    }
    void show(Phase p) override {
        say(p == Phase::Will ? "show.will" : "show.did");
        // Done in the Will phase, so the view is in the stage before a fade starts. Inserting a
        // view that is already there moves it to the top.
        if (p == Phase::Will) stage_.insert(view());
        // The hook runs after the entry is logged, so whatever it triggers appears later in the
        // log.
        if (onShow) onShow(p);
    }
    void hide(Phase p) override {
        say(p == Phase::Will ? "hide.will" : "hide.did");
        if (onHide) onHide(p);
    }
    void destroy() override { say("destroy"); }
    int instance() const { return instance_; }
    std::function<void(Phase)> onShow, onHide;

private:
    void say(const std::string& what) { log_.push_back(name() + "." + what); }
    Log& log_;
    Group& stage_;
    int instance_;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* n : {"menu", "game", "help"}) {
            // The factory runs when a scene is first needed, not at registration, so made counts
            // the scenes really built and gives each a new number, starting at 1.
            scenes().registerScene(n, [this] { return std::make_unique<LoggingScene>(log, h.rt.stage(), ++made); });
        }
    }
    SceneManager& scenes() { return h.rt.scenes(); }
    // A name without a live scene gives null, and the cast keeps it null.
    LoggingScene* scene(const std::string& n) { return static_cast<LoggingScene*>(scenes().getScene(n)); }
    // Hands over the log and leaves it empty, so the next expectation sees only what came after.
    Log take() { return std::exchange(log, {}); }

    Harness h;
    Log log;
    int made = 0;
};

TEST_F(SceneTest, AChangeIsAppliedAtTheFramesScenePointInOrder) {
    scenes().gotoScene("menu");
    EXPECT_TRUE(log.empty());  // only requested
    h.step();
    EXPECT_EQ(take(), (Log{"menu.create", "menu.show.will", "menu.show.did"}));
    EXPECT_EQ(scenes().currentName(), "menu");

    scenes().gotoScene("game");
    h.step();
    // The old scene is told it will hide before the new one is even created, and both Did calls
    // come after both Will calls.
    EXPECT_EQ(take(), (Log{"menu.hide.will", "game.create", "game.show.will", "menu.hide.did", "game.show.did"}));
    EXPECT_FALSE(scene("menu")->view().isVisible);
    EXPECT_TRUE(scene("game")->view().isVisible);
    EXPECT_EQ(&h.rt.stage().child(1), &scene("game")->view());  // inserted on top by the game

    scenes().gotoScene("menu");  // already created: no create
    h.step();
    EXPECT_EQ(take(), (Log{"game.hide.will", "menu.show.will", "game.hide.did", "menu.show.did"}));
    // The menu was child 0 while the game was on top; showing it again moved it above.
    EXPECT_EQ(&h.rt.stage().child(1), &scene("menu")->view());
}

TEST_F(SceneTest, AHiddenScenesTextsLetGoOfTheirPixelsAndRenderAgainWhenShown) {
    scenes().gotoScene("menu");
    h.step();
    // The text sits one group below the view, so letting go has to reach deeper than the view's
    // direct children.
    auto& panel = scene("menu")->view().create<Group>();
    panel.create<Text>(h.gfx(), "Start", "font", 20.f);
    h.step();
    const int rendered = h.canvas().textRenders;
    EXPECT_GE(rendered, 1);
    scenes().gotoScene("game");
    // Long enough hidden for the pixels to be released; the count must not rise meanwhile.
    h.run(500);
    EXPECT_EQ(h.canvas().textRenders, rendered) << "not rendered while hidden";
    scenes().gotoScene("menu");
    h.step();
    EXPECT_EQ(h.canvas().textRenders, rendered + 1) << "let go of while hidden, so rendered again";
    // More frames in view must not render the text again: its pixels are kept while it is shown.
    h.run(500);
    EXPECT_EQ(h.canvas().textRenders, rendered + 1);
}

TEST_F(SceneTest, AFadeCrossesOverTheGivenTimeBeforeTheDidEvents) {
    scenes().gotoScene("menu");
    h.step();
    take();
    scenes().gotoScene("game", Effect::Fade, 400);
    // The fade starts in this frame, and these 10 ms are not part of it: the 100 ms that follow
    // are exactly a quarter of 400.
    h.step(10);
    EXPECT_EQ(take(), (Log{"menu.hide.will", "game.create", "game.show.will"}));
    Group& menu = scene("menu")->view();
    Group& game = scene("game")->view();
    // The first half of the fade takes the old view from 1 to 0, the second half the new one from
    // 0 to 1. At 100 ms the old one is at 1 - 100/200 = 0.5; at 300 ms the new one is at (300 -
    // 200)/200 = 0.5.
    h.step(100);  // a quarter through: the old view half faded out
    EXPECT_FLOAT_EQ(menu.alpha, 0.5f);
    EXPECT_FLOAT_EQ(game.alpha, 0);
    h.step(200);  // three quarters: the new one half in
    EXPECT_FLOAT_EQ(menu.alpha, 0);
    EXPECT_FLOAT_EQ(game.alpha, 0.5f);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(scenes().isFading());
    scenes().gotoScene("help");  // waits for the fade
    // Reaches 400 ms: this one frame sends the Did events and then carries out the whole waiting
    // change to help.
    h.step(100);
    EXPECT_EQ(take(), (Log{"menu.hide.did", "game.show.did", "game.hide.will", "help.create", "help.show.will",
                           "game.hide.did", "help.show.did"}));
    // Alpha is back at 1 even on views now hidden; otherwise a scene faded out once would come
    // back transparent.
    EXPECT_FLOAT_EQ(game.alpha, 1);
    EXPECT_FLOAT_EQ(menu.alpha, 1);
    EXPECT_FALSE(menu.isVisible);
}

TEST_F(SceneTest, NewTouchesWaitForTheFadeToEnd) {
    int touches = 0;
    h.rt.addTouchListener([&](TouchEvent&) { return ++touches, true; });
    scenes().gotoScene("menu", Effect::Fade, 200);
    h.step();
    // Falls inside the fade, so the listener must not hear of it.
    h.tap(10, 10);
    h.run(200);
    // By now the 200 ms are over. A total of 2 also shows that the first tap was not delivered
    // when the fade ended.
    h.tap(10, 10);
    EXPECT_EQ(touches, 2);  // the second tap's began and ended
}

TEST_F(SceneTest, ReenteringTheCurrentSceneRebuildsIt) {
    scenes().gotoScene("menu");
    h.step();
    take();
    // Taken before the rebuild; the handle reads null once the old view is destroyed.
    const Handle<Group> oldView(scene("menu")->view());
    scenes().gotoScene("menu", Effect::Fade, 300);
    h.step();
    // All of it happens in a single step although a fade of 300 ms was asked for: the old instance
    // is destroyed before its successor is created, so there are no two views to cross.
    EXPECT_EQ(take(), (Log{"menu.hide.will", "menu.hide.did", "menu.destroy", "menu.create", "menu.show.will",
                           "menu.show.did"}));
    EXPECT_EQ(oldView.get(), nullptr);
    EXPECT_EQ(scene("menu")->instance(), 2);
    EXPECT_EQ(h.rt.stage().numChildren(), 1u);  // only the fresh view
    scenes().reloadCurrent();
    h.step();
    EXPECT_EQ(scene("menu")->instance(), 3);
}

TEST_F(SceneTest, RemovingScenesDestroysThemAndTheirViews) {
    scenes().gotoScene("menu");
    h.step();
    scenes().gotoScene("game");
    h.step();
    scenes().gotoScene("help");
    h.step();
    take();
    const Handle<Group> menuView(scene("menu")->view());
    // A hidden scene goes at once, with no frame needed, and its view leaves the stage with it:
    // three views become two.
    scenes().removeScene("menu");
    EXPECT_EQ(take(), (Log{"menu.destroy"}));
    EXPECT_FALSE(scenes().sceneExists("menu"));
    EXPECT_EQ(menuView.get(), nullptr);
    EXPECT_EQ(h.rt.stage().numChildren(), 2u);  // no dangling child left in the stage

    // Spares help, which is the current scene.
    scenes().removeHidden();
    EXPECT_EQ(take(), (Log{"game.destroy"}));
    EXPECT_TRUE(scenes().sceneExists("help"));

    scenes().removeScene("help");  // the current one: goes once it is hidden
    EXPECT_TRUE(log.empty());
    scenes().gotoScene("menu");
    h.step();
    // The menu is created again because it was removed above. The current scene's removal waits
    // until the whole change is over, after the new scene's show.did.
    EXPECT_EQ(take(), (Log{"help.hide.will", "menu.create", "menu.show.will", "help.hide.did", "menu.show.did",
                           "help.destroy"}));
    EXPECT_FALSE(scenes().sceneExists("help"));
}

TEST_F(SceneTest, AShowHandlerMayRemoveThePreviousSceneAndAskForAnother) {
    // Both scenes are created beforehand, so the change checked below contains no create.
    scenes().gotoScene("menu");
    h.step();
    scenes().gotoScene("game");
    h.step();  // game now exists
    scenes().gotoScene("menu");
    h.step();
    take();
    scene("menu")->onShow = [this](Phase p) {
        if (p == Phase::Did) {
            scenes().removeScene("game");
            scenes().gotoScene("help");
        }
    };
    scenes().gotoScene("game");
    h.step();
    take();
    scenes().gotoScene("menu");
    h.step();
    // The game is destroyed within this change, but nothing of help appears: a scene asked for
    // from a handler waits for the next frame.
    EXPECT_EQ(take(), (Log{"game.hide.will", "menu.show.will", "game.hide.did", "menu.show.did", "game.destroy"}));
    h.step();
    EXPECT_EQ(scenes().currentName(), "help");
}

// A scene being removed is never shown again: asked for while it fades out, it is
// destroyed when the fade ends and made afresh.
TEST_F(SceneTest, ASceneAskedForDuringItsRemovalIsMadeAfresh) {
    for (const bool removedOnHide : {false, true}) {
        SCOPED_TRACE(removedOnHide ? "removed by its own hide handler" : "removed before the change");
        // On the second pass the menu is already current, so this rebuilds it; the take() before
        // the checked part drops those entries.
        scenes().gotoScene("menu");
        h.step();
        scenes().gotoScene("game");
        h.step();
        // Use this pointer only before the fade ends, when the scene it points to is destroyed.
        LoggingScene* old = scene("game");
        if (removedOnHide) {
            old->onHide = [this](Phase p) {
                // Here the removal comes at the very end of the fade, when the request to show the
                // game again is already waiting.
                if (p == Phase::Did) scenes().removeScene("game");
            };
        } else {
            // The game is still current, so it is only marked and lives on until the fade has
            // hidden it.
            scenes().removeScene("game");
        }
        scenes().gotoScene("menu", Effect::Fade, 200);
        h.step();
        take();
        scenes().gotoScene("game");  // during the fade
        h.run(200);
        // One frame more, so the check does not depend on whether the waiting change falls in the
        // fade's last frame or the next.
        h.step();
        // game.destroy must come before game.create, with no game.show.will between them: the old
        // instance does not return.
        EXPECT_EQ(take(), (Log{"game.hide.did", "menu.show.did", "game.destroy", "menu.hide.will", "game.create",
                               "game.show.will", "menu.hide.did", "game.show.did"}));
        ASSERT_NE(scene("game"), nullptr);
        // made holds the number given last, so the game has to be the newest scene built.
        EXPECT_EQ(scene("game")->instance(), made);
        EXPECT_EQ(scenes().currentName(), "game");
        // Hiding the new instance must not destroy it: the earlier removal does not carry over to
        // it.
        scenes().gotoScene("menu");  // and the fresh one stays until it is itself removed
        h.step();
        EXPECT_TRUE(scenes().sceneExists("game"));
        // Leaves no game behind, so the next pass starts with a new instance that has no hide
        // hook.
        scenes().removeScene("game");
        take();
    }
}

TEST_F(SceneTest, UnknownScenesAreIgnored) {
    // Keeps the expected warning out of the test output; the line is still recorded for
    // consoleLines().
    core::setConsoleEcho(false);
    scenes().gotoScene("nowhere");
    h.step();
    // The failed request leaves no current scene, and the name is then empty.
    EXPECT_EQ(scenes().currentName(), "");
    EXPECT_EQ(core::consoleLines().back(), "WARNING: gotoScene: no scene named 'nowhere'");
}

}  // namespace
