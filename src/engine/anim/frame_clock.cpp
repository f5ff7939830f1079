/*
 * Hands each frame's time to the registered clients. During advance(), remove() only blanks the
 * client's slot, so positions hold; the guard compacts the list when the outermost advance() ends.
 */
#include "engine/anim/frame_clock.h"

#include <algorithm>

namespace engine {

void FrameClock::remove(FrameClient* client) {
    auto it = std::find(clients_.begin(), clients_.end(), client);
    if (it == clients_.end()) return;
    if (depth_ > 0) {
        *it = nullptr;
        stale_ = true;
    } else {
        clients_.erase(it);
    }
}

void FrameClock::postpone(int64_t ms) {
    for (FrameClient* c : clients_) {
        if (c) c->postpone(ms);
    }
}

void FrameClock::advance() {
    struct Depth {
        FrameClock& c;
        explicit Depth(FrameClock& clock) : c(clock) { ++c.depth_; }
        ~Depth() {
            if (--c.depth_ == 0 && c.stale_) {
                std::erase(c.clients_, nullptr);
                c.stale_ = false;
            }
        }
    } guard(*this);
    const size_t n = clients_.size();
    // Indexed, since a client that adds another may make the vector reallocate and invalidate
    // iterators.
    for (size_t i = 0; i < n; ++i) {
        if (FrameClient* c = clients_[i]) c->advance(now_);
    }
}

}  // namespace engine
