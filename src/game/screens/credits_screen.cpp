/*
 * Shows the credits image, fading it in on each visit and out again when the back button leads
 * home. create builds the image and the button, and show runs in two phases: the first readies the
 * button, the second starts the fade and tracks the visit.
 */
#include "game/screens/credits_screen.h"

#include "engine/display/image.h"
#include "engine/io/files.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/platform.h"
#include "game/screens/screen_kit.h"
#include "game/shell/analytics.h"

namespace game {
namespace {
constexpr float kImageWidth = 330, kImageHeight = 224;
constexpr int64_t kFadeMs = 200;
}  // namespace

void CreditsScreen::create() {
    auto& v = view();
    auto& image = v.create<engine::Image>(platform().runtime.graphics(), platform().files.resourcePath(creditImage),
                                          kImageWidth, kImageHeight);
    image.name = "credit_image";
    image.x = static_cast<float>(_W / 2), image.y = static_cast<float>(_H / 2);
    addBackButton(v, [this] {
        // Further taps during the fade must not start a second one.
        if (leaving_) return;
        leaving_ = true;
        fadeOutThenGo(view(), kFadeMs, "home", 20);
    });
}

void CreditsScreen::show(engine::Phase phase) {
    if (auto* root = globalGroup.get()) root->insert(view());
    if (phase == engine::Phase::Will) {
        // The screen outlives a visit, so leaving_ is still true from the last departure and would
        // leave the back button dead.
        leaving_ = false;
        return;
    }
    // Every visit fades in again, although the screen is built only once.
    fadeIn(view(), kFadeMs);
    gAnalytics::track("credits");
}

}  // namespace game
