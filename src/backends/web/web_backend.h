#pragma once
// The browser page as the engine's machine: a WebGL canvas filling the page, pointer,
// key, visibility and size events, Web Audio, the page's clock and its services. The
// JavaScript half is page.js (joined from page/); this header is all the layers above see of it.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/backend.h"

namespace backends::web {

struct WebBackendOptions {
    std::string platform = "Web";  // what device information reports
    std::string model = "Browser";
    std::string language;          // empty: the browser's language, e.g. "en-US" ("zh-Hant" for zh-TW)
};

// The page must have been prepared (preparePage) first.
std::unique_ptr<engine::Backend> createWebBackend(const WebBackendOptions& options = {});

// Sets up the page's canvas, mounts the documents folder on the browser's persistent
// storage (read back from it first) and loads the bundled fonts; `ready` runs once all
// of that is done. `documentsFolder` is where the files kept across visits live.
void preparePage(const std::string& documentsFolder, std::function<void()> ready);

// Asks the browser to keep the stored files persistently (not cleared when storage runs
// short) at the first save that changes `progressFile`, the player's progress, from what
// it held when the game started or from the fresh record a first start saves.
void keepProgressPersistently(const std::string& progressFile);

// Runs `frame` on every animation frame of the page until it returns false. The frame
// also runs at once, outside the animation frames, when the page is hidden or shown:
// a hidden page gets no animation frames, and the game must stand still from then on.
void runFrames(std::function<bool()> frame);

// The page's URL parameters, in their order, decoded.
std::vector<std::pair<std::string, std::string>> pageParameters();

// Replaces the game on the page with a plain message. With `tapRestarts`, a tap on it
// loads the page (and so the game) again.
void showPageMessage(const std::string& message, bool tapRestarts);

// The page's CSS pixel position (from its top-left) of a canvas pixel.
engine::PointF pagePointOfPixel(float px, float py);

}  // namespace backends::web
