#pragma once
// A first screen while the menus are being built: the shared background, the title, and
// soap bubbles that rise from the bottom and pop when touched.
#include "engine/anim/timer.h"
#include "engine/scene/scene.h"
#include "game/platform.h"

namespace game {

class PreviewScene : public engine::Scene {
public:
    explicit PreviewScene(Platform& platform) : p_(platform) {}
    void create() override;
    void show(engine::Phase phase) override;
    void destroy() override;

private:
    void spawnBubble();
    std::string image(const char* name) const;

    Platform& p_;
    engine::Group* bubbles_ = nullptr;
    engine::TimerId spawnTimer_ = 0, bobTimer_ = 0;
};

}  // namespace game
