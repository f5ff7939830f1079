/*
 * Tests scripts in two stages: app::parseScript turns text into a list of commands or an error,
 * and app::ScriptDriver runs such a list against a runtime. The parser tests need only strings and
 * compare the parsed fields or the exact error. The driver test builds the headless backend and
 * the services around it, then lets a timer end the app while the script is waiting.
 */
#include "app/script.h"

#include <gtest/gtest.h>

#include <string>

#include "app/driver.h"
#include "backends/headless/headless_backend.h"
#include "engine/audio/audio.h"
#include "engine/io/files.h"
#include "engine/net/http_client.h"
#include "engine/runtime.h"
#include "game/platform.h"
#include "../engine/io_test_support.h"

namespace {

using Kind = app::ScriptCommand::Kind;

TEST(ScriptParser, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
    const auto s = app::parseScript(
        "# a comment\n"
        "wait 100\n"
        "\n"
        "sleep 20   # trailing comment\n"
        "tap start_button\n"
        "tap 240 160.5\n"
        "touch moved 1 2\n"
        "drag 10 20 30 40 250\n"
        "wheel 240 160 -1.5\n"
        "key back\n"
        "key a up\n"
        "suspend\nresume\n"
        "alert 2\n"
        "screenshot out.png\n"
        "dump state.json\n"
        "quit\n");
    ASSERT_EQ(s.error, "");
    // Stops the test on a wrong count, since the checks below index up to 14.
    ASSERT_EQ(s.commands.size(), 15u);
    EXPECT_EQ(s.commands[0].kind, Kind::Wait);
    EXPECT_EQ(s.commands[0].ms, 100);
    EXPECT_EQ(s.commands[0].line, 2);
    EXPECT_EQ(s.commands[1].kind, Kind::Sleep);
    // One word after tap makes it a TapName, two numbers make it a TapPoint.
    EXPECT_EQ(s.commands[2].kind, Kind::TapName);
    EXPECT_EQ(s.commands[2].name, "start_button");
    EXPECT_EQ(s.commands[3].kind, Kind::TapPoint);
    EXPECT_FLOAT_EQ(s.commands[3].y, 160.5f);
    EXPECT_EQ(s.commands[4].phase, engine::TouchPhase::Moved);
    EXPECT_EQ(s.commands[5].kind, Kind::Drag);
    EXPECT_FLOAT_EQ(s.commands[5].y2, 40);
    EXPECT_EQ(s.commands[5].ms, 250);
    EXPECT_EQ(s.commands[6].kind, Kind::Wheel);
    EXPECT_FLOAT_EQ(s.commands[6].notches, -1.5f);
    // keyPhase is 0 when the line names no phase, 1 for down and 2 for up.
    EXPECT_EQ(s.commands[7].keyPhase, 0);
    EXPECT_EQ(s.commands[8].keyPhase, 2);
    EXPECT_EQ(s.commands[11].button, 2);
    EXPECT_EQ(s.commands[13].name, "state.json");
    EXPECT_EQ(s.commands[14].kind, Kind::Quit);
}

TEST(ScriptParser, ReportsTheLineOfTheFirstBadCommand) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"wait 10\nfly away\n", "script line 2: unknown command 'fly'"},
        {"wait ten\n", "script line 1: 'ten' is not a whole number of milliseconds"},
        {"wait -5\n", "script line 1: '-5' is not a whole number of milliseconds"},
        {"wait\n", "script line 1: usage: wait MS"},
        {"touch pressed 1 2\n", "script line 1: unknown touch phase 'pressed'"},
        {"tap 1 2 3\n", "script line 1: usage: tap NAME | tap X Y"},
        {"key\n", "script line 1: usage: key NAME [down|up]"},
        {"alert 0\n", "script line 1: alert N takes a button number from 1"},
        {"\n\nquit now\n", "script line 3: usage: quit"},
        {"drag 1 2 3 4\n", "script line 1: usage: drag X1 Y1 X2 Y2 MS"},
        {"wheel 1 2 up\n", "script line 1: wheel X Y NOTCHES takes three numbers"},
        {"level add\n", "script line 1: usage: level CATEGORY_ID N"},
        {"level add three\n", "script line 1: level CATEGORY_ID N takes a level number"},
        {"orientation sideways\n", "script line 1: usage: orientation portrait|landscape"},
    };
    for (const auto& c : cases) {
        const auto s = app::parseScript(c.text);
        EXPECT_EQ(s.error, c.error) << c.text;
        EXPECT_TRUE(s.commands.empty());
    }
}

// A trailing down or up is the phase; the words before it, one space apart, name the key
// (SDL's names in lower case, some of two words; "up" and "down" are also arrow keys).
TEST(ScriptParser, KeyNamesOfSeveralWordsAndTheTrailingPhase) {
    struct Case {
        const char* line;
        const char* name;
        int phase;
    };
    // A last word is taken as the phase only if a name remains before it. "key up" is therefore
    // the key "up" with phase 0, while "key down up" is the key "down" with phase 2. Runs of
    // spaces shrink to one, as in "keypad 5".
    const Case cases[] = {
        {"key left shift", "left shift", 0},
        {"key left shift down", "left shift", 1},
        {"key  keypad   5  up", "keypad 5", 2},
        {"key keypad enter", "keypad enter", 0},
        {"key up", "up", 0},
        {"key down up", "down", 2},
    };
    for (const auto& c : cases) {
        const auto s = app::parseScript(std::string(c.line) + "\n");
        ASSERT_EQ(s.error, "") << c.line;
        ASSERT_EQ(s.commands.size(), 1u) << c.line;
        EXPECT_EQ(s.commands[0].kind, Kind::Key) << c.line;
        EXPECT_EQ(s.commands[0].name, c.name) << c.line;
        EXPECT_EQ(s.commands[0].keyPhase, c.phase) << c.line;
    }
}

// The second argument is the number given to the first line of the text, for commands and errors
// alike. A caller that passes one line at a time can so keep the numbering of the whole script.
TEST(ScriptParser, LevelCommandAndLinesCountedFromAGivenStart) {
    const auto s = app::parseScript("level mul 7\n", 12);
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_EQ(s.commands[0].kind, Kind::Level);
    EXPECT_EQ(s.commands[0].name, "mul");
    EXPECT_EQ(s.commands[0].level, 7);
    EXPECT_EQ(s.commands[0].line, 12);
    EXPECT_EQ(app::parseScript("fly\n", 5).error, "script line 5: unknown command 'fly'");
}

}  // namespace

// The driver on the app's runtime: an app that ends during a wait ends the wait there,
// instead of the rest being slept out (on a window's real clock, an hour of wait 3600000).
TEST(ScriptDriver, AnAppThatEndsDuringAWaitEndsTheRun) {
    // The order of these declarations matters: later objects are built from earlier ones, and the
    // audio clock captures the backend by reference, so the backend must be destroyed after them.
    engine::testing::TempDir dir;
    headless::HeadlessBackend backend{headless::HeadlessOptions{}};
    engine::Runtime runtime{backend};
    engine::Files files{dir.path(), dir / "documents"};
    engine::Audio audio{backend.audio(), [&backend] { return backend.nowMs(); }};
    engine::HttpClient http;
    game::Platform platform{backend, runtime, files, audio, http, backend.deviceInfo(), "", false, ""};
    // Fires in the middle of the first wait, so the app ends from inside the driver's own run.
    runtime.timers().performWithDelay(1000, [&runtime](int) { runtime.exitApp(); });
    app::ScriptDriver driver(platform, [] { return std::string("{}"); });
    const auto script = app::parseScript("wait 3600000\nwait 5000\n");
    ASSERT_EQ(script.error, "");
    // An app that exits by itself still counts as a successful run.
    EXPECT_EQ(driver.run(script.commands), 0);
    EXPECT_TRUE(runtime.exited());
    // The timer is due after 1000 ms, which leaves room for the frame it fires in. The limit also
    // shows that the second wait was skipped, as it would have added 5000 ms.
    EXPECT_LT(backend.nowMs(), 1100) << "the clock went on to the end of the wait";
}
