/*
 * Shared building blocks for the screens: corner positions, fades between scenes, spoken words,
 * buttons, and texts that are made to fit. Text sizes pass through textScale when an object is
 * created, so a label can outgrow its place; the fitting functions then shrink it, and with large
 * text on, a shrunken label gets a contrast plate behind it. Created objects belong to the parent
 * group, and the references returned here only point into it.
 */
#include "game/screens/screen_kit.h"

#include <algorithm>
#include <optional>

#include "engine/anim/tween.h"
#include "engine/audio/audio.h"
#include "engine/io/files.h"
#include "engine/io/safe_path.h"
#include "engine/runtime.h"
#include "game/data/game_data.h"
#include "game/platform.h"
#include "game/shell/comfort.h"

namespace game {

// Divides each channel by 255, so 255 becomes 1; the result is fully opaque.
engine::Color toColor(const ColorTriple& c) {
    return {static_cast<float>(c.red) / 255.f, static_cast<float>(c.green) / 255.f,
            static_cast<float>(c.blue) / 255.f, 1.f};
}

engine::Color bubbleLabelColor() { return toColor(bubbleTextColor); }

std::string imagePath(const std::string& name) { return platform().files.resourcePath(drawableFolder + name); }

// Gives the centre of an item, hence the half size. Slot 0 is nearest the edge and each further
// slot moves left by size plus gap: with size 40 and gap 8, slot 2 lies 96 points further in.
float cornerRightX(float size, int slot, float gap) {
    return static_cast<float>(_W - _X) - kCornerMargin - size / 2 - static_cast<float>(slot) * (size + gap);
}

float cornerBottomY(float size) { return static_cast<float>(_H - _Y) - kCornerMargin - size / 2; }

float cornerLeftX(float size) { return static_cast<float>(_X) + kCornerMargin + size / 2; }

float cornerTopY(float size) { return static_cast<float>(_Y) + kCornerMargin + size / 2; }

bool muted() { return flagField(gameData, "isMute"); }

// Stays silent, without an error, when the word is empty, the game is muted, the path is refused
// or the sound comes back empty. The path is checked before anything is loaded.
void playSpeech(const std::string& speech) {
    if (speech.empty() || muted()) return;
    auto& p = platform();
    const std::optional<std::string> path = engine::safeResourcePath(p.files, speech + audioExtention);
    if (!path) return;
    const engine::Sound sound = p.audio.loadSound(*path);
    engine::PlayOptions voice;
    voice.kind = engine::SoundKind::Voice;
    if (!sound.empty()) p.audio.play(sound, std::move(voice));
}

void fadeIn(engine::Group& view, int64_t ms) {
    view.alpha = 0;
    engine::TweenParams in;
    in.alpha = 1;
    in.time = motionMs(ms);
    platform().runtime.tweens().to(view, std::move(in));
}

// The scene change waits for the view's fade to complete, and `after` runs once the change has
// been requested. The callback outlives this call, so it holds its own copies and no reference to
// the arguments.
void fadeOutThenGo(engine::Group& view, int64_t ms, const std::string& scene, int64_t sceneFadeMs,
                   std::function<void()> after) {
    engine::TweenParams fade;
    fade.alpha = 0;
    fade.time = motionMs(ms);
    fade.onComplete = [scene, sceneFadeMs = motionMs(sceneFadeMs), after = std::move(after)] {
        platform().runtime.scenes().gotoScene(scene, engine::Effect::Fade, sceneFadeMs);
        if (after) after();
    };
    platform().runtime.tweens().to(view, std::move(fade));
}

engine::Image& addBackButton(engine::Group& parent, std::function<void()> onTap) {
    auto& back = parent.create<engine::Image>(platform().runtime.graphics(), imagePath("back.png"), kBackButtonSize,
                                              kBackButtonSize);
    back.name = "back";
    back.x = cornerRightX(kBackButtonSize);
    back.y = cornerBottomY(kBackButtonSize);
    back.addTapListener([onTap = std::move(onTap)](engine::TapEvent&) {
        onTap();
        return true;
    });
    return back;
}

engine::PushButton& addCornerButton(engine::Group& parent, const std::string& name, const std::string& label,
                                    std::function<void()> onTap) {
    constexpr float kW = 88, kH = 36;  // 1.png, the answer slots' image, a little flatter
    engine::PushButtonOptions o;
    o.id = name;
    o.defaultFile = imagePath("1.png");
    o.overFile = imagePath("2.png");
    o.width = kW, o.height = kH;
    // The button passes its id to the handler; the wrapper drops it so that callers can give a
    // plain function.
    o.onRelease = [onTap = std::move(onTap)](const std::string&) { onTap(); };
    auto& button = parent.create<engine::PushButton>(platform().runtime.graphics(), std::move(o));
    button.name = name;
    button.x = cornerLeftX(kW);
    button.y = cornerBottomY(kH);
    // The label is a sibling of the button, not its child, so code that moves or hides the button
    // must do the same to the label.
    auto& text = addText(parent, name + "_label", label, 14, primaryTextColor, button.x, button.y);
    fitWidthInPlace(text, kW - 14);  // on a plate where large text must shrink it
    return button;
}

// The height is two thirds of the width: 30 wide gives 20 high.
engine::Image& addTortoise(engine::Group& parent, const std::string& name, float width, float x, float y) {
    auto& mark = parent.create<engine::Image>(platform().runtime.graphics(), imagePath("tortoise.png"), width,
                                              width * 2 / 3);
    mark.name = name;
    mark.x = x, mark.y = y;
    return mark;
}

// `size` is the size before the comfort setting; callers must not apply textScale themselves, or
// it would count twice.
engine::Text& addText(engine::Group& parent, const std::string& name, const std::string& text, float size,
                      const ColorTriple& color, float x, float y) {
    auto& t = parent.create<engine::Text>(platform().runtime.graphics(), text, fontName, size * textScale());
    t.name = name;
    t.fillColor = toColor(color);
    t.x = x, t.y = y;
    return t;
}

void addShadow(engine::Text& text) {
    text.shadowColor = {0.06f, 0.1f, 0.3f, 0.7f};
    // One twentieth of the text size, but at least 0.75, which holds for sizes up to 15; size 30
    // gives 1.5.
    text.shadowOffset = std::max(0.75f, text.size() / 20);
}

void addOutline(engine::Text& text) {
    addShadow(text);
    // Small text (a long name fitted into its bubble) gets a fainter, finer edge: at a
    // pixel a point, a full one would swallow its thin strokes.
    const bool small = text.size() < 12;
    text.outlineColor = {0.1f, 0.16f, 0.42f, small ? 0.5f : 1.f};
    // From size 12 the width grows from 0.6 and stops at 1.5 from size 30. It follows the font
    // size, not the scale set by fitWidth.
    text.outlineWidth = small ? 0.5f : std::clamp(text.size() / 20, 0.6f, 1.5f);
}

// The fill is transparent so that the choice shows through. A radius of half the height rounds the
// ends fully: around a 40 by 40 item the ring is a circle of 44.
engine::Rect& addChoiceRing(engine::Group& parent, const std::string& name, float w, float h, float x, float y) {
    auto& ring = parent.create<engine::Rect>(w + 4, h + 4, engine::Color{0, 0, 0, 0});
    ring.name = name + "_on";
    ring.stroke = {1.f, 0.84f, 0.25f, 1.f};
    ring.strokeWidth = 3;
    ring.cornerRadius = (h + 4) / 2;
    ring.x = x, ring.y = y;
    return ring;
}

engine::Rect& addContrastPlate(engine::Text& label) {
    // The plate is found again by its name, so label names must differ within a group. An existing
    // plate is returned as it stands, without a new fit.
    if (engine::Group* g = label.parent())  // one plate a label
        for (size_t i = 0; i < g->numChildren(); ++i)
            if (auto* r = dynamic_cast<engine::Rect*>(&g->child(i)); r && r->name == label.name + "_plate") return *r;
    auto plate = std::make_unique<engine::Rect>(1.f, 1.f, kContrastPlate);
    plate->name = label.name + "_plate";
    plate->cornerRadius = 5;
    plate->alpha = 0;
    auto& ref = *plate;
    // Inserted at the label's own index, which puts it directly beneath the label and above
    // whatever lay below.
    if (engine::Group* g = label.parent()) g->insertAt(g->indexOf(label), std::move(plate));
    label.fillColor = kContrastInk;
    label.shadowColor = label.outlineColor = {0, 0, 0, 0};
    fitPlate(&ref, label);
    return ref;
}

void fitPlate(engine::Rect* plate, const engine::Text& label) {
    if (!plate) return;
    const engine::RectF b = label.localBounds();
    // The bounds are unscaled, so the label's scale is applied here, with 4 points added at each
    // side and 2 above and below. A label 100 wide at scale 0.5, anchored left at x 20, gets a
    // plate 58 wide centred on 45.
    plate->setSize(b.w * label.xScale + 8, b.h * label.yScale + 4);
    // Centred on the text, whatever the text's anchor.
    plate->x = label.x + (0.5f - label.anchorX) * b.w * label.xScale;
    plate->y = label.y + (0.5f - label.anchorY) * b.h * label.yScale;
    plate->rotation = label.rotation;
    // An empty label hides its plate but keeps it, so a later fit with text brings it back.
    plate->alpha = label.text().empty() ? 0.f : 1.f;
}

// Only shrinks, and by the same factor both ways: 150 wide with room for 100 gives two thirds. A
// text that fits is set back to scale 1, replacing any earlier scale.
void fitWidth(engine::Text& text, float maxWidth) {
    const float w = text.width();
    const float scale = w > maxWidth && w > 0 ? maxWidth / w : 1.f;
    text.xScale = text.yScale = scale;
}

// Position and anchor must be final before this call, because a new plate is placed from them.
void fitWidthInPlace(engine::Text& text, float maxWidth) {
    fitWidth(text, maxWidth);
    if (comfort.largeText && text.xScale < 1) addContrastPlate(text);
}

namespace {

// The largest size up to `size` at which every word of `text` (or the whole text, when it
// does not wrap) is at most `width` points wide.
float fittedSize(const std::string& text, float size, float width, bool byWord) {
    auto& gfx = platform().runtime.graphics();
    float widest = 0;
    size_t begin = 0;
    // Measures piece by piece and keeps the widest. Runs of separators give empty pieces, which
    // are skipped, and the last piece sets begin past the end, which stops the loop.
    while (begin <= text.size()) {
        size_t end = byWord ? text.find_first_of(" \n", begin) : std::string::npos;
        if (end == std::string::npos) end = text.size();
        if (end > begin) {
            const engine::Text probe(gfx, text.substr(begin, end - begin), fontName, size);
            widest = std::max(widest, probe.width());
        }
        begin = end + 1;
    }
    // Assumes width grows in step with size: a widest word of 120 at size 20 with room for 90
    // gives size 15.
    return widest > width ? size * width / widest : size;
}

}  // namespace

float fittedHeight(const std::string& text, float size, float wrap, float height) {
    constexpr float kSmallestSize = 8;
    auto& gfx = platform().runtime.graphics();
    // Tries half-point steps down, measuring the wrapped text anew each time since line breaks
    // shift with size. At 8 it stops even if the text is still too tall, and a smaller starting
    // size is raised to 8.
    for (; size > kSmallestSize; size -= 0.5f) {
        const engine::Text probe(gfx, text, fontName, size, wrap, engine::TextAlign::Center);
        if (probe.height() <= height) break;
    }
    return std::max(size, kSmallestSize);
}

engine::PushButton& bubbleButton(engine::Group& parent, float x, float y, BubbleButtonOptions opts,
                                 engine::Text** label) {
    auto& gfx = platform().runtime.graphics();
    engine::PushButtonOptions o;
    o.id = opts.id;
    o.defaultFile = o.overFile = imagePath(opts.file);
    o.overTint = {0.8f, 0.86f, 1.f, 1.f};  // a pressed bubble darkens a little
    o.width = opts.width, o.height = opts.height;
    if (opts.onPress) o.onPress = [f = std::move(opts.onPress)](const std::string&) { f(); };
    if (opts.onRelease) o.onRelease = [f = std::move(opts.onRelease)](const std::string&) { f(); };
    auto& button = parent.create<engine::PushButton>(gfx, std::move(o));
    button.name = opts.name;
    button.x = x, button.y = y;
    const float large = opts.fontSize * textScale();
    // Width comes first: a wrapped label needs only its longest word to fit, an unwrapped one the
    // whole text. The height step then starts from that result.
    float size = opts.fitWidth > 0 ? fittedSize(opts.text, large, opts.fitWidth, opts.wrapWidth > 0) : large;
    if (opts.fitHeight > 0 && opts.wrapWidth > 0) size = fittedHeight(opts.text, size, opts.wrapWidth, opts.fitHeight);
    auto& text = parent.create<engine::Text>(gfx, opts.text, fontName, size, opts.wrapWidth, engine::TextAlign::Center);
    text.name = opts.name + "_label";
    text.fillColor = opts.labelColor.value_or(bubbleLabelColor());
    addOutline(text);  // long names run over the bubble's pale rim
    text.x = x, text.y = y + opts.labelDy;
    // Has to come after the outline and the position: the plate clears the outline, which
    // addOutline would otherwise draw again, and is placed from the label's x and y.
    if (comfort.largeText && size < large) addContrastPlate(text);  // drawn smaller to keep to its bubble
    if (label) *label = &text;
    return button;
}

}  // namespace game
