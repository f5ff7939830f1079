#pragma once
// The app clock as the frame sees it: the time of the current frame, and the objects that
// move on their own each frame (sprites, scroll views). Clients register themselves for
// their lifetime; one removed while the clock is advancing is skipped safely.
#include <cstdint>
#include <vector>

namespace engine {

class FrameClient {
public:
    virtual ~FrameClient() = default;
    virtual void advance(int64_t now) = 0;
    // The app was away for `ms`: move whatever times the client keeps that much later,
    // so that it goes on from where it stood.
    virtual void postpone(int64_t ms) { (void)ms; }
};

class FrameClock {
public:
    int64_t now() const { return now_; }
    void setNow(int64_t now) { now_ = now; }

    void add(FrameClient* client) { clients_.push_back(client); }
    void remove(FrameClient* client);
    // Advances every client registered when the call began.
    void advance();
    // Postpones every client by `ms` (see FrameClient::postpone).
    void postpone(int64_t ms);

private:
    int64_t now_ = 0;
    std::vector<FrameClient*> clients_;
    int depth_ = 0;
    bool stale_ = false;
};

}  // namespace engine
