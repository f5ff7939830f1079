// A text object drawn by the offscreen SDL canvas with the bundled fonts: its outline and
// its shadow keep the text's own lines, also where the text only just fits its wrap width
// (an outline is wider than its glyphs and would otherwise wrap sooner).
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "backends/sdl/sdl_factory.h"
#include "backends/sdl/sdl_fonts.h"
#include "core/console.h"
#include "engine/display/graphics.h"
#include "engine/display/text.h"
#include "engine/io/files.h"
#include "game/shell/fonts.h"
#include "sdl_pixels.h"

namespace {

namespace fs = std::filesystem;

// The rows and columns holding ink (red above half) in a picture.
struct InkBox {
    int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
    bool empty() const { return bottom < 0; }
};

InkBox inkBox(const sdltest::Picture& pic) {
    InkBox box;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            if (pic.at(x, y).r > 128) {
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
            }
    return box;
}

class SdlTextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::setConsoleEcho(false);
        path_ = (fs::temp_directory_path() / ("fw_text_layout_" + std::to_string(getpid()) + ".png")).string();
        // 960 x 640 pixels: two pixels a point, as in the game's default window.
        canvas_ = backends::sdl::createOffscreenCanvas(960, 640);
        gfx_ = std::make_unique<engine::Graphics>(*canvas_);
        gfx_->updateViewport();
        game::registerFonts(*canvas_, engine::Files(FROTHWELL_SOURCE_RES, "/nonexistent/documents"));
    }
    void TearDown() override { fs::remove(path_); }

    // Where one part of the text draws: its glyphs, its outline or its shadow alone,
    // white on black.
    enum class Part { Glyphs, Outline, Shadow };
    InkBox drawn(engine::Text& text, Part part) {
        const engine::Color white{1, 1, 1, 1}, none{0, 0, 0, 0};
        text.fillColor = part == Part::Glyphs ? white : none;
        text.outlineColor = part == Part::Outline ? white : none;
        text.shadowColor = part == Part::Shadow ? white : none;
        canvas_->beginFrame({0, 0, 0, 1});
        // Twenty points in from the corner, so that the outline is not cut.
        text.draw(*canvas_, gfx_->viewport().contentToPixels() * engine::Affine::translate(20, 20), 1);
        EXPECT_TRUE(canvas_->saveFrame(path_, engine::ImageFormat::Png));
        return inkBox(sdltest::Picture(path_));
    }

    std::string path_;
    std::unique_ptr<engine::Canvas> canvas_;
    std::unique_ptr<engine::Graphics> gfx_;
};

TEST_F(SdlTextLayoutTest, OutlineAndShadowHaveTheTextsLines) {
    struct Case {
        const char* text;
        float size, wrap, outline;
    };
    const Case cases[] = {
        {"8 + x = 11", 15, 64, 0.75f},  // a glossary cell: one line that only just fits
        {"x + 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 = 48", 15, 64, 0.75f},  // several lines
        {"x * 9 = 27", 16, 77, 0.8f},   // a rising bubble
        {"8 + x = 11", 15, 64, 2.f},    // a wide outline
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" at ") + std::to_string(c.size));
        engine::Text text(*gfx_, c.text, game::kMarkerFont, c.size, c.wrap, engine::TextAlign::Center);
        text.outlineWidth = c.outline;
        text.shadowOffset = 1;
        const InkBox glyphs = drawn(text, Part::Glyphs);
        const InkBox outline = drawn(text, Part::Outline);
        const InkBox shadow = drawn(text, Part::Shadow);
        ASSERT_FALSE(glyphs.empty());
        ASSERT_FALSE(outline.empty());
        // The outline stands round the glyphs by its width (in pixels, two a point), no
        // further: a line of its own would reach a line's height below the text.
        const int o = std::max(1, static_cast<int>(std::lround(c.outline * 2)));
        EXPECT_NEAR(outline.top, glyphs.top - o, 1);
        EXPECT_NEAR(outline.bottom, glyphs.bottom + o, 1);
        EXPECT_NEAR(outline.left, glyphs.left - o, 1);
        EXPECT_NEAR(outline.right, glyphs.right + o, 1);
        // The shadow is the glyphs moved a point down and to the right.
        EXPECT_NEAR(shadow.top, glyphs.top + 2, 1);
        EXPECT_NEAR(shadow.bottom, glyphs.bottom + 2, 1);
        EXPECT_NEAR(shadow.left, glyphs.left + 2, 1);
        EXPECT_NEAR(shadow.right, glyphs.right + 2, 1);
    }
}

// Without an outline the lines are those SDL_ttf's own wrapping gives, at every width:
// laying them out first changes nothing for a plain text. (Texts with line breaks of
// their own are left out: there SDL_ttf adds an empty line after a line that exactly
// fills the width before the break, and the layout does not.)
TEST(SdlTextLines, PlainTextKeepsTheLinesOfTheFontsOwnWrapping) {
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(FROTHWELL_SOURCE_RES "/fonts/marker-bold.ttf", 30);
    ASSERT_NE(font, nullptr);
    const char* texts[] = {"8 + x = 11", "x + 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 = 48",
                           "Comfort zone? We don't need a comfort zone.", "12345678901234567890", "a  b\tc   d"};
    const SDL_Color white{255, 255, 255, 255};
    for (const char* text : texts) {
        for (int wrap = 30; wrap <= 400; wrap += 7) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(wrap));
            SDL_Surface* theirs = TTF_RenderUTF8_Blended_Wrapped(font, text, white, static_cast<Uint32>(wrap));
            const std::string lines = backends::sdl::layOutLines(font, text, wrap);
            SDL_Surface* ours = TTF_RenderUTF8_Blended_Wrapped(font, lines.c_str(), white, 0);
            ASSERT_NE(theirs, nullptr);
            ASSERT_NE(ours, nullptr);
            EXPECT_EQ(ours->h, theirs->h);
            EXPECT_LE(ours->w, wrap + 1);  // a last glyph may overhang its advance by a pixel
            SDL_FreeSurface(theirs);
            SDL_FreeSurface(ours);
        }
    }
    TTF_CloseFont(font);
}

}  // namespace
