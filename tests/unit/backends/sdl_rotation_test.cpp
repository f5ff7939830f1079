// Turned and slanted images on the offscreen (software) canvas: filtered, with smooth
// edges, in the colours and brightness they have upright, tinted, clipped, and the same
// when rendered to a file. Checked on the pixels of the files the canvas writes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/sdl_factory.h"
#include "sdl_pixels.h"

namespace {

namespace fs = std::filesystem;
using backends::sdl::createOffscreenCanvas;
using engine::Color;
using engine::ImageFormat;
using engine::Quad;
using engine::RectF;

const std::string kRes = FROTHWELL_SOURCE_RES;
constexpr double kPi = 3.14159265358979323846;

using sdltest::near;
using sdltest::Picture;
using sdltest::Rgba;

// The rectangle w x h centred on (cx, cy), turned clockwise (on screen) by `degrees`:
// its corners top left, top right, bottom right, bottom left.
Quad turned(double cx, double cy, double w, double h, double degrees) {
    const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    const double corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    Quad q;
    for (int i = 0; i < 4; ++i) {
        const double x = corners[i][0], y = corners[i][1];
        q.p[i] = {static_cast<float>(cx + x * c - y * s), static_cast<float>(cy + x * s + y * c)};
    }
    return q;
}

// How much of pixel (px, py), grown by `grow` on each side, the turned rectangle
// covers, 0..1, on a 16 x 16 grid of points.
double coverage(int px, int py, double cx, double cy, double w, double h, double degrees, double grow = 0) {
    const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    const double step = (1 + 2 * grow) / 16;
    int in = 0;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            const double x = px - grow + (i + 0.5) * step - cx, y = py - grow + (j + 0.5) * step - cy;
            const double u = x * c + y * s, v = -x * s + y * c;  // turned back
            if (std::fabs(u) <= w / 2 && std::fabs(v) <= h / 2) ++in;
        }
    return in / 256.0;
}

const Color kBlack{0, 0, 0, 1};
const Color kClear{0, 0, 0, 0};

class SdlRotationTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("fw_sdl_rotation_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    // Writes a w x h PNG whose pixels `paint` gives (straight alpha).
    std::string image(const std::string& name, int w, int h, const std::function<Rgba(int, int)>& paint) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);  // bytes R G B A
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgba c = paint(x, y);
                auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = static_cast<Uint8>(c.r), p[1] = static_cast<Uint8>(c.g);
                p[2] = static_cast<Uint8>(c.b), p[3] = static_cast<Uint8>(c.a);
            }
        const std::string path = file(name);
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        return path;
    }
    std::string whiteSquare() {
        return image("white.png", 16, 16, [](int, int) { return Rgba{255, 255, 255, 255}; });
    }
    // A hard-edged disc (each texel wholly in or out) with a colour gradient, on
    // see-through black: a filter that mixes straight colours darkens its rim.
    std::string disc() {
        return image("disc.png", 40, 40, [](int x, int y) {
            const double dx = x + 0.5 - 20, dy = y + 0.5 - 20;
            if (dx * dx + dy * dy > 17.0 * 17.0) return Rgba{0, 0, 0, 0};
            return Rgba{255, 120 + 3 * x, 60 + 4 * y, 255};
        });
    }

    std::unique_ptr<Picture> frame(engine::Canvas& c) {
        const std::string path = file("frame.png");
        EXPECT_TRUE(c.saveFrame(path, ImageFormat::Png));
        return std::make_unique<Picture>(path);
    }

    fs::path dir_;
};

TEST_F(SdlRotationTest, ATurnedOpaqueSquareCoversEachPixelByHowMuchOfItLiesInside) {
    // A texture whose content reaches its border: the edge is smoothed by the coverage
    // of each pixel, not by the texture.
    struct Case {
        double degrees, w, h;
    };
    const std::vector<Case> cases = {{4.3, 36, 36}, {30, 36, 20}, {45, 30, 30}, {100, 40, 12}, {-8, 3, 40}};
    auto canvas = createOffscreenCanvas(64, 64);
    auto tex = canvas->loadImage(whiteSquare());
    ASSERT_NE(tex, nullptr);
    for (const Case& tc : cases) {
        SCOPED_TRACE("turned " + std::to_string(tc.degrees) + " degrees, " + std::to_string(tc.w) + " x " +
                     std::to_string(tc.h));
        canvas->beginFrame(kClear);
        canvas->drawTexture(*tex, RectF{0, 0, 16, 16}, turned(32.3, 31.8, tc.w, tc.h, tc.degrees), {1, 1, 1, 1});
        auto pic = frame(*canvas);
        ASSERT_TRUE(pic->ok());
        int partly = 0, worst = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const Rgba got = pic->at(x, y);
                const double want = coverage(x, y, 32.3, 31.8, tc.w, tc.h, tc.degrees);
                worst = std::max(worst, std::abs(got.a - static_cast<int>(std::lround(want * 255))));
                // Half a pixel or more away from the edges: nothing, or all.
                const double around = coverage(x, y, 32.3, 31.8, tc.w, tc.h, tc.degrees, 0.5);
                if (around == 0) {
                    ASSERT_EQ(got.a, 0) << "drawn outside the quad at " << x << "," << y;
                } else if (around == 1) {
                    ASSERT_TRUE(near(got, {255, 255, 255, 255}, 0)) << "at " << x << "," << y;
                } else if (got.a > 0) {
                    ASSERT_TRUE(near(got, {255, 255, 255, got.a}, 2)) << "a dark fringe at " << x << "," << y;
                }
                if (got.a > 16 && got.a < 239) ++partly;
            }
        EXPECT_LE(worst, 12) << "a pixel's alpha is far from how much of it is covered";
        // An edge stepped pixel by pixel has (almost) no pixels in between.
        EXPECT_GT(partly, static_cast<int>(tc.w + tc.h) / 2);
    }
}

TEST_F(SdlRotationTest, ATurnedImageKeepsItsColoursBrightnessAndASmoothRim) {
    struct Case {
        const char* name;
        std::string path;
    };
    const std::vector<Case> cases = {{"hard-edged disc", disc()},
                                     {"the big bubble", kRes + "/res_algebra/images/bubble_big.png"}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Drawn at twice its size, an image's colours (premultiplied) add up to four
        // times those of its texels, however it is turned.
        double texels[3] = {0, 0, 0};
        int side = 0;
        {
            Picture source(tc.path);
            ASSERT_TRUE(source.ok());
            side = source.width();
            for (int y = 0; y < source.height(); ++y)
                for (int x = 0; x < source.width(); ++x) {
                    const Rgba c = source.at(x, y);
                    texels[0] += c.r * c.a / 255.0, texels[1] += c.g * c.a / 255.0, texels[2] += c.b * c.a / 255.0;
                }
        }
        const int size = 2 * side + 40;
        auto canvas = createOffscreenCanvas(size, size);
        auto tex = canvas->loadImage(tc.path);
        ASSERT_NE(tex, nullptr);
        const double centre = size / 2.0;

        struct Seen {
            Rgba middle;
            double sum[3] = {0, 0, 0};  // on black: the premultiplied colour
            int rim = 0;                // pixels between dark and bright red
        };
        auto look = [&](double degrees) {
            canvas->beginFrame(kBlack);
            const auto s = static_cast<float>(side);
            canvas->drawTexture(*tex, RectF{0, 0, s, s}, turned(centre, centre, 2 * s, 2 * s, degrees), {1, 1, 1, 1});
            auto pic = frame(*canvas);
            Seen seen;
            seen.middle = pic->at(size / 2, size / 2);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const Rgba c = pic->at(x, y);
                    seen.sum[0] += c.r, seen.sum[1] += c.g, seen.sum[2] += c.b;
                    if (c.r > 24 && c.r < 231) ++seen.rim;
                }
            return seen;
        };
        const Seen upright = look(0);
        for (double degrees : {4.3, 27.0, -61.0}) {
            SCOPED_TRACE("turned " + std::to_string(degrees) + " degrees");
            const Seen seen = look(degrees);
            EXPECT_TRUE(near(seen.middle, upright.middle, 2));
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(seen.sum[ch] / (4 * texels[ch]), 1.0, 0.005) << "channel " << ch;
            if (side == 40) {
                EXPECT_GT(seen.rim, upright.rim / 2);  // nearest texels would give none
            }
        }
    }
}

TEST_F(SdlRotationTest, TintAndOpacityApplyToTurnedImagesAsToUprightOnes) {
    const std::string path = image("orange.png", 8, 8, [](int, int) { return Rgba{200, 100, 50, 255}; });
    struct Case {
        Color tint;
        Rgba want;  // over black
    };
    const std::vector<Case> cases = {
        {{1, 1, 1, 1}, {200, 100, 50, 255}},
        {{0, 1, 1, 1}, {0, 100, 50, 255}},
        {{1, 1, 1, 0.5f}, {100, 50, 25, 255}},
        {{1, 0.5f, 0, 0.25f}, {50, 13, 0, 255}},
    };
    auto canvas = createOffscreenCanvas(64, 64);
    auto tex = canvas->loadImage(path);
    ASSERT_NE(tex, nullptr);
    for (const Case& tc : cases) {
        SCOPED_TRACE("tint " + std::to_string(tc.tint.r) + " " + std::to_string(tc.tint.g) + " " +
                     std::to_string(tc.tint.b) + " " + std::to_string(tc.tint.a));
        for (double degrees : {0.0, 12.0}) {
            canvas->beginFrame(kBlack);
            canvas->drawTexture(*tex, RectF{0, 0, 8, 8}, turned(32, 32, 40, 40, degrees), tc.tint);
            auto pic = frame(*canvas);
            EXPECT_TRUE(near(pic->at(32, 32), tc.want, 2)) << degrees << " degrees";
            EXPECT_TRUE(near(pic->at(20, 44), tc.want, 2)) << degrees << " degrees";
            EXPECT_TRUE(near(pic->at(2, 2), {0, 0, 0, 255}, 0)) << degrees << " degrees";
        }
    }
}

TEST_F(SdlRotationTest, TurnedImagesStayInsideTheClipAndTheirFrameOfASheet) {
    // Red, green, blue and white quarters: drawing the red one must not pull in the
    // colours beside it, even along its edges.
    const std::string sheet = image("sheet.png", 16, 16, [](int x, int y) {
        if (y < 8) return x < 8 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
        return x < 8 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 255, 255};
    });
    auto canvas = createOffscreenCanvas(64, 64);
    auto tex = canvas->loadImage(sheet);
    ASSERT_NE(tex, nullptr);
    const Quad quad = turned(32, 32, 40, 40, 20);

    canvas->beginFrame(kBlack);
    canvas->drawTexture(*tex, RectF{0, 0, 8, 8}, quad, {1, 1, 1, 1});
    {
        auto pic = frame(*canvas);
        int red = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const Rgba c = pic->at(x, y);
                ASSERT_EQ(c.g, 0) << "at " << x << "," << y;
                ASSERT_EQ(c.b, 0) << "at " << x << "," << y;
                red += c.r > 0;
            }
        EXPECT_GT(red, 1400);  // about 40 x 40
    }

    canvas->beginFrame(kBlack);
    canvas->setClip(engine::RectI{20, 10, 20, 30});
    canvas->drawTexture(*tex, RectF{0, 0, 8, 8}, quad, {1, 1, 1, 1});
    canvas->setClip(std::nullopt);
    auto pic = frame(*canvas);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inClip = x >= 20 && x < 40 && y >= 10 && y < 40;
            if (!inClip) {
                ASSERT_TRUE(near(pic->at(x, y), {0, 0, 0, 255}, 0)) << "outside the clip at " << x << "," << y;
            }
        }
    EXPECT_TRUE(near(pic->at(30, 30), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(near(pic->at(38, 16), {255, 0, 0, 255}, 0));
}

TEST_F(SdlRotationTest, TurnedImagesLandBetweenWhatIsDrawnBeforeAndAfter) {
    auto canvas = createOffscreenCanvas(64, 64);
    auto tex = canvas->loadImage(whiteSquare());
    ASSERT_NE(tex, nullptr);
    canvas->beginFrame(kBlack);
    canvas->fillQuad(Quad{{{0, 0}, {64, 0}, {64, 64}, {0, 64}}}, {1, 0, 0, 1});
    canvas->drawTexture(*tex, RectF{0, 0, 16, 16}, turned(32, 32, 30, 30, 10), {1, 1, 1, 0.5f});
    canvas->fillQuad(Quad{{{30, 30}, {64, 30}, {64, 64}, {30, 64}}}, {0, 0, 1, 1});
    auto pic = frame(*canvas);
    EXPECT_TRUE(near(pic->at(2, 2), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(near(pic->at(26, 26), {255, 128, 128, 255}, 2));  // half white over red
    EXPECT_TRUE(near(pic->at(34, 34), {0, 0, 255, 255}, 0));       // blue over both
}

TEST_F(SdlRotationTest, RenderingToAFileDrawsTurnedImagesAsTheFrameDoes) {
    auto canvas = createOffscreenCanvas(96, 64);
    auto square = canvas->loadImage(whiteSquare());
    auto round = canvas->loadImage(disc());
    ASSERT_NE(square, nullptr);
    ASSERT_NE(round, nullptr);
    auto draw = [&] {
        canvas->drawTexture(*square, RectF{0, 0, 16, 16}, turned(26, 30, 30, 24, 17), {1, 1, 1, 1});
        canvas->drawTexture(*round, RectF{0, 0, 40, 40}, turned(66, 32, 44, 44, -9), {1, 1, 1, 0.75f});
    };
    canvas->beginFrame(kClear);
    draw();
    auto onFrame = frame(*canvas);
    const std::string path = file("group.png");
    ASSERT_TRUE(canvas->renderToFile(96, 64, kClear, draw, path, ImageFormat::Png));
    Picture inFile(path);
    ASSERT_TRUE(inFile.ok());

    int partly = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            const Rgba a = onFrame->at(x, y), b = inFile.at(x, y);
            // Compared premultiplied: the colour of an almost clear pixel says little.
            auto pre = [](const Rgba& c) { return Rgba{c.r * c.a / 255, c.g * c.a / 255, c.b * c.a / 255, c.a}; };
            ASSERT_TRUE(near(pre(b), pre(a), 3)) << "at " << x << "," << y;
            if (b.a > 16 && b.a < 175) ++partly;
        }
    EXPECT_GT(partly, 60);  // both edges smooth, not stepped
    EXPECT_TRUE(near(inFile.at(26, 30), {255, 255, 255, 255}, 0));
    EXPECT_EQ(inFile.at(2, 2).a, 0);
}

}  // namespace
