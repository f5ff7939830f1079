// The edition's string table: the app's name in each language of the game.
#include "editions/res_algebra/strings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Gathers the app_name of each language into a plain map and compares the maps whole, so a missing
// language, an extra one and a wrong name all fail.
TEST(EditionStrings, AppNameInEveryLanguage) {
    const std::map<std::string, std::string> want = {
        {"en", "Algebra Frothwell"}, {"es", "Álgebra Frothwell"},  {"pt", "Álgebra Frothwell"},
        {"ru", "Алгебра Frothwell"}, {"ko", "대수학 Frothwell"},      {"zh-CN", "代数 Frothwell"},
        {"zh-TW", "代數 Frothwell"}, {"de", "Algebra Frothwell"}, {"fr", "Algèbre Frothwell"},
        {"it", "Algebra Frothwell"}, {"nl", "Algebra Frothwell"},  {"pl", "Algebra Frothwell"},
        {"tr", "Cebir Frothwell"},   {"uk", "Алгебра Frothwell"},  {"ja", "代数 Frothwell"},
    };
    std::map<std::string, std::string> got;
    for (const auto& [code, texts] : res_algebra::strings()) {
        EXPECT_EQ(texts.size(), 1u) << code;  // the edition holds app_name alone
        // A language without app_name stays out of got, so the comparison below fails for it as
        // well as the size check.
        if (auto it = texts.find("app_name"); it != texts.end()) got[code] = it->second;
    }
    EXPECT_EQ(got, want);
}

}  // namespace
