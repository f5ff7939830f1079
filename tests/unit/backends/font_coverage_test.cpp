// Every text of the string tables, in every language, drawn with real glyphs: for each
// font family the game registers, the file the canvas picks for a text (through the
// family's fallback chain) must have a glyph for every character of it.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/sdl_canvas.h"
#include "backends/sdl/sdl_factory.h"
#include "backends/sdl/sdl_fonts.h"
#include "core/utf8.h"
#include "core/console.h"
#include "editions/res_algebra/strings.h"
#include "engine/io/files.h"
#include "game/lang/bf_cat_strings.h"
#include "game/lang/bf_strings.h"
#include "game/shell/fonts.h"

namespace {

// Pads to at least four hex digits: 'A' gives U+0041, while U+1F600 keeps its five. The longest
// 32-bit value needs 11 bytes with its terminator, so the buffer holds any input.
std::string codePoint(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

TEST(FontCoverage, EveryStringOfEveryLanguageHasItsGlyphs) {
    core::setConsoleEcho(false);
    std::unique_ptr<engine::Canvas> canvas = backends::sdl::createOffscreenCanvas(16, 16);
    auto* sdl = dynamic_cast<backends::sdl::SdlCanvas*>(canvas.get());
    // The factory returns the general canvas type, and the font library is reached only through
    // the SDL one.
    ASSERT_NE(sdl, nullptr);
    const engine::Files files(FROTHWELL_SOURCE_RES, "/nonexistent/documents");
    // Families must be registered before chooseFile is asked about them below.
    game::registerFonts(*canvas, files);
    backends::sdl::FontLibrary& fonts = sdl->fonts();

    const std::vector<std::pair<const char*, const game::StringTable*>> tables = {
        {"edition", &res_algebra::strings()},
        {"common", &game::BFStrings()},
        {"category", &game::BFCatStrings()},
    };
    std::vector<std::string> missing;
    int checked = 0;
    for (const char* family : {game::kMarkerFont, game::kSystemFont, game::kSystemBoldFont}) {
        for (const auto& [tableName, table] : tables) {
            for (const auto& [code, texts] : *table) {
                for (const auto& [key, text] : texts) {
                    const std::string where = std::string(family) + " " + tableName + " " + code + " " + key;
                    // One file is chosen for the whole text, so a text that mixes scripts needs a
                    // single file with all of its characters.
                    const std::string* file = fonts.chooseFile(family, text);
                    if (!file) {
                        missing.push_back(where + ": no font opens");
                        continue;
                    }
                    TTF_Font* font = fonts.font(*file, 16);
                    ASSERT_NE(font, nullptr) << *file;
                    for (char32_t c : core::decodeUtf8(text)) {
                        if (c < 0x20) continue;  // line breaks and tabs are not drawn
                        // A U+FFFD in the decoded text is reported even if the font can draw it.
                        if (c == 0xFFFD || !TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)))
                            missing.push_back(where + ": " + codePoint(c) + " not in " + *file);
                    }
                    // Counts texts once per family, not characters. Texts for which no file was
                    // chosen are left out.
                    ++checked;
                }
            }
        }
    }
    core::setConsoleEcho(true);
    // More than 840 texts must have been looked at, so empty or shrunken tables cannot pass
    // unnoticed.
    EXPECT_GT(checked, 3 * 7 * 40);
    // Gaps are gathered over all the loops and printed together. The lambda runs only when the
    // check fails.
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string all;
        for (const std::string& m : missing) all += m + "\n";
        return all;
    }();
}

}  // namespace
