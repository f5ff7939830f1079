#include "game/shell/splash.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "engine/display/image.h"
#include "engine/display/line.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/io/files.h"
#include "engine/runtime.h"
#include "game/data/game_data.h"
#include "game/data/players.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/platform.h"
#include "game/shell/fonts.h"
#include "game/shell/comfort.h"

namespace game {
namespace {

struct BubbleKind {
    const char* sheet;
    float side;     // frame side in points
    int64_t riseMs;
};
constexpr BubbleKind kBubbleKinds[] = {
    {"buble1.png", 37, 7000}, {"buble2.png", 52, 9000}, {"buble3.png", 76, 11000}, {"buble4.png", 99, 13000}};

constexpr int64_t kSplashMs = 2500;
constexpr size_t kKinds = std::size(kBubbleKinds);

// The layer of the decorative bubbles. A bubble that has risen out of sight is kept, out
// of the tree, for the next one of its kind, so that one setting off makes no heap
// allocation once the layer has as many as rise at a time.
class BubbleLayer : public engine::Group {
public:
    BubbleLayer() {
        for (auto& s : spare_) s.reserve(16);
    }
    // A risen bubble of the kind leaves the tree for the spares.
    void retire(engine::Sprite& bubble, size_t kind) {
        bubble.pause();
        if (auto owned = remove(bubble)) spare_[kind].push_back(std::move(owned));
    }
    // The spare bubble of the kind that rose first, back on top of the layer; null when
    // there is none.
    engine::Sprite* reuse(size_t kind) {
        auto& s = spare_[kind];
        if (s.empty()) return nullptr;
        auto owned = std::move(s.front());
        s.erase(s.begin());
        return static_cast<engine::Sprite*>(&insert(std::move(owned)));
    }

private:
    std::array<std::vector<std::unique_ptr<engine::DisplayObject>>, kKinds> spare_;
};

std::string resource(const std::string& rel) { return platform().files.resourcePath(rel); }

// Sets a menu bubble rising to just above the top over `ms`, to `endScale`; at the top it
// is retired.
void riseMenuBubble(engine::Sprite& bubble, size_t kindNo, float endScale, int64_t ms);

// The splash picture by the long side of the screen in pixels, and whether it is the
// portrait one that is drawn turned a quarter anticlockwise.
struct SplashImage {
    const char* file;
    bool portrait;
};
SplashImage splashImageFor(int pixelHeight) {
    if (pixelHeight == 1136) return {"Default-568h@2x.png", true};
    if (pixelHeight == 1024 || pixelHeight > 1136) return {"Default-Landscape.png", false};
    return {"Default.png", true};
}

// Path of a sound stored without extension.
std::string soundFile(const std::string& name) { return resource(name + audioExtention); }

}  // namespace

void blurScreen() {}
void clearScreen() {}

void showSplashScreen() {
    auto& rt = platform().runtime;
    auto& gfx = rt.graphics();
    auto& group = rt.stage().create<engine::Group>();
    group.name = "splash";
    splashGroup = group;

    const auto& dev = platform().device;
    const SplashImage pick = splashImageFor(std::max(dev.screenPixelWidth, dev.screenPixelHeight));
    auto& img = pick.portrait ? group.create<engine::Image>(gfx, resource(pick.file), 360.f, 640.f)
                              : group.create<engine::Image>(gfx, resource(pick.file), 640.f, 360.f);
    img.name = "splash_image";
    img.x = static_cast<float>(_W / 2), img.y = static_cast<float>(_H / 2);
    if (pick.portrait) img.rotation = -90;

    std::vector<std::string> messages;
    for (int i = 1; i <= 7; ++i) messages.push_back(lang->getString("cute_splash_" + std::to_string(i)));
    const std::string& message = messages[static_cast<size_t>(core::rng().range(0, 6))];
    auto& text = group.create<engine::Text>(gfx, message, kSystemBoldFont, 18.f * textScale(),
                                            static_cast<float>(_W - 40),
                                            engine::TextAlign::Center);
    text.name = "splash_message";
    text.fillColor = {0, 0, 0, 1};
    text.x = static_cast<float>(_W / 2), text.y = static_cast<float>(_H / 2 + 100);

    auto& link = group.create<engine::Text>(gfx, Maker_Address, kSystemFont, 15.f * textScale());
    link.name = "splash_link";
    link.fillColor = {0, 0, 0, 1};
    link.x = text.x, link.y = text.y + 35;
    const float half = link.width() / 2, bottom = link.y + link.height() / 2;
    auto& underline = group.create<engine::Line>(
        std::vector<engine::PointF>{{link.x - half, bottom}, {link.x + half, bottom}}, 1.f, engine::Color{0, 0, 0, 1});
    underline.name = "splash_underline";
    link.addTouchListener([](engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::Began) platform().runtime.openUrl(Maker_Home_Page);
        return true;
    });

    rt.timers().performWithDelay(kSplashMs, [](int) { leaveSplashScreen(); });
}

void leaveSplashScreen() {
    auto& p = platform();
    auto& rt = p.runtime;
    if (auto* s = splashGroup.get()) {
        s->alpha = 0;
        // It stays hidden for the rest of the run: its picture and the renderings of its
        // texts need not stay in memory.
        for (size_t i = 0; i < s->numChildren(); ++i)
            if (auto* img = dynamic_cast<engine::Image*>(&s->child(i))) img->releasePixels();
        s->releaseRenderedDeep();
    }

    bubblePopSound.clear();
    for (int i = 1; i <= 4; ++i)
        bubblePopSound.push_back(p.audio.loadSound(soundFile("Music/bubble_0" + std::to_string(i))));

    applyDifficulty();

    auto layer = std::make_unique<BubbleLayer>();
    layer->name = "bubble_group";
    bubble_group = *layer;

    if (timerId) rt.timers().cancel(timerId);
    const int64_t period = core::rng().range(500, 2000);
    timerId = rt.timers().performWithDelay(period, [](int) { spawnMenuBubble(); }, 0);
    spawnMenuBubble();

    auto& bg = globalGroup->create<engine::Image>(rt.graphics(), resource(gameBGImage), 640.f, 360.f);
    bg.name = "background";
    bg.x = static_cast<float>(_W / 2), bg.y = static_cast<float>(_H / 2);
    gameScreenBg = bg;
    globalGroup->insert(std::move(layer));

    p.audio.setVolume(0.1f, 2);
    const engine::Sound nature = p.audio.loadSound(soundFile("Music/Nature_stream_birds"));
    engine::PlayOptions loop;
    loop.channel = 2;
    loop.loops = -1;
    loop.kind = engine::SoundKind::Music;
    natureMusicChannel = p.audio.play(nature, loop);
    p.audio.pause(natureMusicChannel);

    // With more than one player on the device, they say who is playing first.
    rt.scenes().gotoScene(players().size() > 1 ? "players" : "home");
}

void applyDifficulty() {
    const std::string difficulty = textField(gameData, "difficulty");
    if (difficulty == "easy") max_speed = 13000;
    else if (difficulty == "medium") max_speed = 10000;
    else if (difficulty == "hard") max_speed = 7000;
}

void spawnMenuBubble() {
    auto* layer = static_cast<BubbleLayer*>(bubble_group.get());
    if (!layer || comfort.calmMotion) return;  // with calm motion none sets off
    auto& rt = platform().runtime;
    const auto kindNo = static_cast<size_t>(core::rng().range(0, 3));
    const BubbleKind& kind = kBubbleKinds[kindNo];
    const int64_t frameTime = core::rng().range(static_cast<int64_t>(animatedMenuBubbleFrameRateMin),
                                                static_cast<int64_t>(animatedMenuBubbleFrameRateMax));

    engine::Sprite* bubble = layer->reuse(kindNo);
    if (bubble) {
        bubble->setSequence("floating");
        bubble->setSequenceTime(frameTime);
        bubble->alpha = 1;  // a touched one went see-through
    } else {
        std::vector<engine::SpriteSequence> sequences(1);
        sequences[0].name = "floating";
        sequences[0].start = 1;
        sequences[0].count = 7;
        sequences[0].time = frameTime;
        bubble = &layer->create<engine::Sprite>(rt.graphics(), resource(drawableFolder + kind.sheet), kind.side,
                                                kind.side, std::move(sequences));
        bubble->name = "menu_bubble";
        // A touched bubble vanishes at once with a pop, muted or not, and lets the touch
        // go on to whatever lies beneath. Being transparent, it takes no further touches.
        bubble->addTouchListener([handle = engine::Handle<engine::Sprite>(*bubble)](engine::TouchEvent&) {
            if (auto* b = handle.get(); b && !bubblePopSound.empty()) {
                b->alpha = 0;
                platform().audio.play(bubblePopSound[static_cast<size_t>(core::rng().range(0, 3))]);
            }
            return false;
        });
    }
    bubble->play();
    const float scale = 0.5f + 0.5f * static_cast<float>(core::rng().unit());
    bubble->xScale = bubble->yScale = scale;
    bubble->x = static_cast<float>(core::rng().range(100, static_cast<int64_t>(_W) - 100));
    bubble->y = static_cast<float>(_H) + kind.side;

    riseMenuBubble(*bubble, kindNo, scale - 0.2f, kind.riseMs);
}

namespace {

void riseMenuBubble(engine::Sprite& bubble, size_t kindNo, float endScale, int64_t ms) {
    engine::TweenParams rise;
    rise.y = -kBubbleKinds[kindNo].side;
    rise.xScale = rise.yScale = endScale;
    rise.time = ms;
    // Called only while the bubble lives.
    rise.onComplete = [b = &bubble, kindNo] {
        auto* l = static_cast<BubbleLayer*>(bubble_group.get());
        if (l && b->parent() == l) l->retire(*b, kindNo);
    };
    platform().runtime.tweens().to(bubble, std::move(rise));
}

}  // namespace

void setMenuBubblesStill(bool still) {
    auto* layer = static_cast<BubbleLayer*>(bubble_group.get());
    if (!layer) return;
    auto& tweens = platform().runtime.tweens();
    for (size_t i = 0; i < layer->numChildren(); ++i) {
        auto* bubble = dynamic_cast<engine::Sprite*>(&layer->child(i));
        if (!bubble) continue;
        if (still) {
            tweens.cancelAll(*bubble);
            bubble->pause();
            continue;
        }
        if (bubble->isPlaying()) continue;  // rising already
        // On from where it stands, at its kind's speed, shrinking as before.
        size_t kindNo = 0;
        while (kindNo + 1 < kKinds && bubble->localBounds().w > kBubbleKinds[kindNo].side + 0.5f) ++kindNo;
        const BubbleKind& kind = kBubbleKinds[kindNo];
        const float span = static_cast<float>(_H) + 2 * kind.side;
        const float left = std::clamp((bubble->y + kind.side) / span, 0.f, 1.f);
        bubble->play();
        riseMenuBubble(*bubble, kindNo, bubble->xScale - 0.2f * left,
                       static_cast<int64_t>(static_cast<float>(kind.riseMs) * left));
    }
}

}  // namespace game
