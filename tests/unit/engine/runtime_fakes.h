/*
 * Lets a Runtime run in a test with no window, no sound and no real waiting. Harness owns a
 * FakeBackend and a Runtime built on it; step() moves the clock and runs one frame, in which
 * drawing calls land in FakeCanvas's lists for the test to read directly. The draws and clips are
 * those since the latest beginFrame(), while counters such as loads and textRenders keep growing,
 * so tests compare them before and after. Input comes either from the backend's event queue or
 * straight through tap().
 */
#pragma once
// A recording canvas and a backend with a hand-moved clock and an event queue, for the
// display, input, scene, animation, widget and runtime tests.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/backend.h"
#include "engine/render/canvas.h"
#include "engine/runtime.h"

namespace fakes {

using namespace engine;

struct FakeTexture : Texture {
    FakeTexture(int w, int h, std::string what) : w_(w), h_(h), source(std::move(what)) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    int w_, h_;
    std::string source;  // the file, or the text it shows
};

class FakeCanvas : public Canvas {
public:
    enum class Kind { Texture, Fill, Line };
    struct Draw {
        Kind kind;
        // Null for fills and lines. The pointer does not keep the texture alive, so read it only
        // while its texture still exists.
        const FakeTexture* texture;
        RectF src;
        Quad quad;
        Color color;
    };

    int width = 480, height = 320;
    // A path missing here makes loadImage() return null, so a test lists its images before they
    // are loaded.
    std::map<std::string, std::pair<int, int>> files;  // the image files that exist, with their sizes
    std::map<std::string, int> loads;                  // path → times read
    int textRenders = 0;
    std::vector<Draw> draws;  // of the current frame
    std::vector<std::optional<RectI>> clips;
    std::vector<std::string> savedFrames;
    std::vector<std::pair<int, int>> offscreenSizes;

    // beginFrame() clears the vectors but keeps this capacity, so a frame of up to 256 draws and
    // 16 clips allocates nothing for them.
    FakeCanvas() {
        draws.reserve(256);
        clips.reserve(16);
    }

    int pixelWidth() const override { return width; }
    int pixelHeight() const override { return height; }
    TexturePtr loadImage(const std::string& path) override {
        // Counted before the lookup, so failed loads count too. Nothing is cached here: loading a
        // path twice gives two textures with the same source.
        ++loads[path];
        auto it = files.find(path);
        if (it == files.end()) return nullptr;
        return std::make_shared<FakeTexture>(it->second.first, it->second.second, path);
    }
    void registerFontFamily(const std::string&, const std::vector<std::string>&) override {}
    // 0.5 × pixel size wide per code point of the longest line, 1.2 × pixel size per line;
    // the outline larger on every side by its width.
    RenderedText renderText(std::string_view utf8, const TextStyle& style) override {
        // Empty text counts as a render as well, though it returns no textures.
        ++textRenders;
        if (utf8.empty()) return {};
        int lines = 1, longest = 0, current = 0;
        for (unsigned char ch : utf8) {
            if (ch == '\n') {
                ++lines;
                // Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte letter such as C3 A9
                // counts once. A trailing newline still adds a line.
                current = 0;
            } else if ((ch & 0xC0) != 0x80) {
                longest = std::max(longest, ++current);
            }
        }
        // The casts cut fractions off. "Start" at pixel size 20 gives 0.5 × 20 × 5 = 50 by 24; an
        // outline of 2 pixels makes its own texture 54 by 28.
        const int w = static_cast<int>(0.5f * style.pixelSize * longest);
        const int h = static_cast<int>(style.pixelSize * 1.2f * lines);
        const int o = 2 * style.outlinePixels;
        RenderedText out;
        out.glyphs = std::make_shared<FakeTexture>(w, h, std::string(utf8));
        if (o > 0) out.outline = std::make_shared<FakeTexture>(w + o, h + o, std::string(utf8));
        return out;
    }
    void beginFrame(Color) override {
        draws.clear();
        clips.clear();
    }
    void drawTexture(const Texture& tex, const RectF& src, const Quad& dst, Color tint) override {
        // The cast is not checked at run time: a texture drawn here has to be a FakeTexture.
        draws.push_back({Kind::Texture, static_cast<const FakeTexture*>(&tex), src, dst, tint});
    }
    void fillQuad(const Quad& dst, Color color) override { draws.push_back({Kind::Fill, nullptr, {}, dst, color}); }
    void drawLine(PointF a, PointF b, float, Color color) override {
        // A line is kept as a flat quad running a, b, b, a; its width is dropped.
        draws.push_back({Kind::Line, nullptr, {}, {{a, b, b, a}}, color});
    }
    void setClip(std::optional<RectI> clip) override { clips.push_back(clip); }
    bool saveFrame(const std::string& path, ImageFormat) override {
        savedFrames.push_back(path);
        return true;
    }
    bool renderToFile(int w, int h, Color, const std::function<void()>& draw, const std::string& path,
                      ImageFormat) override {
        offscreenSizes.emplace_back(w, h);
        // The callback runs at once and its draws replace those of the current frame; clips are
        // not cleared. Afterwards draws holds the offscreen picture.
        draws.clear();
        draw();
        savedFrames.push_back(path);
        return true;
    }
    void endFrame() override {}

    // The texture draws of the frame that show `source` (a file or a text).
    std::vector<Draw> texturesOf(const std::string& source) const {
        std::vector<Draw> out;
        for (const auto& d : draws) {
            // The kind is tested first because fills and lines have no texture to look into.
            if (d.kind == Kind::Texture && d.texture->source == source) out.push_back(d);
        }
        return out;
    }
};

// Nothing ever plays: play() refuses and busy() stays false, so all eight channels look free.
class FakeAudio : public AudioDevice {
public:
    int channelCount() const override { return 8; }
    SoundHandle load(const std::string&) override { return 0; }
    bool play(int, SoundHandle, int) override { return false; }
    void pause(int) override {}
    void resume(int) override {}
    void stop(int) override {}
    void setVolume(int, float) override {}
    bool busy(int) const override { return false; }
};

class FakeBackend : public Backend {
public:
    int64_t clock = 0;
    std::deque<PlatformEvent> events;
    FakeCanvas canvasImpl;
    FakeAudio audioImpl;
    int fullscreenToggles = 0;
    std::vector<std::string> urls;

    int64_t nowMs() override { return clock; }
    // Jumps instead of sleeping, and max keeps time from running backwards: at clock 100, waiting
    // until 80 leaves 100.
    void waitUntil(int64_t ms) override { clock = std::max(clock, ms); }
    int64_t unixTimeSeconds() override { return clock / 1000; }
    bool pollEvent(PlatformEvent& out) override {
        if (events.empty()) return false;
        out = events.front();
        events.pop_front();
        return true;
    }
    Canvas& canvas() override { return canvasImpl; }
    AudioDevice& audio() override { return audioImpl; }
    // Reads the canvas size at each call, so a test that resizes canvasImpl is seen here too.
    DeviceInfo deviceInfo() override { return {"Linux", "test", "en-US", canvasImpl.width, canvasImpl.height}; }
    void openUrl(const std::string& url) override { urls.push_back(url); }
    void setIdleTimer(bool) override {}
    void toggleFullscreen() override { ++fullscreenToggles; }
    bool headless() const override { return true; }
};

// A runtime on the fakes, stepped frame by frame.
struct Harness {
    // Declared before rt, which is built from it, so it is constructed first and destroyed last.
    FakeBackend backend;
    Runtime rt{backend};

    FakeCanvas& canvas() { return backend.canvasImpl; }
    Graphics& gfx() { return rt.graphics(); }
    // Moves the clock by `ms` and runs one frame.
    void step(int64_t ms = 16) {
        // The clock moves first, so the frame already sees the new time.
        backend.clock += ms;
        rt.frame();
    }
    // Runs frames of `frameMs` until `ms` have passed.
    void run(int64_t ms, int64_t frameMs = 16) {
        // The last frame is shortened to land exactly on ms: run(500) is 31 frames of 16 and one
        // of 4. frameMs must be above zero or the loop does not end.
        for (int64_t t = 0; t < ms; t += frameMs) step(std::min(frameMs, ms - t));
    }
    // Neither moves the clock nor runs a frame; both phases are injected at the same instant.
    void tap(float x, float y) {
        rt.injectTouch(TouchPhase::Began, x, y);
        rt.injectTouch(TouchPhase::Ended, x, y);
    }
};

}  // namespace fakes
