#pragma once
// The splash screen, the hand-over from it to the menus, and the decorative bubbles that
// rise behind every menu for the rest of the run.
namespace game {

// Builds and shows the splash screen; the hand-over follows 2500 ms later.
void showSplashScreen();
// Hides the splash and builds what every menu shares: the pop sounds, the background,
// the bubble layer with its timer, and the paused nature loop; then goes home (to the
// player chooser when the device has more than one player).
void leaveSplashScreen();

// Sets max_speed from the record's difficulty (a difficulty it does not know leaves it).
void applyDifficulty();
// Sets one decorative bubble rising through the bubble layer (none with calm motion).
void spawnMenuBubble();
// With calm motion the decorative bubbles stand still where they are; without it they
// rise on from there.
void setMenuBubblesStill(bool still);

// Called by the category, level and statistics screens as they show and hide. This
// edition configures no blurred background, so both do nothing.
void blurScreen();
void clearScreen();

}  // namespace game
