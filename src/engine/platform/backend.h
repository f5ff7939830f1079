#pragma once
// What the engine needs from the machine it runs on: a clock, input and lifecycle
// events, a canvas, an audio device and a few device services. The SDL backend gives
// the real window; the headless backend a virtual clock and an offscreen canvas.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/canvas.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One event from the machine. Pointer positions are in window pixels.
struct PlatformEvent {
    enum class Type {
        Touch,     // phase, x, y
        Key,       // key name ("back" for Escape and the Android back key, "a", "1", "f11", ...), down
        Suspend,   // the app went to the background (window minimised or lost)
        Resume,    // it came back
        Quit,      // the user closed the window
        Resized,   // the drawable size changed; the canvas already has the new size
        Wheel,     // x, y (the pointer), wheel
        Exposed,   // the window's picture was lost (uncovered) and must be drawn again
        Text,      // key: UTF-8 text typed (down), or the whole text answered by the
                   // device's own input box (down false), for the focused text field
        Orientation,  // down: the device is held upright, too narrow to play (a phone in
                      // portrait); false: it was turned back
    };
    Type type = Type::Touch;
    TouchPhase phase = TouchPhase::Began;
    float x = 0, y = 0;
    std::string key;
    bool down = true;
    // Wheel: notches turned (fractions from smooth wheels and touchpads), positive away
    // from the user, which scrolls a list towards its top.
    float wheel = 0;
};

struct DeviceInfo {
    std::string platform;     // platform name, e.g. "Linux", "Android", "iPhone OS"
    std::string model;        // device model
    std::string language;     // user-interface language as the system reports it, e.g. "en-US"
    int screenPixelWidth = 0;
    int screenPixelHeight = 0;
};

// Identifies a sound loaded by an AudioDevice; 0 is "no sound".
using SoundHandle = int;

// A mixer with numbered channels (1..channelCount). Looping sounds repeat for ever
// with loops = -1, play n+1 times with loops = n.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int channelCount() const = 0;
    // Loads a sound file; 0 when it cannot be loaded.
    virtual SoundHandle load(const std::string& path) = 0;
    virtual bool play(int channel, SoundHandle sound, int loops) = 0;
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    virtual void stop(int channel) = 0;
    virtual void setVolume(int channel, float volume) = 0;  // 0..1
    // True while the channel holds a sound that has not finished (paused counts).
    virtual bool busy(int channel) const = 0;
    // A sound made from mono 16-bit samples at `rate` Hz (speech synthesised by the
    // game), played like a loaded one; 0 when the device cannot take it. unload() frees
    // it (the caller has stopped any channel that plays it).
    virtual SoundHandle loadSamples(const int16_t* samples, size_t count, int rate) {
        (void)samples, (void)count, (void)rate;
        return 0;
    }
    virtual void unload(SoundHandle sound) { (void)sound; }
};

// Finished speech, as samples for the game to play on one of its channels.
struct SpeechSamples {
    uint64_t id = 0;  // that of the speak() call
    std::vector<int16_t> samples;  // mono, 16-bit
    int rate = 0;
};

// Text to speech. A synthesiser that hands back samples (the desktop's) leaves the
// playing to the game, which puts them on a free audio channel; one that speaks by
// itself (a browser's) says the text at `volume` and hands nothing back.
class SpeechDevice {
public:
    virtual ~SpeechDevice() = default;
    // Makes the synthesiser ready: called the first time speech is wanted, so that it
    // costs nothing before. False, with the reason in `why`, when there is none.
    virtual bool open(std::string& why) = 0;
    // Starts on `text` in the voice for the game's language code ("en", "zh-TW", ...),
    // dropping whatever it was still working on or saying. Never blocks a frame.
    virtual void speak(uint64_t id, const std::string& text, const std::string& language, float volume) = 0;
    // Stops what is being made or said.
    virtual void cancel() = 0;
    // Whether it has a voice of its own for the game's language code; a synthesiser that
    // cannot tell says yes.
    virtual bool hasVoice(const std::string& language) {
        (void)language;
        return true;
    }
    // Finished samples, polled once per frame; false when there are none.
    virtual bool takeSamples(SpeechSamples& out) {
        (void)out;
        return false;
    }
};

class Backend {
public:
    virtual ~Backend() = default;

    // The app clock in milliseconds since start. Headless: virtual, moved by advance().
    virtual int64_t nowMs() = 0;

    // Waits until the clock reads at least `ms` (real: sleeps; headless: sets the clock).
    virtual void waitUntil(int64_t ms) = 0;

    // The calendar time in whole seconds since 1970-01-01 UTC, for names that carry a
    // date (the developer screenshots). Headless: a fixed start date plus the virtual
    // clock, so that a run names its files the same way every time.
    virtual int64_t unixTimeSeconds() = 0;
    // Moves the calendar on by `seconds` (a test reaching tomorrow): unixTimeSeconds() and
    // every date the game reads follow, the app clock does not. False where the calendar
    // is the device's own and cannot be moved (the web).
    virtual bool moveCalendar(int64_t seconds) {
        (void)seconds;
        return false;
    }
    // The sum of the moves so far.
    virtual int64_t calendarMovedSeconds() const { return 0; }

    // Takes the next pending event; false when there is none.
    virtual bool pollEvent(PlatformEvent& out) = 0;

    // Blocks until an event is pending or `timeoutMs` of real time have passed, using
    // no CPU meanwhile (the frame loop waits here while the app is suspended). The
    // headless backend's events come only from the driver: it returns at once.
    virtual void waitForEvent(int timeoutMs) { (void)timeoutMs; }

    virtual Canvas& canvas() = 0;
    // Whether anyone sees each frame. When not (headless), the runtime draws a frame only
    // when a screenshot asks for it, so scripted runs go as fast as the game logic.
    virtual bool framesAreSeen() const { return true; }
    virtual AudioDevice& audio() = 0;
    // The speech synthesiser, or nullptr where there is none.
    virtual SpeechDevice* speech() { return nullptr; }
    virtual DeviceInfo deviceInfo() = 0;

    // Opens an address in the browser (headless: records nothing here; the engine keeps
    // the list of opened addresses itself).
    virtual void openUrl(const std::string& url) = 0;

    // Offers a file the game made to the user as a download (the web page, whose files
    // live in the browser's storage). The desktop writes such files into the documents
    // folder instead and ignores this; headless, the runtime's list of offers is dumped.
    virtual void offerDownload(const std::string& name, const std::string& mimeType, const std::string& data) {
        (void)name, (void)mimeType, (void)data;
    }

    // Keeps the display awake (false) or lets it sleep (true).
    virtual void setIdleTimer(bool enabled) = 0;

    virtual void toggleFullscreen() = 0;

    // A text field took the keyboard's focus, holding `current`; stopTextInput() when it
    // lets go. Where typed keys reach the game (the desktop, headless, a page with a
    // keyboard) the text comes as Text events of typed text. A device without keys (a
    // phone's page) may instead ask for the whole text in its own input box, `current` as
    // the default, and hand the answer back as one Text event with down false.
    virtual void startTextInput(const std::string& current) { (void)current; }
    virtual void stopTextInput() {}

    // True for the headless backend (no window, virtual clock).
    virtual bool headless() const = 0;
};

}  // namespace engine
