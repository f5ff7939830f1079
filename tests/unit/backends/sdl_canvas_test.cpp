// The offscreen SDL canvas: what it draws, saves and renders as text, checked on the
// pixels of the files it writes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/sdl_canvas.h"
#include "backends/sdl/sdl_factory.h"
#include "sdl_pixels.h"
#include "backends/sdl/sdl_fonts.h"

namespace {

namespace fs = std::filesystem;
using backends::sdl::createOffscreenCanvas;
using engine::Color;
using engine::ImageFormat;
using engine::PointF;
using engine::Quad;
using engine::RectF;
using engine::TextStyle;

// The bundled fonts: a Latin face without CJK glyphs, and a CJK face.
const std::string kLatinFont = FROTHWELL_SOURCE_RES "/fonts/fallback.ttf";
const std::string kCjkFont = FROTHWELL_SOURCE_RES "/fonts/cjk.ttc";

using sdltest::near;
using sdltest::Picture;
using sdltest::Rgba;

Quad rect(float x0, float y0, float x1, float y1) { return Quad{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}; }

const Color kBlack{0, 0, 0, 1};
const Rgba kBlackPx{0, 0, 0, 255};

class SdlCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("fw_sdl_canvas_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    // A 16x16 PNG in four colours: red top left, green top right, blue bottom right,
    // white bottom left.
    std::string quadrantImage() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ABGR8888);
        const SDL_Rect parts[4] = {{0, 0, 8, 8}, {8, 0, 8, 8}, {8, 8, 8, 8}, {0, 8, 8, 8}};
        const Uint32 colours[4] = {SDL_MapRGBA(s->format, 255, 0, 0, 255), SDL_MapRGBA(s->format, 0, 255, 0, 255),
                                   SDL_MapRGBA(s->format, 0, 0, 255, 255), SDL_MapRGBA(s->format, 255, 255, 255, 255)};
        for (int i = 0; i < 4; ++i) SDL_FillRect(s, &parts[i], colours[i]);
        const std::string path = file("quadrants.png");
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        return path;
    }

    // A 600x480 opaque PNG, over a megabyte decoded, of a colour that changes from pixel
    // to pixel (so that a shifted copy shows).
    std::string largeImage(const std::string& name) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 600, 480, 32, SDL_PIXELFORMAT_ABGR8888);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                    SDL_MapRGBA(s->format, Uint8(x), Uint8(y), Uint8(x + 2 * y), 255);
        const std::string path = file(name);
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        return path;
    }

    // Saves the canvas's frame and reads it back.
    std::unique_ptr<Picture> frame(engine::Canvas& c, ImageFormat format = ImageFormat::Png) {
        const std::string path = file(format == ImageFormat::Png ? "frame.png" : "frame.jpg");
        EXPECT_TRUE(c.saveFrame(path, format));
        return std::make_unique<Picture>(path);
    }

    fs::path dir_;
};

struct Sample {
    int x, y;
    Rgba want;
};

TEST_F(SdlCanvasTest, FilledQuadsAndLinesLandOnTheRightPixels) {
    struct Case {
        const char* name;
        std::function<void(engine::Canvas&)> draw;
        std::vector<Sample> samples;
    };
    const Quad diamond{{{32, 20}, {44, 32}, {32, 44}, {20, 32}}};
    const std::vector<Case> cases = {
        {"upright opaque",
         [](engine::Canvas& c) { c.fillQuad(rect(8, 8, 24, 24), {1, 0, 0, 1}); },
         {{16, 16, {255, 0, 0, 255}}, {8, 8, {255, 0, 0, 255}}, {4, 4, kBlackPx}, {30, 30, kBlackPx}}},
        {"upright half transparent",
         [](engine::Canvas& c) { c.fillQuad(rect(8, 8, 24, 24), {1, 1, 1, 0.5f}); },
         {{16, 16, {128, 128, 128, 255}}, {30, 16, kBlackPx}}},
        {"diamond covers its inside only",
         [&](engine::Canvas& c) { c.fillQuad(diamond, {0, 1, 0, 1}); },
         {{32, 24, {0, 255, 0, 255}}, {40, 32, {0, 255, 0, 255}}, {23, 23, kBlackPx}, {41, 41, kBlackPx}}},
        // The two triangles of a quad meet on the p0-p2 diagonal (x = 32 here); a seam
        // drawn twice would show as a brighter line.
        {"half transparent diamond has no seam",
         [&](engine::Canvas& c) { c.fillQuad(diamond, {1, 1, 1, 0.5f}); },
         {{32, 26, {128, 128, 128, 255}}, {32, 38, {128, 128, 128, 255}}, {28, 32, {128, 128, 128, 255}}}},
        // Strips a pixel and a bit tall, end to end (a rounded rectangle's rows at some
        // scales): every row they span is covered once, none left out, none twice.
        {"half transparent strips at fractional edges meet exactly",
         [](engine::Canvas& c) {
             for (int i = 0; i < 16; ++i) c.fillQuad(rect(8, 4 + 1.125f * i, 24, 4 + 1.125f * (i + 1)), {1, 1, 1, 0.5f});
         },
         [] {
             std::vector<Sample> rows;
             for (int y = 4; y < 22; ++y) rows.push_back({16, y, {128, 128, 128, 255}});
             return rows;
         }()},
        {"transparent colour draws nothing",
         [](engine::Canvas& c) { c.fillQuad(rect(0, 0, 64, 48), {1, 1, 1, 0}); },
         {{10, 10, kBlackPx}}},
        {"thick horizontal line",
         [](engine::Canvas& c) { c.drawLine({4, 20}, {60, 20}, 4, {0, 0, 1, 1}); },
         {{30, 18, {0, 0, 255, 255}}, {30, 21, {0, 0, 255, 255}}, {30, 15, kBlackPx}, {30, 25, kBlackPx}, {62, 20, kBlackPx}}},
        {"diagonal line",
         [](engine::Canvas& c) { c.drawLine({0, 0}, {48, 48}, 3, {1, 1, 0, 1}); },
         {{24, 24, {255, 255, 0, 255}}, {30, 30, {255, 255, 0, 255}}, {24, 12, kBlackPx}, {12, 24, kBlackPx}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto canvas = createOffscreenCanvas(64, 48);
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->pixelWidth(), 64);
        EXPECT_EQ(canvas->pixelHeight(), 48);
        canvas->beginFrame(kBlack);
        tc.draw(*canvas);
        auto pic = frame(*canvas);
        ASSERT_TRUE(pic->ok());
        ASSERT_EQ(pic->width(), 64);
        ASSERT_EQ(pic->height(), 48);
        for (const Sample& s : tc.samples) {
            SCOPED_TRACE("at " + std::to_string(s.x) + "," + std::to_string(s.y));
            EXPECT_TRUE(near(pic->at(s.x, s.y), s.want, 3));
        }
    }
}

TEST_F(SdlCanvasTest, TexturesDrawUprightFlippedRotatedCroppedAndTinted) {
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    // Quadrant centres of the 32x32 square (16,16)-(48,48): top left, top right,
    // bottom right, bottom left.
    auto corners = [](Rgba tl, Rgba tr, Rgba br, Rgba bl) {
        return std::vector<Sample>{{24, 24, tl}, {40, 24, tr}, {40, 40, br}, {24, 40, bl}, {8, 8, kBlackPx}};
    };
    struct Case {
        const char* name;
        Quad dst;
        RectF src;
        Color tint;
        std::vector<Sample> samples;
    };
    const RectF whole{0, 0, 16, 16};
    const Quad rotated90{{{48, 16}, {48, 48}, {16, 48}, {16, 16}}};  // a quarter turn clockwise
    const std::vector<Case> cases = {
        {"upright, scaled up", rect(16, 16, 48, 48), whole, {1, 1, 1, 1}, corners(red, green, blue, white)},
        {"mirrored left to right", Quad{{{48, 16}, {16, 16}, {16, 48}, {48, 48}}}, whole, {1, 1, 1, 1},
         corners(green, red, white, blue)},
        {"upside down", Quad{{{16, 48}, {48, 48}, {48, 16}, {16, 16}}}, whole, {1, 1, 1, 1},
         corners(white, blue, green, red)},
        {"quarter turn", rotated90, whole, {1, 1, 1, 1}, corners(white, red, green, blue)},
        {"quarter turn, tinted cyan", rotated90, whole, {0, 1, 1, 1},
         corners({0, 255, 255, 255}, kBlackPx, {0, 255, 0, 255}, {0, 0, 255, 255})},
        {"quarter turn, half opacity", rotated90, whole, {1, 1, 1, 0.5f},
         corners({128, 128, 128, 255}, {128, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 128, 255})},
        {"upright, half opacity", rect(16, 16, 48, 48), whole, {1, 1, 1, 0.5f},
         corners({128, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 128, 255}, {128, 128, 128, 255})},
        {"one quadrant cut out", rect(16, 16, 48, 48), RectF{8, 8, 8, 8}, {1, 1, 1, 1},
         corners(blue, blue, blue, blue)},
        {"cut out and turned", rotated90, RectF{0, 0, 8, 16}, {1, 1, 1, 1}, corners(white, red, red, white)},
        {"quarter turn anticlockwise", Quad{{{16, 48}, {16, 16}, {48, 16}, {48, 48}}}, whole, {1, 1, 1, 1},
         corners(green, blue, white, red)},
        {"lower half cut out, turned anticlockwise", Quad{{{16, 48}, {16, 16}, {48, 16}, {48, 48}}},
         RectF{0, 8, 16, 8}, {1, 1, 1, 1}, corners(blue, blue, white, white)},
    };
    const std::string image = quadrantImage();
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto canvas = createOffscreenCanvas(64, 64);
        auto tex = canvas->loadImage(image);
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(tex->width(), 16);
        EXPECT_EQ(tex->height(), 16);
        canvas->beginFrame(kBlack);
        canvas->drawTexture(*tex, tc.src, tc.dst, tc.tint);
        auto pic = frame(*canvas);
        ASSERT_TRUE(pic->ok());
        for (const Sample& s : tc.samples) {
            SCOPED_TRACE("at " + std::to_string(s.x) + "," + std::to_string(s.y));
            EXPECT_TRUE(near(pic->at(s.x, s.y), s.want, 4));
        }
    }
}

TEST_F(SdlCanvasTest, TheClearIsLeftOutOnlyUnderAnOpaqueImageThatCoversEverything) {
    // The quadrant image is opaque; the clear colour is a dark grey. Where the clear must
    // still be done, its grey shows at the canvas's corner or through the image.
    const Rgba grey{64, 64, 64, 255};
    const Quad beyond = rect(-4, -4, 68, 68);
    struct Case {
        const char* name;
        Quad dst;
        float alpha;
        std::optional<engine::RectI> clip;
        bool offscreenFirst;  // an image saved from a group first
        Rgba corner;          // at (0, 0), the red quadrant
    } cases[] = {
        {"covering", beyond, 1, std::nullopt, false, {255, 0, 0, 255}},
        {"covering, half see-through", beyond, 0.5f, std::nullopt, false, {160, 32, 32, 255}},
        {"not covering", rect(2, 2, 62, 62), 1, std::nullopt, false, grey},
        {"covering inside a clip", beyond, 1, engine::RectI{8, 8, 40, 40}, false, grey},
        {"not covering, after an offscreen image", rect(2, 2, 62, 62), 1, std::nullopt, true, grey},
    };
    const std::string image = quadrantImage();
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto canvas = createOffscreenCanvas(64, 64);
        auto tex = canvas->loadImage(image);
        ASSERT_NE(tex, nullptr);
        // The last frame left green everywhere.
        canvas->beginFrame({0, 1, 0, 1});
        canvas->endFrame();
        canvas->beginFrame({0.25f, 0.25f, 0.25f, 1});
        if (tc.offscreenFirst)
            canvas->renderToFile(8, 8, {1, 1, 1, 1}, [&] {}, file("group.png"), ImageFormat::Png);
        canvas->setClip(tc.clip);
        canvas->drawTexture(*tex, RectF{0, 0, 16, 16}, tc.dst, {1, 1, 1, tc.alpha});
        canvas->setClip(std::nullopt);
        auto pic = frame(*canvas);
        EXPECT_TRUE(near(pic->at(0, 0), tc.corner, 2));
        if (tc.clip) {
            EXPECT_TRUE(near(pic->at(20, 20), {255, 0, 0, 255}, 2));
        }
    }
}

TEST_F(SdlCanvasTest, AFrameEqualToTheLastIsNotDrawnAgainAndAnyChangeIsDrawn) {
    // The last frame: the red quarter of the quadrant image over the top left, on black.
    // Each variant changes one thing; the probe pixel shows whether it was drawn.
    struct Frame {
        Color clear = kBlack;
        bool otherImage = false;  // a second texture made from the same file
        RectF src{0, 0, 8, 8};
        Quad dst = rect(0, 0, 32, 32);
        Color tint{1, 1, 1, 1};
        std::optional<engine::RectI> clip = std::nullopt;
    };
    struct Case {
        const char* name;
        Frame frame;
        Rgba probe;  // at (4, 4)
    };
    const Case cases[] = {
        {"the same frame", {}, {255, 0, 0, 255}},
        {"another clear colour", {.clear = {0, 0, 1, 1}, .dst = rect(8, 8, 32, 32)}, {0, 0, 255, 255}},
        {"another texture", {.otherImage = true, .src = {8, 0, 8, 8}}, {0, 255, 0, 255}},
        {"another part of the image", {.src = {8, 8, 8, 8}}, {0, 0, 255, 255}},
        {"moved", {.dst = rect(8, 8, 40, 40)}, kBlackPx},
        {"tinted", {.tint = {0, 1, 1, 1}}, kBlackPx},
        {"clipped", {.clip = engine::RectI{16, 16, 16, 16}}, kBlackPx},
    };
    const std::string image = quadrantImage();
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto owned = createOffscreenCanvas(64, 64);
        auto* canvas = dynamic_cast<backends::sdl::SdlCanvas*>(owned.get());
        ASSERT_NE(canvas, nullptr);
        auto tex = canvas->loadImage(image), other = canvas->loadImage(image);
        auto draw = [&](const Frame& f) {
            canvas->beginFrame(f.clear);
            canvas->setClip(f.clip);
            canvas->drawTexture(f.otherImage ? *other : *tex, f.src, f.dst, f.tint);
            canvas->setClip(std::nullopt);
            canvas->endFrame();
        };
        draw(Frame{});
        draw(Frame{});
        EXPECT_EQ(canvas->presentedFrames(), 1);
        draw(tc.frame);
        EXPECT_EQ(canvas->presentedFrames(), std::string(tc.name) == "the same frame" ? 1 : 2);
        auto pic = frame(*canvas);  // between frames: what the target shows
        EXPECT_TRUE(near(pic->at(4, 4), tc.probe, 2));
        // Pixels lost: drawn again though equal.
        canvas->invalidate();
        draw(tc.frame);
        EXPECT_EQ(canvas->presentedFrames(), std::string(tc.name) == "the same frame" ? 2 : 3);
    }
}

TEST_F(SdlCanvasTest, AnImageScaledToTheSameSizeFrameAfterFrameKeepsItsPixels) {
    // Drawn at one size for several frames (copied from a scaled copy once it is made),
    // then at others, see-through and opaque: every frame shows what the first frame at
    // that size showed. A dot moving elsewhere makes each frame differ from the last.
    const std::string image = quadrantImage();
    for (float alpha : {1.0f, 0.6f}) {
        SCOPED_TRACE("opacity " + std::to_string(alpha));
        auto canvas = createOffscreenCanvas(64, 64);
        auto tex = canvas->loadImage(image);
        ASSERT_NE(tex, nullptr);
        // Scaled down; then two and four times and by odd factors, reaching out of the
        // frame: their scaled copies keep only what is in it.
        for (const Quad& dst : {rect(1.5f, 2.5f, 42.5f, 39.5f), rect(-3, -3, 21, 30), rect(3, 3, 13, 12),
                                rect(-12, -12, 20, 20), rect(-40, -22, 24, 42), rect(-7, -5, 30, 22),
                                rect(-27, -33, 44, 41)}) {
            std::vector<Rgba> first;
            for (int f = 0; f < 6; ++f) {
                canvas->beginFrame({0.2f, 0.3f, 0.4f, 1});
                canvas->drawTexture(*tex, RectF{0, 0, 16, 16}, dst, {1, 1, 1, alpha});
                canvas->fillQuad(rect(60, float(f), 61, float(f) + 1), {1, 1, 1, 1});
                auto pic = frame(*canvas);
                canvas->endFrame();
                for (int y = 0, i = 0; y < 48; ++y)
                    for (int x = 0; x < 48; ++x, ++i) {
                        if (f == 0) {
                            first.push_back(pic->at(x, y));
                        } else if (!near(pic->at(x, y), first[size_t(i)], 0)) {
                            ADD_FAILURE() << "frame " << f << " differs at " << x << "," << y << ": "
                                          << near(pic->at(x, y), first[size_t(i)], 0).message();
                            y = 48;
                            break;
                        }
                    }
            }
        }
    }
}

TEST_F(SdlCanvasTest, AScaledImageMovingOutOfTheFrameShowsWhatAFreshFrameShows) {
    // Twice its size, half out of the frame, then sliding: each frame equals the first
    // frame of a fresh canvas (SDL's own scaling) with the image at the same place.
    const std::string image = quadrantImage();
    auto canvas = createOffscreenCanvas(48, 48);
    auto tex = canvas->loadImage(image);
    ASSERT_NE(tex, nullptr);
    auto draw = [&](engine::Canvas& c, const engine::Texture& t, float x) {
        c.beginFrame({0.2f, 0.3f, 0.4f, 1});
        c.drawTexture(t, RectF{0, 0, 16, 16}, rect(x, -6, x + 32, 26), {1, 1, 1, 1});
        auto pic = frame(c);
        c.endFrame();
        return pic;
    };
    for (int f = 0; f < 10; ++f) {
        const float x = f < 5 ? -14.0f : -14.0f + float(f - 4) * 3;
        auto got = draw(*canvas, *tex, x);
        auto fresh = createOffscreenCanvas(48, 48);
        auto freshTex = fresh->loadImage(image);
        auto want = draw(*fresh, *freshTex, x);
        for (int y = 0; y < 48; ++y)
            for (int px = 0; px < 48; ++px)
                if (!near(got->at(px, y), want->at(px, y), 0)) {
                    ADD_FAILURE() << "frame " << f << " differs at " << px << "," << y;
                    y = px = 48;
                }
    }
}

TEST_F(SdlCanvasTest, ALargeImageReachingOutOfTheFrameKeepsOnlyWhatTheFrameShows) {
    // An opaque picture of over a megabyte (a background larger than the window), drawn
    // frame after frame at its own size or scaled down, reaching out of the frame: every
    // frame equals a fresh canvas's first (SDL's own copy); the file then gets another
    // picture. Drawn where it was, it keeps its pixels; drawn where more of it shows, it
    // reads the file again: what the frame did not show was not kept.
    struct Row {
        const char* what;
        Quad placed;
    };
    for (const Row& row : {Row{"its own size", rect(-150, -110, 450, 370)}, Row{"scaled down", rect(-90, -70, 450, 362)}}) {
        SCOPED_TRACE(row.what);
        const std::string path = largeImage("large.png");
        auto canvas = createOffscreenCanvas(320, 240);
        auto tex = canvas->loadImage(path);
        ASSERT_NE(tex, nullptr);
        auto draw = [&](engine::Canvas& c, const engine::Texture& t, const Quad& at, int f) {
            c.beginFrame(kBlack);
            c.drawTexture(t, RectF{0, 0, 600, 480}, at, {1, 1, 1, 1});
            c.fillQuad(rect(300, float(f), 301, float(f) + 1), {1, 1, 1, 1});  // each frame differs
            auto pic = frame(c);
            c.endFrame();
            return pic;
        };
        auto fresh = createOffscreenCanvas(320, 240);
        auto freshTex = fresh->loadImage(path);
        ASSERT_NE(freshTex, nullptr);
        auto want = draw(*fresh, *freshTex, row.placed, 0);
        for (int f = 0; f < 6; ++f) {
            auto got = draw(*canvas, *tex, row.placed, f);
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 300; ++x)
                    if (!near(got->at(x, y), want->at(x, y), 0)) {
                        ADD_FAILURE() << "frame " << f << " differs at " << x << "," << y;
                        y = 240;
                        break;
                    }
        }
        SDL_Surface* yellow = SDL_CreateRGBSurfaceWithFormat(0, 600, 480, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_FillRect(yellow, nullptr, SDL_MapRGBA(yellow->format, 255, 255, 0, 255));
        ASSERT_EQ(IMG_SavePNG(yellow, path.c_str()), 0);
        SDL_FreeSurface(yellow);
        auto same = draw(*canvas, *tex, row.placed, 1);
        EXPECT_TRUE(near(same->at(10, 10), want->at(10, 10), 0)) << "drawn where it was, from the part it kept";
        auto moved = draw(*canvas, *tex, rect(0, 0, 600, 480), 2);
        EXPECT_TRUE(near(moved->at(10, 10), Rgba{255, 255, 0, 255}, 0)) << "the rest was not kept: the file is read again";
    }
}

TEST_F(SdlCanvasTest, ALargeImageSlidingOutOfTheFrameIsDrawnFromItsTextureAndNotDecodedAgain) {
    // The same size of picture at its own size, sliding out of the frame a few pixels a
    // frame: no part of it is worth keeping, so each frame equals a fresh canvas's and
    // the file is not read again.
    const std::string path = largeImage("sliding.png");
    auto canvas = createOffscreenCanvas(320, 240);
    auto tex = canvas->loadImage(path);
    ASSERT_NE(tex, nullptr);
    auto* sdl = dynamic_cast<backends::sdl::SdlCanvas*>(canvas.get());
    ASSERT_NE(sdl, nullptr);
    const int decoded = sdl->imageDecodes().at(path);
    for (int f = 0; f < 12; ++f) {
        const float x = -150.f - 5.f * float(f);
        auto draw = [&](engine::Canvas& c, const engine::Texture& t) {
            c.beginFrame(kBlack);
            c.drawTexture(t, RectF{0, 0, 600, 480}, rect(x, -100, x + 600, 380), {1, 1, 1, 1});
            auto pic = frame(c);
            c.endFrame();
            return pic;
        };
        auto got = draw(*canvas, *tex);
        auto fresh = createOffscreenCanvas(320, 240);
        auto freshTex = fresh->loadImage(path);
        auto want = draw(*fresh, *freshTex);
        for (int y = 0; y < 240; y += 3)
            for (int px = 0; px < 320; px += 3)
                if (!near(got->at(px, y), want->at(px, y), 0)) {
                    ADD_FAILURE() << "frame " << f << " differs at " << px << "," << y;
                    y = 240;
                    break;
                }
    }
    EXPECT_EQ(sdl->imageDecodes().at(path), decoded);
}

TEST_F(SdlCanvasTest, AnImageLeftUndrawnLetsGoOfItsPixelsAndReadsItsFileAgain) {
    // Two images from files of their own, one drawn every frame and one only now and then
    // (upright, scaled and turned); both files are then given another picture. The one
    // drawn all along keeps what it had; the other let go of its pixels while it was not
    // drawn and shows the file as it is now, at its own size, scaled and turned alike.
    const std::string quadrants = quadrantImage();
    const std::string kept = file("kept.png"), idle = file("idle.png");
    fs::copy_file(quadrants, kept);
    fs::copy_file(quadrants, idle);
    auto canvas = createOffscreenCanvas(64, 32);
    auto always = canvas->loadImage(kept), sometimes = canvas->loadImage(idle);
    ASSERT_NE(always, nullptr);
    ASSERT_NE(sometimes, nullptr);
    const RectF whole{0, 0, 16, 16};
    const Quad tilted{{{40, 2}, {56, 4}, {54, 20}, {38, 18}}};
    auto draw = [&](bool both) {
        canvas->beginFrame(kBlack);
        canvas->drawTexture(*always, whole, rect(0, 0, 16, 16), {1, 1, 1, 1});
        if (both) {
            canvas->drawTexture(*sometimes, whole, rect(16, 0, 32, 16), {1, 1, 1, 1});
            canvas->drawTexture(*sometimes, whole, rect(16, 16, 40, 32), {1, 1, 1, 1});
            canvas->drawTexture(*sometimes, whole, tilted, {1, 1, 1, 1});
        }
    };
    for (int f = 0; f < 5; ++f) draw(true), canvas->endFrame();  // the scaled copy is made
    for (int f = 0; f < 300; ++f) draw(false), canvas->endFrame();
    // Another picture in both files: all yellow.
    SDL_Surface* yellow = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(yellow, nullptr, SDL_MapRGBA(yellow->format, 255, 255, 0, 255));
    for (const std::string& f : {kept, idle}) ASSERT_EQ(IMG_SavePNG(yellow, f.c_str()), 0);
    SDL_FreeSurface(yellow);
    for (int f = 0; f < 5; ++f) {
        draw(true);
        auto pic = frame(*canvas);
        canvas->endFrame();
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_TRUE(near(pic->at(3, 3), Rgba{255, 0, 0, 255}, 0)) << "the image drawn all along keeps its pixels";
        const Rgba yellowPx{255, 255, 0, 255};
        EXPECT_TRUE(near(pic->at(19, 3), yellowPx, 0));
        EXPECT_TRUE(near(pic->at(37, 29), yellowPx, 0));
        EXPECT_TRUE(near(pic->at(47, 11), yellowPx, 2));
    }
}

TEST_F(SdlCanvasTest, AnImageDrawnOneWayOnlyLetsGoOfItsOtherForms) {
    // Drawn upright at its own size and turned for a few frames, then only turned, in
    // frames that are all alike (so not drawn again): the turned form stays in use and
    // keeps its pixels, the upright one is let go and reads the file again when needed.
    const std::string path = file("both.png");
    fs::copy_file(quadrantImage(), path);
    auto canvas = createOffscreenCanvas(48, 24);
    auto tex = canvas->loadImage(path);
    ASSERT_NE(tex, nullptr);
    const RectF whole{0, 0, 16, 16};
    const Quad tilted{{{28, 2}, {44, 4}, {42, 20}, {26, 18}}};
    auto draw = [&](bool upright, Color clear = kBlack) {
        canvas->beginFrame(clear);
        if (upright) canvas->drawTexture(*tex, whole, rect(0, 0, 16, 16), {1, 1, 1, 1});
        canvas->drawTexture(*tex, whole, tilted, {1, 1, 1, 1});
    };
    for (int f = 0; f < 5; ++f) draw(true), canvas->endFrame();
    for (int f = 0; f < 300; ++f) draw(false), canvas->endFrame();
    SDL_Surface* yellow = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(yellow, nullptr, SDL_MapRGBA(yellow->format, 255, 255, 0, 255));
    ASSERT_EQ(IMG_SavePNG(yellow, path.c_str()), 0);
    SDL_FreeSurface(yellow);
    draw(true, {0.1f, 0.1f, 0.1f, 1});  // another clear colour: the whole frame is drawn again
    auto pic = frame(*canvas);
    canvas->endFrame();
    EXPECT_TRUE(near(pic->at(3, 3), Rgba{255, 255, 0, 255}, 0)) << "the upright form was let go and read again";
    EXPECT_TRUE(near(pic->at(31, 7), Rgba{255, 0, 0, 255}, 2)) << "the turned form, in use all along, is kept";
}

TEST_F(SdlCanvasTest, FramesDrawnOnlyWhereTheyChangedEqualFullRedraws) {
    // A scene of every kind of call over an opaque background; each frame moves, turns,
    // scales, tints or removes one part of it. The canvas draws each frame again whole
    // after drawing it in part and counts the frames whose pixels differ.
    auto owned = createOffscreenCanvas(192, 128);
    auto* canvas = dynamic_cast<backends::sdl::SdlCanvas*>(owned.get());
    ASSERT_NE(canvas, nullptr);
    canvas->setCheckRedraw(true);
    auto tex = canvas->loadImage(quadrantImage()), bg = canvas->loadImage(quadrantImage());
    ASSERT_NE(tex, nullptr);
    const RectF whole{0, 0, 16, 16};
    int phase[6] = {};
    for (int f = 0; f < 60; ++f) {
        ++phase[f % 6];  // one part changes a frame
        auto at = [&](int part) { return static_cast<float>(phase[part] % 5); };
        canvas->beginFrame(kBlack);
        canvas->drawTexture(*bg, whole, rect(-2, -2, 194, 130), {1, 1, 1, 1});  // background, scaled
        canvas->drawTexture(*tex, whole, rect(4 + at(0) * 5, 4, 20 + at(0) * 5, 20), {1, 1, 1, 1});  // jumps
        const float a = 0.2f * at(1), c = std::cos(a) * 10, d = std::sin(a) * 10;  // turns
        canvas->drawTexture(*tex, whole, Quad{{{150 - c + d, 20 - d - c}, {150 + c + d, 20 + d - c},
                                               {150 + c - d, 20 + d + c}, {150 - c - d, 20 - d + c}}},
                            {1, 1, 1, 0.8f});
        if (phase[2] % 2) canvas->fillQuad(rect(160, 90, 180, 110), {0, 1, 0, 0.5f});  // comes and goes
        canvas->drawTexture(*tex, RectF{8, 0, 8, 8},
                            Quad{{{100, 40}, {90 + at(3), 40}, {90 + at(3), 60}, {100, 60}}},
                            {1, 0.5f, 1, 1});  // flipped, stretched
        canvas->setClip(engine::RectI{0, 80, 30 + static_cast<int>(at(4)), 30});
        canvas->drawTexture(*tex, whole, rect(2, 86 - at(4), 26, 110 - at(4)), {0.5f, 1, 1, 1});  // clipped
        canvas->setClip(std::nullopt);
        canvas->drawLine({60, 100}, {80 - at(5), 120}, 2, {1, 1, 0, 1});  // a slanted fill
        canvas->endFrame();
    }
    EXPECT_GT(canvas->partialFrames(), 10);
    EXPECT_EQ(canvas->redrawMismatches(), 0);
}

TEST_F(SdlCanvasTest, ATextureTurnedByAnEighthCoversADiamond) {
    auto canvas = createOffscreenCanvas(64, 64);
    auto tex = canvas->loadImage(quadrantImage());
    ASSERT_NE(tex, nullptr);
    // The 16x16 image's red quarter, 16 px wide on screen, turned 45 degrees about (32,32).
    const float h = 11.3137f;  // half the diagonal
    canvas->beginFrame(kBlack);
    canvas->drawTexture(*tex, RectF{0, 0, 8, 8}, Quad{{{32, 32 - h}, {32 + h, 32}, {32, 32 + h}, {32 - h, 32}}},
                        {1, 1, 1, 1});
    auto pic = frame(*canvas);
    EXPECT_TRUE(near(pic->at(32, 32), {255, 0, 0, 255}, 4));
    EXPECT_TRUE(near(pic->at(32, 24), {255, 0, 0, 255}, 4));
    EXPECT_TRUE(near(pic->at(39, 32), {255, 0, 0, 255}, 4));
    // Inside the upright bounding box but outside the diamond.
    EXPECT_TRUE(near(pic->at(23, 23), kBlackPx, 4));
    EXPECT_TRUE(near(pic->at(41, 41), kBlackPx, 4));
}

TEST_F(SdlCanvasTest, ClipLimitsDrawingUntilClearedAndANewFrameDropsIt) {
    auto canvas = createOffscreenCanvas(64, 48);
    canvas->beginFrame(kBlack);
    canvas->setClip(engine::RectI{10, 10, 20, 20});
    canvas->fillQuad(rect(0, 0, 64, 48), {1, 0, 0, 1});
    canvas->setClip(std::nullopt);
    canvas->fillQuad(rect(40, 0, 44, 4), {0, 1, 0, 1});
    {
        auto pic = frame(*canvas);
        EXPECT_TRUE(near(pic->at(15, 15), {255, 0, 0, 255}, 0));
        EXPECT_TRUE(near(pic->at(29, 29), {255, 0, 0, 255}, 0));
        EXPECT_TRUE(near(pic->at(5, 5), kBlackPx, 0));
        EXPECT_TRUE(near(pic->at(31, 31), kBlackPx, 0));
        EXPECT_TRUE(near(pic->at(42, 2), {0, 255, 0, 255}, 0));
    }

    // An empty clip hides everything (SDL alone would take it as "no clip").
    canvas->beginFrame(kBlack);
    canvas->setClip(engine::RectI{5, 5, 0, 0});
    canvas->fillQuad(rect(0, 0, 64, 48), {1, 0, 0, 1});
    canvas->drawLine({0, 20}, {64, 20}, 4, {1, 0, 0, 1});
    {
        auto pic = frame(*canvas);
        EXPECT_TRUE(near(pic->at(5, 5), kBlackPx, 0));
        EXPECT_TRUE(near(pic->at(30, 20), kBlackPx, 0));
    }

    canvas->setClip(engine::RectI{0, 0, 4, 4});
    canvas->beginFrame(kBlack);
    canvas->fillQuad(rect(0, 0, 64, 48), {0, 0, 1, 1});
    auto pic = frame(*canvas);
    EXPECT_TRUE(near(pic->at(30, 30), {0, 0, 255, 255}, 0));
}

TEST_F(SdlCanvasTest, SavesJpegAndReportsAFileItCannotWrite) {
    auto canvas = createOffscreenCanvas(64, 48);
    canvas->beginFrame({0, 0, 1, 1});
    canvas->fillQuad(rect(0, 0, 32, 48), {1, 1, 0, 1});
    auto pic = frame(*canvas, ImageFormat::Jpeg);
    ASSERT_TRUE(pic->ok());
    EXPECT_EQ(pic->width(), 64);
    EXPECT_TRUE(near(pic->at(10, 24), {255, 255, 0, 255}, 12));
    EXPECT_TRUE(near(pic->at(50, 24), {0, 0, 255, 255}, 12));
    std::ifstream head(file("frame.jpg"), std::ios::binary);
    unsigned char magic[2] = {};
    head.read(reinterpret_cast<char*>(magic), 2);
    EXPECT_EQ(magic[0], 0xFF);
    EXPECT_EQ(magic[1], 0xD8);

    EXPECT_FALSE(canvas->saveFrame(file("no/such/folder/frame.png"), ImageFormat::Png));
}

TEST_F(SdlCanvasTest, RenderToFileWritesItsOwnSizeAndLeavesTheFrameAlone) {
    auto canvas = createOffscreenCanvas(64, 48);
    canvas->beginFrame({0, 0, 1, 1});
    canvas->setClip(engine::RectI{0, 0, 32, 48});
    const std::string out = file("group.png");
    bool drew = false;
    // Bigger than the canvas: what lies past the screen is kept.
    ASSERT_TRUE(canvas->renderToFile(
        100, 80, Color{0, 0, 0, 0},
        [&] {
            drew = true;
            canvas->fillQuad(rect(0, 0, 100, 80), {1, 0, 0, 0.5f});
            canvas->fillQuad(rect(80, 60, 100, 80), {0, 1, 0, 1});
        },
        out, ImageFormat::Png));
    EXPECT_TRUE(drew);
    {
        Picture pic(out);
        ASSERT_TRUE(pic.ok());
        EXPECT_EQ(pic.width(), 100);
        EXPECT_EQ(pic.height(), 80);
        // Half transparent red on a transparent background keeps its colour.
        EXPECT_TRUE(near(pic.at(40, 40), {255, 0, 0, 128}, 3));
        EXPECT_TRUE(near(pic.at(90, 70), {0, 255, 0, 255}, 0));
    }

    // Back on the frame, with its clip again.
    canvas->fillQuad(rect(0, 0, 64, 48), {1, 1, 1, 1});
    auto pic = frame(*canvas);
    EXPECT_TRUE(near(pic->at(10, 10), {255, 255, 255, 255}, 0));
    EXPECT_TRUE(near(pic->at(50, 10), {0, 0, 255, 255}, 0));
    EXPECT_TRUE(near(pic->at(50, 40), {0, 0, 255, 255}, 0));

    // Half transparent red over a half transparent blue background: alpha 0.75, and
    // red and blue in the ratio 0.5 : 0.25.
    const std::string layered = file("layered.png");
    ASSERT_TRUE(canvas->renderToFile(
        8, 8, Color{0, 0, 1, 0.5f}, [&] { canvas->fillQuad(rect(0, 0, 8, 8), {1, 0, 0, 0.5f}); }, layered,
        ImageFormat::Png));
    Picture over(layered);
    EXPECT_TRUE(near(over.at(4, 4), {170, 0, 85, 191}, 3));
}

TEST_F(SdlCanvasTest, LoadImageGivesNothingForAMissingOrBrokenFile) {
    auto canvas = createOffscreenCanvas(16, 16);
    EXPECT_EQ(canvas->loadImage(file("missing.png")), nullptr);
    std::ofstream(file("broken.png")) << "not an image at all";
    EXPECT_EQ(canvas->loadImage(file("broken.png")), nullptr);
}

TEST_F(SdlCanvasTest, TexturesMayOutliveTheirCanvas) {
    auto canvas = createOffscreenCanvas(16, 16);
    canvas->registerFontFamily("sans", {kLatinFont});
    engine::TexturePtr image = canvas->loadImage(quadrantImage());
    engine::TexturePtr text = canvas->renderText("Hi", TextStyle{"sans", 12}).glyphs;
    ASSERT_NE(image, nullptr);
    ASSERT_NE(text, nullptr);
    canvas.reset();
    EXPECT_EQ(image->width(), 16);
    image.reset();
    text.reset();
}

TEST_F(SdlCanvasTest, TheOffscreenCanvasNeedsAPositiveSize) {
    EXPECT_EQ(createOffscreenCanvas(0, 10), nullptr);
    EXPECT_EQ(createOffscreenCanvas(10, -1), nullptr);
}

// ---- text ----

// Bright pixels of a texture drawn white on black, and where they are.
struct Ink {
    int count = 0;
    int minX = 1 << 30, maxX = -1;
};

Ink inkIn(const Picture& pic, int y0, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < pic.width(); ++x)
            if (pic.at(x, y).r > 128) {
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
            }
    return ink;
}

class SdlTextTest : public SdlCanvasTest {
protected:
    void SetUp() override {
        SdlCanvasTest::SetUp();
        canvas_ = createOffscreenCanvas(400, 300);
        canvas_->registerFontFamily("sans", {kLatinFont});
        canvas_->registerFontFamily("mixed", {kLatinFont, kCjkFont});
        canvas_->registerFontFamily("cjk", {kCjkFont});
    }
    engine::TexturePtr text(std::string_view s, float px, const std::string& family = "sans", int wrap = 0,
                            engine::TextAlign align = engine::TextAlign::Left) {
        TextStyle style;
        style.family = family;
        style.pixelSize = px;
        style.wrapPixels = wrap;
        style.align = align;
        return canvas_->renderText(s, style).glyphs;
    }
    // Draws the texture white on black at the top left and reads the frame back.
    std::unique_ptr<Picture> drawn(const engine::Texture& t) {
        canvas_->beginFrame(kBlack);
        const float w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
        canvas_->drawTexture(t, RectF{0, 0, w, h}, rect(0, 0, w, h), {1, 1, 1, 1});
        return frame(*canvas_);
    }
    std::unique_ptr<engine::Canvas> canvas_;
};

TEST_F(SdlTextTest, TextIsWhiteInkOnTransparentAtThePixelSizeAskedFor) {
    auto small = text("Frothwell", 16);
    auto big = text("Frothwell", 32);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    // The font is opened at the pixel size (not at points on some DPI): a line is a
    // little taller than the size, and twice the size is twice as wide.
    EXPECT_GE(big->height(), 32);
    EXPECT_LE(big->height(), 44);
    const double ratio = double(big->width()) / small->width();
    EXPECT_GT(ratio, 1.8);
    EXPECT_LT(ratio, 2.2);

    auto pic = drawn(*big);
    const Ink ink = inkIn(*pic, 0, big->height());
    EXPECT_GT(ink.count, 100);
    Rgba brightest{0, 0, 0, 0};
    for (int y = 0; y < big->height(); ++y)
        for (int x = 0; x < big->width(); ++x)
            if (pic->at(x, y).r > brightest.r) brightest = pic->at(x, y);
    EXPECT_TRUE(near(brightest, {255, 255, 255, 255}, 2));
    EXPECT_TRUE(near(pic->at(big->width() + 5, 5), kBlackPx, 0));
}

TEST_F(SdlTextTest, LineBreaksAndWrapWidthMakeLines) {
    auto one = text("Ab", 20);
    auto two = text("Ab\nAb", 20);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NEAR(double(two->height()) / one->height(), 2.0, 0.25);

    const std::string sentence = "the quick brown fox jumps over the lazy dog";
    auto unwrapped = text(sentence, 20);
    auto wrapped = text(sentence, 20, "sans", 120);
    ASSERT_NE(unwrapped, nullptr);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(unwrapped->height(), one->height());  // no wrap width: a single line
    EXPECT_GT(unwrapped->width(), 120);
    EXPECT_LE(wrapped->width(), 120);
    EXPECT_GE(wrapped->height(), 3 * one->height());
}

TEST_F(SdlTextTest, AlignmentPlacesShortLinesLeftCentreOrRight) {
    // The second, shorter line shows the alignment; each render sets it afresh on the
    // shared font.
    int start[3];
    const engine::TextAlign aligns[3] = {engine::TextAlign::Left, engine::TextAlign::Center, engine::TextAlign::Right};
    for (int i = 0; i < 3; ++i) {
        auto t = text("WWWWWW\nii", 24, "sans", 0, aligns[i]);
        ASSERT_NE(t, nullptr);
        auto pic = drawn(*t);
        const Ink second = inkIn(*pic, t->height() / 2 + 2, t->height());
        ASSERT_GT(second.count, 0);
        start[i] = second.minX;
    }
    EXPECT_LT(start[0], start[1] - 20);
    EXPECT_LT(start[1], start[2] - 20);
}

TEST_F(SdlTextTest, NothingForEmptyTextOrAnUnknownFamily) {
    EXPECT_EQ(text("", 20), nullptr);
    EXPECT_EQ(text("hello", 20, "no such family"), nullptr);
    canvas_->registerFontFamily("gone", {file("missing.ttf")});
    EXPECT_EQ(text("hello", 20, "gone"), nullptr);
}

TEST_F(SdlTextTest, ACharacterTheFirstFontLacksIsDrawnWithTheNextOne) {
    auto mixed = text("代数", 30, "mixed");
    auto cjkOnly = text("代数", 30, "cjk");
    ASSERT_NE(mixed, nullptr);
    ASSERT_NE(cjkOnly, nullptr);
    EXPECT_EQ(mixed->width(), cjkOnly->width());
    EXPECT_EQ(mixed->height(), cjkOnly->height());
    auto pic = drawn(*mixed);
    EXPECT_GT(inkIn(*pic, 0, mixed->height()).count, 100);
}

TEST(SdlFontLibrary, PicksTheFirstFileThatHasEveryCharacter) {
    const std::string missing = "/nonexistent/font.ttf";
    struct Case {
        std::vector<std::string> files;
        std::string text;
        const std::string* want;  // nullptr: no file
    };
    const std::vector<Case> cases = {
        {{kLatinFont, kCjkFont}, "Hello", &kLatinFont},
        {{kLatinFont, kCjkFont}, "Hello\n\tthere\r\n", &kLatinFont},  // control characters need no glyph
        {{kLatinFont, kCjkFont}, "代", &kCjkFont},
        {{kLatinFont, kCjkFont}, "x = 代 + 1", &kCjkFont},
        {{kLatinFont}, "代", &kLatinFont},                      // none has all: the last
        {{missing, kLatinFont}, "Hi", &kLatinFont},             // a missing file is skipped
        {{kLatinFont, missing}, "代", &kLatinFont},             // ... also as the last resort
        {{missing}, "Hi", nullptr},
    };
    backends::sdl::FontLibrary fonts;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i) + ": " + cases[i].text);
        const std::string family = "f" + std::to_string(i);
        fonts.registerFamily(family, cases[i].files);
        const std::string* got = fonts.chooseFile(family, cases[i].text);
        if (!cases[i].want) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(*got, *cases[i].want);
        }
    }
    EXPECT_EQ(fonts.chooseFile("unregistered", "Hi"), nullptr);
}

TEST(SdlFontLibrary, KeepsABoundedNumberOfFontsOpen) {
    backends::sdl::FontLibrary fonts(2);
    TTF_Font* first = fonts.font(kLatinFont, 10);
    ASSERT_NE(first, nullptr);
    const int height10 = TTF_FontHeight(first);
    EXPECT_EQ(fonts.font(kLatinFont, 10), first);  // cached
    ASSERT_NE(fonts.font(kLatinFont, 12), nullptr);
    ASSERT_NE(fonts.font(kLatinFont, 14), nullptr);
    EXPECT_EQ(fonts.openFontCount(), 2u);
    TTF_Font* again = fonts.font(kLatinFont, 10);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TTF_FontHeight(again), height10);  // reopened at its own size
    EXPECT_EQ(fonts.openFontCount(), 2u);
    EXPECT_EQ(fonts.font("/nonexistent/font.ttf", 10), nullptr);
}

}  // namespace
