/*
 * Collects the game's shared state into one JSON object: the settings and progress globals, the
 * progress record, the analytics hits and the running tweens. It reads the globals at the moment
 * of the call and keeps nothing between calls, so a dump is a snapshot. Unset texts and optionals,
 * an empty level table and channels still at 0 leave their key out, so a missing key there means
 * "not set yet", while plain numbers and flags are written whatever they hold.
 */
#include "game/game_state.h"

#include <algorithm>

#include "game/data/game_data.h"
#include "game/globals.h"
#include "game/play/ctrans.h"
#include "game/shell/analytics.h"

namespace game {
namespace {

nlohmann::json colour(const ColorTriple& c) { return {{"red", c.red}, {"green", c.green}, {"blue", c.blue}}; }

// Texts are listed once they have a value, so that "unset" and "set" can be told apart.
void text(nlohmann::json& g, const char* name, const std::string& value) {
    if (!value.empty()) g[name] = value;
}

}  // namespace

void dumpGameState(nlohmann::json& out) {
    nlohmann::json g = nlohmann::json::object();
    text(g, "deviceLang", deviceLang);
    text(g, "Resource_Folder", Resource_Folder);
    text(g, "Package_Name", Package_Name);
    text(g, "Version_Audio", Version_Audio);
    text(g, "categoryXml", categoryXml);
    text(g, "drawableFolder", drawableFolder);
    text(g, "gameBGImage", gameBGImage);
    text(g, "cloudImage", cloudImage);
    text(g, "creditImage", creditImage);
    text(g, "mainAudioTrack", mainAudioTrack);
    g["Home_text_width"] = Home_text_width;
    text(g, "fontName", fontName);
    g["primaryTextColor"] = colour(primaryTextColor);
    g["secondaryTextColor"] = colour(secondaryTextColor);
    g["bubbleTextColor"] = colour(bubbleTextColor);
    g["animatedMenuBubbles"] = animatedMenuBubbles;
    g["animatedMenuBubbleFrameRateMin"] = animatedMenuBubbleFrameRateMin;
    g["animatedMenuBubbleFrameRateMax"] = animatedMenuBubbleFrameRateMax;
    g["animatedWordBubbles"] = animatedWordBubbles;
    g["isAlgebra"] = isAlgebra;
    text(g, "googleAnalyticsKey", googleAnalyticsKey);
    text(g, "App_Version", App_Version);
    g["Ratings_Url"] = Ratings_Url;
    text(g, "Maker_Address", Maker_Address);
    text(g, "Maker_Home_Page", Maker_Home_Page);
    text(g, "Analytics_Host", Analytics_Host);
    g["mainAudioVolume"] = mainAudioVolume;
    text(g, "audioExtention", audioExtention);
    g["clearCache"] = clearCache;
    g["unlockAlllevelsForTesting"] = unlockAlllevelsForTesting;
    g["noOfcategory"] = noOfcategory;
    text(g, "txtScoreTable", txtScoreTable);
    g["_W"] = _W;
    g["_H"] = _H;
    g["_X"] = _X;
    g["_Y"] = _Y;
    g["max_speed"] = max_speed;
    g["speed_bubble"] = speed_bubble;
    g["speed_screen"] = speed_screen;
    g["level_no"] = level_no;
    if (category_no) g["category_no"] = *category_no;
    // The category is named by its id alone, since its full record is already part of gameData
    // below. A null pointer leaves the key out.
    if (const engine::Json* current = currentCategory()) g["CurrentCategory"] = textField(*current, "id");
    if (Area_No) g["Area_No"] = *Area_No;
    if (highlighted_no) g["highlighted_no"] = *highlighted_no;
    if (!levelTable.empty()) g["levelTable"] = levelTable;
    if (natureMusicChannel) g["natureMusicChannel"] = natureMusicChannel;
    if (backgroundMusicChannel) g["backgroundMusicChannel"] = backgroundMusicChannel;
    out["globals"] = std::move(g);
    out["gameData"] = gameData;

    // Starting from an explicit array makes a dump without hits read [] instead of null, which a
    // default json value would give.
    nlohmann::json hits = nlohmann::json::array();
    for (const auto& hit : analyticsHits()) hits.push_back({{"time", hit.time}, {"url", hit.url}});
    out["analytics"] = std::move(hits);
    out["analyticsDropped"] = analyticsHitsDropped();

    // The live ctrans tweens: group, target, paused, and the ms left of the current run
    // (its delay included).
    const double now = ctrans.host() ? static_cast<double>(ctrans.host()->now()) : 0;
    nlohmann::json tweens = nlohmann::json::array();
    for (const TweenPtr& t : ctrans.transtable) {
        // Empty pointers and completed tweens are passed over here, before anything else is read
        // through t.
        if (!t || t->completed) continue;
        const engine::DisplayObject* target = t->target.displayObject();
        const std::string name = target ? target->name : "";
        // A paused tween is measured at the moment it was paused, so its timeLeft stands still
        // however late the dump is made.
        const double at = t->pauseTime ? *t->pauseTime : now;
        // With beginTime 1000, delay 200 and time 500 the run ends at 1700, so at 1400 there are
        // 300 ms left. A run past its end gives 0, not a negative number. A tween without a group
        // gets null.
        tweens.push_back({{"group", t->group ? nlohmann::json(*t->group) : nlohmann::json(nullptr)},
                          {"target", name},
                          {"paused", t->pauseTime.has_value()},
                          {"timeLeft", std::max(0.0, t->beginTime + t->delay + t->time - at)}});
    }
    out["tweens"] = std::move(tweens);
}

}  // namespace game
