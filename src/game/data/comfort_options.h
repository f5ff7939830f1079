#pragma once
// The player's comfort and accessibility choices, kept in the progress record under the
// top-level key `comfort`:
//   {"readAloud": bool, "pace": "normal"|"relaxed", "text": "normal"|"large",
//    "music": 0..100, "effects": 0..100, "voice": 0..100, "calmMotion": bool}
// (the volumes in steps of 25). Other readers of the record ignore the key. A record
// without it reads as the defaults, which leave the game exactly as it is without them;
// so does a value that is not an object, and a field that is missing or not one of its
// allowed values reads as that field's default.
//
// A best score set at the relaxed pace is marked beside the score, in the category's
// record under `comfort` as {"relaxedBest": [10 booleans]}, level 1 first.
#include <string>

#include "engine/io/json_store.h"

namespace game {

struct ComfortOptions {
    bool readAloud = false;
    bool relaxedPace = false;
    bool largeText = false;
    int music = 100, effects = 100, voice = 100;  // percent: 0, 25, 50, 75 or 100
    bool calmMotion = false;

    bool operator==(const ComfortOptions&) const = default;
};

inline constexpr int kVolumeSteps[] = {0, 25, 50, 75, 100};

ComfortOptions comfortOptions(const engine::Json& record);
engine::Json comfortJson(const ComfortOptions& options);
// Writes `options` under `comfort` (a record that is not an object is left).
void setComfortOptions(engine::Json& record, const ComfortOptions& options);

// At the relaxed pace rise times are this much longer, and the wait before a level's
// first wave this many times as long.
inline constexpr double kRelaxedRiseFactor = 1.6;
inline constexpr double kRelaxedStartFactor = 2;
// With calm motion, page swipes and fades last at most this long.
inline constexpr int kCalmMotionMs = 150;
// Large text is drawn this much larger.
inline constexpr float kLargeTextScale = 1.3f;

// Whether level n's best score of `category` was set at the relaxed pace.
bool relaxedBest(const engine::Json& category, int n);
// Marks (or unmarks) level n's best score; a category that is not an object is left.
void setRelaxedBest(engine::Json& category, int n, bool relaxed);

}  // namespace game
