#pragma once
// Everything the game reaches of the machine and the engine, handed to it once at
// start-up by the app.
#include <string>

#include "engine/platform/backend.h"

namespace engine {
class Runtime;
class Files;
class Audio;
class HttpClient;
class Speech;
}  // namespace engine

namespace game {

struct Platform {
    engine::Backend& backend;
    engine::Runtime& runtime;
    engine::Files& files;
    engine::Audio& audio;
    engine::HttpClient& http;
    engine::DeviceInfo device;    // platform name, model, language, screen pixels
    std::string deviceId;         // kept in the documents folder, never a hardware serial
    bool simulator = false;       // the desktop simulator (developer tools on)
    std::string analyticsHost;    // HOST[:PORT] of the usage-analytics collector
    bool demo = false;            // --demo: the game plays by itself until a touch or key
    engine::Speech* speech = nullptr;  // texts read aloud; none where the app gives none
    // The web page: an edition collector on a loopback address (a placeholder) would be
    // the visitor's own machine, so hits go only to a collector named by analyticsHost
    // or to an edition collector elsewhere.
    bool loopbackCollectorRefused = false;
};

}  // namespace game
