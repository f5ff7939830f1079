#pragma once
// Turning a host into the addresses to connect to. A literal is read at once; a name is
// looked up by the system on a detached thread of its own, so that a lookup that hangs
// holds up nobody: the waiting side polls the lookup's descriptor beside its other
// wake-ups and may let go at any time. The thread and the lookup share their state, and
// whichever finishes with it last frees it.
//
// At most one lookup of a name is in flight in the process. A NameLookup of a name
// already being looked up for someone still waiting shares that lookup (and its thread).
// One that everybody has let go of before it came back is taken to hang: until its
// thread returns, a NameLookup of that name fails at once with "timed out" and starts
// no thread, so that a resolver that never answers costs one thread, not one a request.
#include <netdb.h>
#include <sys/socket.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::http {

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family() const { return storage.ss_family; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

// The address of an IPv4 ("127.0.0.1") or IPv6 ("::1") literal; nothing for a name.
std::optional<SocketAddress> literalAddress(const std::string& host, int port);

class NameLookup {
public:
    // Starts looking up `host` for TCP port `port`, or joins the lookup of `host` in
    // flight, or fails at once (see above).
    NameLookup(const std::string& host, int port);
    // Lets go, whether the lookup has finished or not.
    ~NameLookup();
    NameLookup(const NameLookup&) = delete;
    NameLookup& operator=(const NameLookup&) = delete;

    // Readable once the lookup has finished; -1 when it could not even start.
    int readyFd() const;

    struct Outcome {
        std::vector<SocketAddress> addresses;  // in the system's order
        std::string error;                     // when there are none: "unknown host", ...
    };
    // Once readyFd() is readable (or when it is -1): what the lookup found.
    Outcome take();

    // What a lookup's thread shares with the NameLookups waiting for it.
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::string startError_;
    int port_;
};

// What looks names up: getaddrinfo, unless a test puts in another (one that never
// returns, say). It runs on the lookup's own thread; a list it gives back is freed with
// freeaddrinfo.
using LookupFunction = int (*)(const char* host, const char* service, const addrinfo* hints, addrinfo** result);
void setLookupFunction(LookupFunction function);  // nullptr: getaddrinfo again

}  // namespace engine::http
