#pragma once
// The credits screen: the edition's credits image, centred, fading in on every visit,
// and the back button to the home screen. Made once per run.
#include "engine/scene/scene.h"

namespace game {

class CreditsScreen : public engine::Scene {
public:
    void create() override;
    void show(engine::Phase phase) override;

private:
    bool leaving_ = false;  // the back button was tapped in this showing
};

}  // namespace game
