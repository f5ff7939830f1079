#include "backends/web/web_canvas.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "backends/web/image_size.h"
#include "core/console.h"
#include "engine/io/read_file.h"
#include "engine/render/frame_damage.h"
#include "engine/render/pixel_rect.h"

namespace backends::web {
namespace {

// clang-format off
EM_JS(int, js_pixel_width, (), { return Module.fw.pixelWidth(); });
EM_JS(int, js_pixel_height, (), { return Module.fw.pixelHeight(); });
EM_JS(int, js_decode_image, (const char* data, int size, const char* path), {
    return Module.fw.decodeImage(HEAPU8.slice(data, data + size), UTF8ToString(path));
});
EM_JS(void, js_free_texture, (int id), { Module.fw.freeTexture(id); });
EM_JS(void, js_register_family, (const char* family, const char* filesJoined), {
    Module.fw.registerFontFamily(UTF8ToString(family), UTF8ToString(filesJoined).split("\n"));
});
EM_JS(int, js_render_text, (const char* utf8, const char* family, float px, int wrap, int align, int outline, int* size), {
    const r = Module.fw.renderText(UTF8ToString(utf8), UTF8ToString(family), px, wrap, align, outline);
    if (!r) return 0;
    HEAP32[size >> 2] = r[1];
    HEAP32[(size >> 2) + 1] = r[2];
    return r[0];
});
EM_JS(void, js_begin_frame, (float r, float g, float b, float a), { Module.fw.beginFrame(r, g, b, a); });
EM_JS(void, js_end_frame, (int presented), { Module.fw.endFrame(presented); });
EM_JS(int, js_textures_changed, (), { return Module.fw.texturesChanged(); });
EM_JS(void, js_set_clip, (int on, int x, int y, int w, int h), { Module.fw.setClip(on, x, y, w, h); });
EM_JS(void, js_draw_texture, (int id, const float* v), {
    const f = HEAPF32.subarray(v >> 2, (v >> 2) + 16);
    Module.fw.drawTexture(id, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11],
                          f[12], f[13], f[14], f[15]);
});
EM_JS(void, js_fill_quad, (const float* v), {
    const f = HEAPF32.subarray(v >> 2, (v >> 2) + 12);
    Module.fw.fillQuad(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11]);
});
// clang-format on

class WebTexture final : public engine::Texture {
public:
    WebTexture(int id, int w, int h) : id_(id), w_(w), h_(h) {}
    ~WebTexture() override { js_free_texture(id_); }
    int width() const override { return w_; }
    int height() const override { return h_; }
    int id() const { return id_; }

private:
    int id_, w_, h_;
};

// A colour as page.js takes it, its alpha clamped.
struct Rgba {
    float r, g, b, a;
};
Rgba rgba(engine::Color c) {
    const auto clamp = [](float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; };
    return {clamp(c.r), clamp(c.g), clamp(c.b), clamp(c.a)};
}

// A frame's calls are kept until it ends and compared with those of the frame drawn
// last, as on the desktop: a frame equal to it is neither drawn nor presented (the
// canvas goes on showing it), any other is drawn whole (WebGL keeps no picture from one
// frame to the next). A texture that became drawable or was made again since (an image
// decoded, a lost context restored) changes what equal calls draw, so the next frame is
// drawn.
class WebCanvas final : public engine::Canvas {
public:
    int pixelWidth() const override { return js_pixel_width(); }
    int pixelHeight() const override { return js_pixel_height(); }

    engine::TexturePtr loadImage(const std::string& path) override {
        const engine::FileRead file = engine::readRegularFile(path, engine::kDefaultReadCap);
        if (!file.ok()) return nullptr;
        const ImageSize size = imageSizeOf(file.data);
        if (size.width <= 0 || size.height <= 0) return nullptr;
        const int id = js_decode_image(file.data.data(), static_cast<int>(file.data.size()), path.c_str());
        return std::make_shared<WebTexture>(id, size.width, size.height);
    }

    void registerFontFamily(const std::string& family, const std::vector<std::string>& fontFiles) override {
        std::string joined;
        for (const std::string& f : fontFiles) {
            if (!joined.empty()) joined += '\n';
            joined += f;
        }
        js_register_family(family.c_str(), joined.c_str());
    }

    // The glyphs, and when the style asks for it their outline: page.js breaks both into
    // the same lines (it measures the plain glyphs for either), the outline's texture
    // larger by its width on every side.
    engine::RenderedText renderText(std::string_view utf8, const engine::TextStyle& style) override {
        engine::RenderedText out;
        if (utf8.empty()) return out;
        const std::string text(utf8);
        const int align = style.align == engine::TextAlign::Center ? 1 : style.align == engine::TextAlign::Right ? 2 : 0;
        const auto render = [&](int outline) -> engine::TexturePtr {
            int size[2] = {0, 0};
            const int id = js_render_text(text.c_str(), style.family.c_str(), style.pixelSize, style.wrapPixels, align,
                                          outline, size);
            if (id == 0) return nullptr;
            return std::make_shared<WebTexture>(id, size[0], size[1]);
        };
        out.glyphs = render(0);
        if (out.glyphs && style.outlinePixels > 0) out.outline = render(std::min(style.outlinePixels, 64));
        return out;
    }

    void beginFrame(engine::Color clear) override {
        clear_ = rgba(clear);
        const auto byte = [](float v) { return static_cast<uint32_t>(std::lround(v * 255)); };
        damage_.beginFrame(js_pixel_width(), js_pixel_height(),
                           (byte(clear_.r) << 24) | (byte(clear_.g) << 16) | (byte(clear_.b) << 8) | byte(clear_.a));
    }

    void drawTexture(const engine::Texture& tex, const engine::RectF& src, const engine::Quad& dst,
                     engine::Color tint) override {
        if (rgba(tint).a <= 0) return;
        const std::optional<engine::RectI> bounds = damage_.reach(dst);
        if (!bounds) return;
        const auto& t = static_cast<const WebTexture&>(tex);
        damage_.addTexture(tex, static_cast<uint64_t>(t.id()), src, dst, tint, *bounds, true);
    }

    void fillQuad(const engine::Quad& dst, engine::Color color) override {
        if (rgba(color).a <= 0) return;
        const std::optional<engine::RectI> bounds = damage_.reach(dst);
        if (!bounds) return;
        damage_.addFill(dst, color, *bounds, true);
    }

    void drawLine(engine::PointF a, engine::PointF b, float width, engine::Color color) override {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len <= 0 || width <= 0) return;
        // The quad around the segment, half the width on either side.
        const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
        fillQuad({{{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}}, color);
    }

    void setClip(std::optional<engine::RectI> clip) override { damage_.setClip(clip); }

    // The page has no files to write pictures into; screenshots of the page are the
    // browser's own.
    bool saveFrame(const std::string&, engine::ImageFormat) override { return false; }
    bool renderToFile(int, int, engine::Color, const std::function<void()>&, const std::string& path,
                      engine::ImageFormat) override {
        core::print("WARNING: " + path + " not written: the page keeps no picture files");
        return false;
    }

    void endFrame() override {
        const int textures = js_textures_changed();
        if (textures != textures_) damage_.invalidate();
        textures_ = textures;
        if (damage_.changed().count == 0) {
            js_end_frame(0);
            return;
        }
        js_begin_frame(clear_.r, clear_.g, clear_.b, clear_.a);
        std::optional<engine::RectI> clip;
        for (const engine::DrawCommand& c : damage_.commands()) {
            if (!engine::sameClip(c.clip, clip)) {
                clip = c.clip;
                if (clip) js_set_clip(1, clip->x, clip->y, clip->w, clip->h);
                else js_set_clip(0, 0, 0, 0, 0);
            }
            if (c.kind == engine::DrawCommand::Kind::Texture) drawNow(*c.texture, c.src, c.quad, c.color);
            else fillNow(c.quad, c.color);
        }
        damage_.drawn();
        js_end_frame(1);
    }

private:
    void drawNow(const engine::Texture& tex, const engine::RectF& src, const engine::Quad& dst, engine::Color tint) {
        const Rgba c = rgba(tint);
        const float v[16] = {src.x,      src.y,      src.w,      src.h,      dst.p[0].x, dst.p[0].y, dst.p[1].x, dst.p[1].y,
                             dst.p[2].x, dst.p[2].y, dst.p[3].x, dst.p[3].y, c.r,        c.g,        c.b,        c.a};
        js_draw_texture(static_cast<const WebTexture&>(tex).id(), v);
    }

    void fillNow(const engine::Quad& dst, engine::Color color) {
        const Rgba c = rgba(color);
        const float v[12] = {dst.p[0].x, dst.p[0].y, dst.p[1].x, dst.p[1].y, dst.p[2].x, dst.p[2].y,
                             dst.p[3].x, dst.p[3].y, c.r,        c.g,        c.b,        c.a};
        js_fill_quad(v);
    }

    engine::FrameDamage damage_;
    Rgba clear_{0, 0, 0, 1};
    int textures_ = -1;  // the page's count of texture changes when the last frame ended
};

}  // namespace

std::unique_ptr<engine::Canvas> createWebCanvas() { return std::make_unique<WebCanvas>(); }

}  // namespace backends::web
