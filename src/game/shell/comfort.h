#pragma once
// The comfort and accessibility choices at work: the volumes of each kind of sound, the
// equations read aloud, the relaxed pace, the calmer motion and the larger text. Their
// values are the global `comfort` (globals.h); at their defaults every rise time, wait,
// fade, size and sound of the game is as it is without them.
#include <cstdint>
#include <string>

#include "game/data/comfort_options.h"

namespace game {

// Reads `comfort` from gameData and puts it to work (start-up).
void loadComfort();
// Makes `options` the choices in force, stores them in gameData and saves it.
void chooseComfort(const ComfortOptions& options);
// Puts `comfort` to work: the volume of each kind of sound; the speech synthesiser is
// opened the first time read-aloud is on.
void applyComfort();

// A bubble's rise time for `speedBubble` (speed_bubble) at the chosen pace (or at the
// relaxed one when `relaxed`, as a review round plays).
double paceRiseTime(double speedBubble);
double paceRiseTime(double speedBubble, bool relaxed);
// A wait before a level's first wave at the chosen pace.
int64_t paceStartWait(int64_t ms);
int64_t paceStartWait(int64_t ms, bool relaxed);
// The wait before a bubble of a wave sets off after the first, at the chosen pace:
// stretched as the rise is, so that the bubbles stand as far apart as at the normal pace.
int64_t paceWaveDelay(int64_t ms);
int64_t paceWaveDelay(int64_t ms, bool relaxed);
// A fade or page swipe of `ms` with the chosen motion.
int64_t motionMs(int64_t ms);
// The scale of the texts the large-text choice enlarges (1 at normal size).
float textScale();

// Reads an equation or a number aloud in the current language when read-aloud is on and
// the sound is not muted; it cuts off what was being read.
void readAloud(const std::string& shown);
// Whether read-aloud is on and this device cannot speak (no synthesiser, or one that
// could not start): the equations are then not read.
bool readAloudUnavailable();
// Whether read aloud is on and can be heard, but the synthesiser has no voice of the
// current language (a browser without one).
bool readAloudWithoutVoice();
// Speaks an item as the player asked, in one voice only: its recording (`speech`, from
// speechFileName; may be empty), unless read-aloud is on and can speak while the
// recording is in another language than the game's, when `shown` is read aloud instead.
void speakItem(const std::string& speech, const std::string& shown);

}  // namespace game
