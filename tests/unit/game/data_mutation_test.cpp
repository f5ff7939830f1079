// Damaged inputs never crash the loaders or the screens that read what they load: the
// shipped category list, a saved progress record and an item overlay, each mutated
// thousands of times (bytes flipped, dropped, repeated, cut, and markup or JSON
// tokens spliced in) from a fixed seed. After every load the record is one the screens
// can use, and every accessor the screens call answers without throwing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "data_test_support.h"
#include "engine/io/files.h"
#include "game/data/category_loader.h"
#include "game/data/game_data.h"
#include "game/lang/language_settings.h"

namespace game {
namespace {

using engine::Json;
using testing::ConsoleCapture;
using testing::TempDir;
namespace fs = std::filesystem;

constexpr int kMutationsPerInput = 1500;

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One to four random edits of `text`: what a cut-off write or a damaged disk leaves.
std::string mutate(std::string text, std::mt19937& rng) {
    static const char* const kTokens[] = {"&#", "&#10;", "&#x", "&#99999999;", "&amp;", "&lt;", "<", ">", "\"",
                                          "'", "/>", "</", "<item", "[", "]", "{", "}", ",", ":", "null",
                                          "true", "1e999", "-0", "\\u0000", "\\ud800", "\xff", "\xc3", "\0"};
    const int edits = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(rng);
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0: text[at] = static_cast<char>(text[at] ^ (1 << std::uniform_int_distribution<int>(0, 7)(rng))); break;
        case 1: text.erase(at, std::uniform_int_distribution<size_t>(1, 16)(rng)); break;
        case 2: text.insert(at, text.substr(at, std::uniform_int_distribution<size_t>(1, 64)(rng))); break;
        case 3: text.resize(at); break;
        default: {
            const char* token = kTokens[std::uniform_int_distribution<size_t>(0, std::size(kTokens) - 1)(rng)];
            text.insert(at, *token ? std::string(token) : std::string(1, '\0'));
        }
        }
    }
    return text;
}

// A scratch resource folder, made before the fixture that reads from it.
struct ScratchResources {
    TempDir res;
};

// A well-formed JSON value with one to three nodes replaced by a value of another kind,
// or removed: the damage that decodes cleanly and must still be read safely.
Json reshape(Json value, std::mt19937& rng) {
    const auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    const Json kinds[] = {nullptr, true, false, 0, -1, 7.5, 1e300, "", "x", Json::array(), Json::object(),
                          Json::array({1, "a"}), Json{{"k", 1}}};
    const int edits = std::uniform_int_distribution<int>(1, 3)(rng);
    for (int e = 0; e < edits; ++e) {
        Json* node = &value;
        // Walk down a random path, stopping at random or at a leaf.
        while ((node->is_object() || node->is_array()) && !node->empty() && pick(4) != 0) {
            auto it = node->begin();
            std::advance(it, static_cast<long>(pick(node->size())));
            if (node->is_object() && pick(5) == 0) {
                node->erase(it);
                node = nullptr;
                break;
            }
            node = &*it;
        }
        if (node) *node = kinds[pick(std::size(kinds))];
    }
    return value;
}

class DataMutation : protected ScratchResources, public testing::GameDataTest {
protected:
    DataMutation() : GameDataTest(res.path()) {}

    void SetUp() override {
        GameDataTest::SetUp();
        categoryXml = "res_algebra/Categories_algebra.xml";
        Resource_Folder = "res_algebra";
        fs::create_directories(res / "res_algebra");
    }

    void put(const std::string& rel, const std::string& text) const {
        std::ofstream(res / rel, std::ios::binary | std::ios::trunc) << text;
    }

    // What the screens will do with whatever was loaded.
    static void readLikeTheScreens() {
        ASSERT_TRUE(isGoodRecord(gameData));
        (void)textField(gameData, "difficulty");
        (void)flagField(gameData, "isMute");
        for (int c = 0; c <= 8; ++c) {
            const Json* category = categoryAt(c);
            if (category) {
                for (int n = 0; n <= 11; ++n) {
                    (void)levelUnlocked(*category, n);
                    (void)levelScore(*category, n);
                }
                (void)wordCount(*category);
            }
            for (int n = 0; n <= 11; ++n) {
                (void)languageSettings::getTranslatedWord(c, n);
                (void)languageSettings::getMainWord(c, n);
            }
        }
        (void)engine::encode(gameData);
    }
};

TEST_F(DataMutation, DamagedCategoryListsStillGiveAUsableRecord) {
    const std::string list = readWhole(std::string(FROTHWELL_SOURCE_RES) + "/res_algebra/Categories_algebra.xml");
    ASSERT_FALSE(list.empty());
    std::mt19937 rng(20261223);
    ConsoleCapture console;
    for (int i = 0; i < kMutationsPerInput; ++i) {
        put("res_algebra/Categories_algebra.xml", mutate(list, rng));
        fs::remove_all(docs.path());
        fs::create_directories(docs.path());
        ASSERT_NO_THROW(loadGameData(files)) << "mutation " << i;
        readLikeTheScreens();
    }
}

TEST_F(DataMutation, DamagedProgressFilesAreKeptAsideOrReadAndNeverCrash) {
    put("res_algebra/Categories_algebra.xml",
        readWhole(std::string(FROTHWELL_SOURCE_RES) + "/res_algebra/Categories_algebra.xml"));
    loadGameData(files);
    gameData["categories"][0]["words"] = {{{"mainText", 7}, {"translatedText1", "x + 1 = 8"}, {"es", "siete"}}};
    const std::string saved = engine::encode(gameData);
    std::mt19937 rng(1223);
    ConsoleCapture console;
    for (int i = 0; i < kMutationsPerInput; ++i) {
        fs::remove_all(docs.path());
        fs::create_directories(docs.path());
        const bool structural = i % 2 == 0;
        writeDoc("com.brightfen.algebra_gameData.json",
                 structural ? engine::encode(reshape(*engine::decode(saved), rng)) : mutate(saved, rng));
        ASSERT_NO_THROW(loadGameData(files)) << "mutation " << i;
        readLikeTheScreens();
        ASSERT_TRUE(saveGameData(files)) << "mutation " << i;
    }
}

TEST_F(DataMutation, DamagedOverlaysNeverCrash) {
    put("res_algebra/Categories_algebra.xml",
        readWhole(std::string(FROTHWELL_SOURCE_RES) + "/res_algebra/Categories_algebra.xml"));
    loadGameData(files);
    const Json loaded = gameData;
    const std::string overlay = readWhole(testing::kDataFixtures + "/overlay/wordData_new.json");
    std::mt19937 rng(2312);
    ConsoleCapture console;
    for (int i = 0; i < kMutationsPerInput; ++i) {
        gameData = loaded;
        put("res_algebra/wordData_new.json",
            i % 2 == 0 ? engine::encode(reshape(*engine::decode(overlay), rng)) : mutate(overlay, rng));
        ASSERT_NO_THROW(applyWordOverlay(files)) << "mutation " << i;
        readLikeTheScreens();
    }
}

}  // namespace
}  // namespace game
