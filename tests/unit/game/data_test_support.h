#pragma once
// Shared set-up of the progress-record and category-list tests: the edition's settings
// the loaders read, a scratch documents folder, and gameData reset around each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>

#include "../engine/io_test_support.h"
#include "engine/io/files.h"
#include "engine/io/json_store.h"
#include "game/globals.h"

namespace game::testing {

using engine::testing::ConsoleCapture;
using engine::testing::TempDir;

// Reads the local days in UTC for the test, whatever the machine's zone.
class InUtc : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

inline const std::string kDataFixtures = std::string(FROTHWELL_FIXTURES) + "/game/data";

class GameDataTest : public ::testing::Test {
protected:
    // Resources come from `resourceRoot`: the data fixtures unless a test picks the
    // shipped resource folder or a scratch one.
    explicit GameDataTest(std::string resourceRoot = kDataFixtures)
        : files(std::move(resourceRoot), docs.path()) {}

    void SetUp() override {
        Package_Name = "com.brightfen.algebra";
        Version_Audio = "res_algebra/Audio_algebra";
        categoryXml = "categories.xml";
        Resource_Folder = "overlay";
        clearCache = false;
        txtScoreTable.clear();
        gameData = engine::Json::object();
    }
    void TearDown() override {
        clearCache = false;
        gameData = engine::Json::object();
    }

    std::string progressPath() const { return docs / "com.brightfen.algebra_gameData.json"; }

    void writeDoc(const std::string& name, const std::string& text) const {
        std::ofstream(docs / name, std::ios::binary) << text;
    }

    std::optional<std::string> read(const std::string& path) const { return files.readFile(path); }

    TempDir docs;
    engine::Files files;
};

}  // namespace game::testing
