#pragma once
// Keyboard control of the screens: one key router for the whole game and one focus ring
// that every screen shares.
//
// The router sees each key after the back key's handler and before the simulator's
// developer keys. It hands the key to the current scene when that scene is a
// KeyboardScreen: first to the screen's own onKey (the play screen's bubbles and typed
// answers, the pager's Page Up and Page Down), then the arrows move the focus ring over
// the screen's focusTargets() and Enter or Space taps the object in focus, with a touch
// at its centre, exactly as a finger would. A key the screen takes is not passed on, so
// on the play screen the digits go to the answer entry and not to the developer keys.
//
// The ring (`focus_ring`) lies above every screen, follows the object in focus as it
// moves, and is drawn with vector outlines at the window's pixel scale: a dark line inside
// a white one, so that one of the two stands out from whatever lies under them. Nothing of
// it shows before the first key press: a touch-only player never sees it.
#include <string>

#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/input/key_event.h"

namespace engine {
class Runtime;
}

namespace game {

class KeyboardScreen {
public:
    virtual ~KeyboardScreen() = default;
    // The objects the arrow keys move over (shown ones only are used).
    virtual std::vector<engine::DisplayObject*> focusTargets() = 0;
    // A key down the screen handles itself, before the arrows and Enter; true = taken.
    virtual bool onKey(const engine::KeyEvent&) { return false; }
};

namespace keyFocus {

// Adds the key router and the ring (once per run, at start-up).
void install(engine::Runtime& rt);

// Whether a key has been pressed in this run.
bool inUse();

// Whether `obj` is visible all the way up and not transparent.
bool isShown(const engine::DisplayObject* obj);

// The shown targets among `targets`: visible all the way up, not transparent, with
// their centre on the visible screen.
std::vector<engine::DisplayObject*> shown(const std::vector<engine::DisplayObject*>& targets);

// The object in focus when it is among `targets`; otherwise the focus moves to the
// first of them (nullptr when there is none).
engine::DisplayObject* current(const std::vector<engine::DisplayObject*>& targets);

// Moves the focus from the object in focus to the nearest target in the direction of
// the arrow ("up", "down", "left", "right"): the one with the least distance along the
// direction plus twice the distance across it. Nothing in that direction: it stays.
engine::DisplayObject* move(const std::vector<engine::DisplayObject*>& targets, std::string_view arrow);

// A touch that begins and ends at the centre of the object in focus; false when there
// is none among `targets`.
bool press(const std::vector<engine::DisplayObject*>& targets);

// Puts the focus on `obj` (nullptr: no focus, the ring hidden).
void focus(engine::DisplayObject* obj);

// The name of the object in focus while the ring shows it, else empty.
std::string focusedName();
// Adds `focus` (focusedName) to a screen's dump state once a key has been pressed, so
// that the dump of a touch-only run is as it was.
void dumpFocus(nlohmann::json& out);

// The warm orange of the answer entry's frame.
engine::Color focusColor();

// Key names the SDL backend gives for the same key on the main block and the keypad.
bool isEnter(std::string_view key);
// The character a key types into an answer ('0'-'9', '-', '.'), or 0.
char typedChar(std::string_view key);

}  // namespace keyFocus
}  // namespace game
