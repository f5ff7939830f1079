#pragma once
// The demo (--demo): an attract mode that plays by itself. From home it goes through a
// category and a level drawn at random, plays the level with a believable hand (it
// selects a bubble a moment after it shows, thinks, answers right most of the time,
// sometimes wrongly, and now and then lets a bubble escape), goes back home when the
// level ends, and starts again.
//
// It plays on a copy of the progress record in memory, with every level open, and
// nothing is saved while it runs. The first real touch or key press ends it: the touch
// or key does nothing else, the player's record and the chosen category and level come
// back as they were, and the player is on the home screen. Every draw comes from the
// app's one random source.
namespace engine {
class Runtime;
}

namespace game::demo {

// Starts the demo; it takes its first step once the home screen shows.
void start(engine::Runtime& rt);
bool running();

}  // namespace game::demo
