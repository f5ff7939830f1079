/*
 * Reads and writes the "comfort" entries kept in JSON: one object of options on the player's
 * record, and one list of marks per category. Readers check each level's type and fall back to a
 * default, so a missing or damaged entry never stops them. Writers repair what they find before
 * storing.
 */
#include "game/data/comfort_options.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "game/data/game_data.h"

namespace game {
namespace {

bool flag(const engine::Json& o, const char* key, bool fallback) {
    auto it = o.find(key);
    return it != o.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// "normal" or `other` as stored; anything else is the default, normal.
bool isOther(const engine::Json& o, const char* key, const char* other) { return textField(o, key) == other; }

// The number must equal one of kVolumeSteps exactly. It is not rounded to the nearest step, so a
// value between two steps gives 100.
int volume(const engine::Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return 100;
    const double v = it->get<double>();
    for (int step : kVolumeSteps)
        if (v == step) return step;
    return 100;
}

}  // namespace

ComfortOptions comfortOptions(const engine::Json& record) {
    ComfortOptions c;
    if (!record.is_object()) return c;
    auto it = record.find("comfort");
    if (it == record.end() || !it->is_object()) return c;
    const engine::Json& o = *it;
    c.readAloud = flag(o, "readAloud", false);
    c.relaxedPace = isOther(o, "pace", "relaxed");
    c.largeText = isOther(o, "text", "large");
    c.music = volume(o, "music");
    c.effects = volume(o, "effects");
    c.voice = volume(o, "voice");
    c.calmMotion = flag(o, "calmMotion", false);
    return c;
}

// The keys and the words "relaxed" and "large" must stay the same as those comfortOptions looks
// for, or a saved choice reads back as the default.
engine::Json comfortJson(const ComfortOptions& c) {
    return {{"readAloud", c.readAloud},
            {"pace", c.relaxedPace ? "relaxed" : "normal"},
            {"text", c.largeText ? "large" : "normal"},
            {"music", c.music},
            {"effects", c.effects},
            {"voice", c.voice},
            {"calmMotion", c.calmMotion}};
}

// Replaces the whole object, so any other key stored under "comfort" is lost.
void setComfortOptions(engine::Json& record, const ComfortOptions& options) {
    if (record.is_object()) record["comfort"] = comfortJson(options);
}

// Levels count from 1, so level n is at index n - 1. A list too short to hold it reads as false.
bool relaxedBest(const engine::Json& category, int n) {
    if (!category.is_object() || n < 1 || n > kLevelsPerCategory) return false;
    auto c = category.find("comfort");
    if (c == category.end() || !c->is_object()) return false;
    auto marks = c->find("relaxedBest");
    if (marks == c->end() || !marks->is_array() || marks->size() < static_cast<size_t>(n)) return false;
    const engine::Json& m = (*marks)[static_cast<size_t>(n - 1)];
    return m.is_boolean() && m.get<bool>();
}

void setRelaxedBest(engine::Json& category, int n, bool relaxed) {
    if (!category.is_object() || n < 1 || n > kLevelsPerCategory) return;
    // Indexing adds a null when the key is missing, and the type check after it turns that, or any
    // wrong kind, into an empty container.
    engine::Json& c = category["comfort"];
    if (!c.is_object()) c = engine::Json::object();
    engine::Json& marks = c["relaxedBest"];
    if (!marks.is_array()) marks = engine::Json::array();
    while (marks.size() < static_cast<size_t>(kLevelsPerCategory)) marks.push_back(false);
    // Together with the padding above, this leaves a boolean for every level. Setting level 3 with
    // no list yet stores false everywhere, then writes `relaxed` at index 2.
    for (auto& m : marks)
        if (!m.is_boolean()) m = false;
    marks[static_cast<size_t>(n - 1)] = relaxed;
}

}  // namespace game
