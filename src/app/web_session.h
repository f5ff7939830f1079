#pragma once
// The game running on the page (the web build's main makes it once the page is ready).
#include "app/session.h"

namespace app {

// Null until the page is ready and the game has started.
Session* currentWebSession();

}  // namespace app
