#pragma once
// Every piece of shared state of the game, in one place, under the names the screens
// use. These are plain globals: the screens read and write them directly, on the one
// event thread. Start-up (game/shell/startup.cpp) gives them their values in a fixed
// order; the comments say who changes each one afterwards.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/anim/timer.h"
#include "engine/handle.h"
#include "engine/io/json_store.h"
#include "editions/res_algebra/version_config.h"
#include "game/data/comfort_options.h"

namespace game {

struct Platform;
class Language;

// The machine and engine services, set once by startGame before anything else runs.
Platform& platform();
void setPlatform(Platform* p);

// --- Language (created in start-up step 2) ---
extern Language* lang;            // string lookup and language switching
inline std::string deviceLang;    // the current language code ("en", "zh-CN", ...)

// --- Edition (start-up steps 3 to 6): the settings of the edition configuration ---
using res_algebra::ColorTriple;
using res_algebra::Resource_Folder;
using res_algebra::Package_Name;
using res_algebra::Version_Audio;
using res_algebra::categoryXml;
using res_algebra::drawableFolder;  // "drawable/" until the edition configuration
using res_algebra::gameBGImage;
using res_algebra::cloudImage;
using res_algebra::creditImage;
using res_algebra::mainAudioTrack;
using res_algebra::Home_text_width;
using res_algebra::fontName;
using res_algebra::primaryTextColor;  // 255, 59, 0 until the edition configuration
using res_algebra::bubbleTextColor;
using res_algebra::animatedMenuBubbles;
using res_algebra::animatedMenuBubbleFrameRateMin;
using res_algebra::animatedMenuBubbleFrameRateMax;
using res_algebra::animatedWordBubbles;
using res_algebra::isAlgebra;
using res_algebra::googleAnalyticsKey;
using res_algebra::App_Version;
using res_algebra::Ratings_Url;
using res_algebra::Maker_Address;
using res_algebra::Maker_Home_Page;
using res_algebra::Analytics_Host;

// --- Shell values (start-up step 4) ---
inline ColorTriple secondaryTextColor{255, 59, 0};
inline double mainAudioVolume = 0.8;
inline std::string audioExtention;  // appended to sound names stored without one

// --- Developer flags (start-up step 5): on only in the desktop simulator ---
inline bool clearCache = false;
inline bool unlockAlllevelsForTesting = false;

// --- Progress (start-up steps 8 and 9) ---
inline engine::Json gameData = engine::Json::object();  // the progress record
inline int noOfcategory = 0;
inline std::string txtScoreTable;  // set by the category list loader

// --- Layout and display (step 10 and the hand-over) ---
inline double _W = 480, _H = 320;  // content size
inline double _X = 0, _Y = 0;      // content coordinates of the visible screen's left and top
inline engine::Handle<engine::Group> globalGroup;   // root of everything but the splash
inline engine::Handle<engine::Image> gameScreenBg;  // the shared background
inline engine::Handle<engine::Group> bubble_group;  // the decorative menu bubbles
inline engine::Handle<engine::Group> splashGroup;

// --- Play (step 12; changed by the category, level, settings and play screens) ---
inline double max_speed = 10000;    // rise time (ms) of the chosen difficulty
inline double speed_bubble = 10000; // rise time (ms) of the current level
inline double speed_screen = 500;   // screen and panel slides (ms)
inline int level_no = 0;
inline std::optional<int> category_no;  // index from 1 into gameData.categories
// The current category record, kept as its index (from 1) into gameData.categories
// rather than as a reference, so that it stays valid when the record is reloaded or
// the list grows. currentCategory() gives the record itself.
inline std::optional<int> CurrentCategory;
inline std::optional<int> Area_No;         // page shown by the page-swipe view
// The `levels` of CurrentCategory as the level chooser took them last: entry n-1 is
// true when level n is open; empty until the chooser is first made.
inline std::vector<bool> levelTable;
inline std::optional<int> highlighted_no;  // item number on the selected bubble
// Set by the category chooser's practice bubble (and the review summary's `again`): the
// next `game` plays a review round of the player's due missed equations instead of
// level_no. The play screen takes it, and clears it, as it is made.
inline bool review_round = false;

// --- Sound (the hand-over and the home screen) ---
inline std::vector<engine::Sound> bubblePopSound;  // the four pop sounds
inline int natureMusicChannel = 0;      // channel 2 once the hand-over has run
inline int backgroundMusicChannel = 0;  // channel 1 once the home screen has started the music

// --- Comfort (start-up, after the record is loaded; changed by the comfort screen) ---
inline ComfortOptions comfort;  // the comfort and accessibility choices in force

// --- Timers ---
inline engine::TimerId timerId = 0;  // the menu-bubble timer

}  // namespace game
