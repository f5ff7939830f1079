/*
 * Keeps the one platform pointer that platform() hands out; setPlatform borrows it, without
 * ownership.
 */
#include "game/globals.h"

#include <cassert>

namespace game {

namespace {
Platform* current = nullptr;
}

Platform& platform() {
    assert(current && "startGame sets the platform before anything uses it");
    return *current;
}

void setPlatform(Platform* p) { current = p; }

}  // namespace game
