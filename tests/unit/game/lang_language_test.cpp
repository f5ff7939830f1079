// The language object: what the device's language becomes, where each lookup is answered
// from, and switching the language while screens exist.
#include "game/lang/bf_language.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/console.h"
#include "engine/scene/scene_manager.h"
#include "game/globals.h"

namespace {

using game::Language;
using game::LanguageTables;
using game::StringTable;

// The platform matters only to the cases that name one, so the others get "Linux"; the remaining
// DeviceInfo fields keep their defaults.
engine::DeviceInfo device(const std::string& language, const std::string& platform = "Linux") {
    engine::DeviceInfo d;
    d.platform = platform;
    d.language = language;
    return d;
}

// Constructing a Language writes to globals and to the console, so each test starts from an empty
// deviceLang and from a remembered position in the console log.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Echo off keeps the output quiet; the lines are still recorded, which the line counts
        // below rely on.
        core::setConsoleEcho(false);
        // Without this a code left by an earlier test could satisfy a deviceLang check.
        game::deviceLang.clear();
        firstLine_ = core::consoleLineCount();
    }
    // Echo is global, so it is turned on again for the tests that follow.
    void TearDown() override { core::setConsoleEcho(true); }
    std::vector<std::string> linesSinceStart() const { return core::consoleLinesSince(firstLine_); }

private:
    std::size_t firstLine_ = 0;
};

TEST_F(LanguageTest, DetectsTheCodeFromWhatTheDeviceReports) {
    struct Case {
        std::string reported, platform, code;
    };
    // Ordinary codes are cut to their first two letters, so "pt-br" gives "pt" and "fil" gives
    // "fi". The old Hebrew code "iw" becomes "he" in either case. Chinese keeps a region:
    // simplified unless the whole value is one of the traditional ones. An empty report stays
    // empty.
    const std::vector<Case> cases = {
        {"es-ES", "Linux", "es"},
        {"en-gb", "Linux", "en"},
        {"en-US", "Linux", "en"},
        {"pt-br", "Android", "pt"},
        {"fr", "Linux", "fr"},
        {"fil", "Android", "fi"},
        {"iw", "Android", "he"},
        {"IW-IL", "Linux", "he"},
        {"zh-Hans", "Linux", "zh-CN"},
        {"ZH-HANS", "Linux", "zh-CN"},
        {"zh-hans", "Linux", "zh-CN"},
        {"zh_rCN", "Android", "zh-CN"},
        {"zh-Hant", "Linux", "zh-TW"},
        {"zH-hAnT", "Linux", "zh-TW"},
        {"zh_rTW", "Android", "zh-TW"},
        // Only the whole values above name traditional Chinese.
        {"zh-hant-tw", "Linux", "zh-CN"},
        {"zh-hk", "Linux", "zh-CN"},
        {"zh-TW", "Linux", "zh-CN"},
        {"zh", "Linux", "zh-CN"},
        {"", "Linux", ""},
    };
    // A new Language is built for each row, so no row depends on the code the previous one left in
    // the globals.
    for (const Case& c : cases) {
        SCOPED_TRACE("reported '" + c.reported + "' on " + c.platform);
        const std::size_t before = core::consoleLineCount();
        Language language(device(c.reported, c.platform), nullptr);
        EXPECT_EQ(language.currentLanguage(), c.code);
        EXPECT_EQ(game::deviceLang, c.code);
        // Exactly one line per construction, even for an empty code. It is an ASSERT because
        // back() would otherwise look at a line from an earlier row.
        ASSERT_EQ(core::consoleLineCount(), before + 1);
        EXPECT_EQ(core::consoleLines().back(), "language is .. " + c.code);
    }
}

TEST_F(LanguageTest, RecordsTheEditionsResourceFolder) {
    // Emptied first, so the value checked below can only come from the constructor.
    game::Resource_Folder.clear();
    Language language(device("en-US"), nullptr);
    EXPECT_EQ(game::Resource_Folder, "res_algebra");
}

// Small tables that tell every path of a lookup apart.
const StringTable kEdition = {
    {"en", {{"app_name", "edition en app"}, {"motto", "edition en motto"}}},
    {"es", {{"app_name", "edition es app"}}},
};
// The gaps are deliberate inputs: es has no quit, and ru has neither motto nor app_name, so those
// keys must be answered from somewhere else.
const StringTable kCommon = {
    {"en", {{"start", "START"}, {"quit", "Quit"}, {"motto", "common en motto"}, {"app_name", "common en app"}}},
    {"es", {{"start", "EMPEZAR"}, {"motto", "common es motto"}}},
    {"ru", {{"start", "ИГРАТЬ"}, {"quit", "Выйти"}}},
};
const StringTable kCategories = {
    {"en", {{"div", "Division"}, {"add", "Addition"}}},
    {"ko", {{"div", "나눗셈"}}},
};

TEST_F(LanguageTest, LooksTextsUpThroughTheEditionCommonAndEnglishMaps) {
    struct Case {
        std::string language, key, want;
    };
    // Two orders are told apart here. With an edition map for the language: that map, the common
    // map, then common English, so es "motto" skips "edition en motto". Without one, the edition's
    // English is asked before the common map: ru "app_name" comes from edition English, while ru
    // "quit", absent there, comes from the common ru map.
    const std::vector<Case> cases = {
        {"es", "app_name", "edition es app"},    // the edition's own map
        {"es", "motto", "common es motto"},      // a supported language skips the edition's English
        {"es", "start", "EMPEZAR"},
        {"es", "quit", "Quit"},                  // missing in the language: common English
        {"fr", "app_name", "edition en app"},    // unsupported by the edition: its English first
        {"fr", "motto", "edition en motto"},
        {"fr", "quit", "Quit"},
        {"ru", "app_name", "edition en app"},    // the common table has ru, the edition not
        {"ru", "quit", "Выйти"},
        {"es", "no_such_key", ""},
        {"fr", "no_such_key", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + " / " + c.key);
        Language language(device(c.language), nullptr, {&kEdition, &kCommon, &kCategories});
        EXPECT_EQ(language.getString(c.key), c.want);
    }
}

TEST_F(LanguageTest, LooksCategoryNamesUpWithEnglishFallback) {
    struct Case {
        std::string language, key, want;
    };
    // ko has div but not add, so the fallback works per key and not per language; a key missing in
    // English too gives an empty text.
    const std::vector<Case> cases = {
        {"ko", "div", "나눗셈"}, {"ko", "add", "Addition"}, {"fr", "div", "Division"},
        {"ko", "animals", ""},  {"fr", "animals", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + " / " + c.key);
        Language language(device(c.language), nullptr, {&kEdition, &kCommon, &kCategories});
        EXPECT_EQ(language.getCategoryName(c.key), c.want);
    }
}

// The constructor gets no tables here, so the lookups run on the game's real ones and also cover
// the path from a full device code such as "de-AT" to a text.
TEST_F(LanguageTest, TheGamesOwnTablesAnswerInTheDeviceLanguage) {
    struct Case {
        std::string reported, key, want;
        // Rows that leave this out ask getString; a true sends the key to getCategoryName.
        bool category = false;
    };
    const std::vector<Case> cases = {
        {"es-ES", "app_name", "Álgebra Frothwell"},
        {"es-ES", "start", game::BFStrings().at("es").at("start")},
        {"sv-SE", "app_name", "Algebra Frothwell"},  // a language the game does not have
        {"sv-SE", "quit", "Quit"},
        {"iw", "start", "START"},
        {"zh-Hant", "app_name", "代數 Frothwell"},
        {"zh-Hans", "div", "除法", true},
        {"ko-KR", "div", "나눗셈", true},
        {"sv-SE", "div", "Division", true},
        {"fr-CA", "app_name", "Algèbre Frothwell"},
        {"fr-FR", "quit", "Quitter"},
        {"de-AT", "score", "Punkte"},
        {"ja-JP", "div", "わり算", true},
        {"uk-UA", "home", "У меню"},
        {"tr-TR", "app_name", "Cebir Frothwell"},
        {"en-US", "no_such_key", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported + " / " + c.key);
        Language language(device(c.reported), nullptr);
        EXPECT_EQ(c.category ? language.getCategoryName(c.key) : language.getString(c.key), c.want);
    }
    // The es "start" row above takes its expected text from the table itself, so it would also
    // pass if that entry were English; this rules that out.
    EXPECT_NE(game::BFStrings().at("es").at("start"), "START");
}

// Each table pointer may be null; a lookup then gives an empty text instead of reading through it.
TEST_F(LanguageTest, MissingTablesGiveEmptyTexts) {
    Language language(device("es-ES"), nullptr, {nullptr, nullptr, nullptr});
    EXPECT_EQ(language.getString("start"), "");
    EXPECT_EQ(language.getCategoryName("div"), "");
}

TEST_F(LanguageTest, ResetLanguageSwitchesLookupsAndDiscardsHiddenScreens) {
    int discards = 0;
    // The callback counts its calls, which shows that construction does not run it: the count is 1
    // after the first reset.
    Language language(device("es-ES"), [&] { ++discards; }, {&kEdition, &kCommon, &kCategories});

    language.resetLanguage("ru");
    EXPECT_EQ(language.currentLanguage(), "ru");
    EXPECT_EQ(game::deviceLang, "ru");
    EXPECT_EQ(language.getString("start"), "ИГРАТЬ");
    EXPECT_EQ(discards, 1);

    // No code: no current language, so everything comes in English.
    language.resetLanguage();
    // An empty code behaves like a language the edition lacks, which is why app_name comes from
    // the edition's English and not from the common one.
    EXPECT_EQ(language.currentLanguage(), "");
    EXPECT_EQ(game::deviceLang, "");
    EXPECT_EQ(language.getString("start"), "START");
    EXPECT_EQ(language.getString("app_name"), "edition en app");
    EXPECT_EQ(language.getCategoryName("div"), "Division");
    EXPECT_EQ(discards, 2);

    const std::vector<std::string> want = {"language is .. es", "resetting language to \tru",
                                           "resetting language to \t"};
    // Checked before the second Language is built, because that one writes lines of its own.
    EXPECT_EQ(linesSinceStart(), want);

    Language withoutCallback(device("en"), nullptr);
    withoutCallback.resetLanguage("ko");  // nothing to discard, nothing breaks
    EXPECT_EQ(withoutCallback.getString("start"), game::BFStrings().at("ko").at("start"));
}

// A screen that looks its title up when it is built.
class TitledScene : public engine::Scene {
public:
    // The language is held by reference, so create() reads whatever is current when the screen is
    // built, not when it was registered.
    TitledScene(const Language& language, std::vector<std::string>& built) : language_(language), built_(built) {}
    void create() override { built_.push_back(name() + ":" + language_.getString("start")); }

private:
    const Language& language_;
    std::vector<std::string>& built_;
};

TEST_F(LanguageTest, AScreenHiddenAtASwitchIsBuiltAnewInTheNewLanguage) {
    engine::SceneManager scenes;
    // Declared empty because the two need each other: the screen factories read *language and the
    // callback below uses scenes. It must be filled before the first gotoScene.
    std::unique_ptr<Language> language;
    std::vector<std::string> built;
    for (const char* name : {"home", "stat"})
        scenes.registerScene(name, [&] { return std::make_unique<TitledScene>(*language, built); });
    language = std::make_unique<Language>(device("en-US"), [&] { scenes.removeHidden(); },
                                          LanguageTables{&kEdition, &kCommon, &kCategories});

    scenes.gotoScene("home");
    scenes.update(0);
    scenes.gotoScene("stat");
    scenes.update(1);
    language->resetLanguage("ru");  // home is hidden now, stat is showing
    scenes.gotoScene("home");
    scenes.update(2);
    scenes.gotoScene("stat");
    scenes.update(3);

    // Four visits but three builds: home was hidden at the switch and is built again in Russian,
    // while stat is shown again without a second create().
    const std::vector<std::string> want = {"home:START", "stat:START", "home:ИГРАТЬ"};
    EXPECT_EQ(built, want);  // stat stayed as it was: the caller rebuilds the showing screen
}

}  // namespace
