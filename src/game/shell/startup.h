#pragma once
// The start-up sequence and the shell's own handlers: it runs once, top to bottom, when
// the app is launched, and leaves timers running that show the splash and then the menus.
#include "engine/input/key_event.h"
#include "engine/runtime.h"

namespace game {

struct Platform;

// Prepares everything in a fixed order and schedules the splash screen 10 ms later.
void startUp(Platform& platform);

// Reads the current player's record (from its file, or afresh) with the item overlay and
// the comfort choices, as start-up does; the player chooser runs it again for another
// player.
void loadRecord();

// The back key, on every screen: a release after a press asks whether to leave the app;
// a level in play stands still while it asks. True when the event was the back key's (it
// is then consumed).
bool onBackButtonClicked(const engine::KeyEvent& event);

// Application start, exit, suspend and resume.
void onSystemEvent(const engine::LifecycleEvent& event);

}  // namespace game
