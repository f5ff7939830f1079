/*
 * Builds a layered view once, then feeds it bubbles from a repeating timer. create must run first,
 * since show and spawnBubble dereference the bubbles_ group it makes. show puts the view on the
 * stage, starts the timer and sends off the first bubble. From then on a bubble looks after
 * itself: its own tween lifts it and removes it at the top, so the scene keeps no list of them.
 */
#include "game/shell/preview_scene.h"

#include <cmath>
#include <string>

#include "core/console.h"
#include "core/random.h"
#include "engine/audio/audio.h"
#include "engine/display/image.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/io/files.h"
#include "engine/runtime.h"
#include "game/shell/fonts.h"

namespace game {
namespace {
struct BubbleKind {
    const char* sheet;
    float side;
    // Bigger bubbles take longer, from 7 s for the 37-point frame to 13 s for the 99-point one.
    int64_t riseMs;
};
constexpr BubbleKind kKinds[] = {
    {"buble1.png", 37, 7000}, {"buble2.png", 52, 9000}, {"buble3.png", 76, 11000}, {"buble4.png", 99, 13000}};
}  // namespace

std::string PreviewScene::image(const char* name) const {
    return p_.files.resourcePath(std::string("res_algebra/images/") + name);
}

void PreviewScene::create() {
    auto& gfx = p_.runtime.graphics();
    auto& v = view();
    const float w = p_.runtime.contentWidth(), h = p_.runtime.contentHeight();

    auto& bg = v.create<engine::Image>(gfx, image("game_screen_bg.png"), 640.f, 360.f);
    bg.name = "background";
    bg.x = w / 2, bg.y = h / 2;
    // A touch that reaches the background (no bubble took it) is reported, so that a
    // click from outside can be seen to have arrived.
    bg.addTouchListener([](engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::Ended)
            core::print("preview: touch at " + std::to_string(std::lround(e.x)) + " " +
                        std::to_string(std::lround(e.y)));
        return true;
    });

    // Created between the background and the title, so bubbles pass in front of the one and behind
    // the other.
    bubbles_ = &v.create<engine::Group>();
    bubbles_->name = "bubbles";

    auto& title = v.create<engine::Image>(gfx, image("home_text.png"), 400.f, 215.f);
    title.name = "title";
    title.x = w / 2, title.y = h / 2 - 20;

    auto& caption = v.create<engine::Text>(gfx, "Pop a bubble!", kMarkerFont, 18.f, 0.f, engine::TextAlign::Center);
    caption.name = "caption";
    caption.fillColor = {1, 1, 1, 1};
    caption.x = w / 2, caption.y = h - 40;

    // The title bobs gently, five points up and down.
    engine::Handle<engine::Image> titleHandle(title);
    // The offset is taken from this fixed height, not from the current y, so it cannot drift. At n
    // = 16, sin(1.6) is almost 1 and the title sits 5 points lower; a full cycle takes about 63
    // ticks of 20 ms.
    const float restY = title.y;
    bobTimer_ = p_.runtime.timers().performWithDelay(
        20,
        [titleHandle, restY](int n) {
            if (auto* t = titleHandle.get()) t->y = restY + 5 * std::sin(static_cast<float>(n) / 10);
        },
        0, engine::Handle<engine::Trackable>(title));
}

void PreviewScene::show(engine::Phase phase) {
    // Once a spawn timer is held, a repeated Did phase adds neither a second timer nor an extra
    // bubble.
    if (phase != engine::Phase::Did || spawnTimer_) return;
    p_.runtime.stage().insert(view());
    const int64_t period = core::rng().range(500, 2000);
    spawnTimer_ = p_.runtime.timers().performWithDelay(period, [this](int) { spawnBubble(); }, 0,
                                                       engine::Handle<engine::Trackable>(*bubbles_));
    spawnBubble();
}

void PreviewScene::destroy() {
    // The spawn callback holds a bare this, so it must not outlive the scene.
    p_.runtime.timers().cancel(spawnTimer_);
    p_.runtime.timers().cancel(bobTimer_);
}

void PreviewScene::spawnBubble() {
    // The bounds are the first and last index of kKinds and must follow its length.
    const BubbleKind& k = kKinds[core::rng().range(0, 3)];
    std::vector<engine::SpriteSequence> seqs(1);
    seqs[0].name = "floating";
    seqs[0].start = 1;
    seqs[0].count = 7;
    seqs[0].time = core::rng().range(1000, 2000);
    auto& s = bubbles_->create<engine::Sprite>(p_.runtime.graphics(), image(k.sheet), k.side, k.side, std::move(seqs));
    s.name = "menu_bubble";
    s.play();
    const float scale = 0.5f + 0.5f * static_cast<float>(core::rng().unit());
    s.xScale = s.yScale = scale;
    s.x = static_cast<float>(core::rng().range(100, static_cast<int64_t>(p_.runtime.contentWidth()) - 100));
    // Starts and ends one whole frame side beyond the edge, so the bubble is out of sight at both
    // ends: the largest goes from 99 points below the screen to 99 above it.
    s.y = p_.runtime.contentHeight() + k.side;

    engine::TweenParams t;
    t.y = -k.side;
    t.xScale = t.yScale = scale - 0.2f;
    t.time = k.riseMs;
    engine::Handle<engine::Sprite> handle(s);
    t.onComplete = [handle] {
        if (auto* b = handle.get()) b->removeSelf();
    };
    p_.runtime.tweens().to(s, std::move(t));

    // A touched bubble vanishes at once with a pop and lets the touch go on below.
    s.addTouchListener([this, handle](engine::TouchEvent&) {
        // A popped bubble is only hidden here; its tween runs on and removes it at the end of the
        // rise.
        if (auto* b = handle.get()) {
            b->alpha = 0;
            const std::string name = "Music/bubble_0" + std::to_string(core::rng().range(1, 4)) + ".m4a";
            p_.audio.play(p_.audio.loadSound(p_.files.resourcePath(name)));
        }
        return false;
    });
}

}  // namespace game
