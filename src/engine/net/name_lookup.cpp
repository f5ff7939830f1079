/*
 * Resolves a host name on a detached thread and signals the result through an eventfd, so the
 * caller can poll for it and also walk away. The constructor starts the thread, readyFd() gives
 * the descriptor to wait on, and take() collects the outcome once it is readable. Object and
 * thread share one block of state, which lives until both have let go. literalAddress() handles
 * numeric addresses without any thread.
 */
#include "engine/net/name_lookup.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace engine::http {
namespace {

// Null stands for the system's getaddrinfo. Read once per lookup, so a change affects only lookups
// constructed later.
std::atomic<LookupFunction> lookupFunction = nullptr;

// savedErrno counts only for EAI_SYSTEM; the other codes carry their own meaning.
std::string lookupError(int code, int savedErrno) {
    switch (code) {
        case EAI_NONAME:
#ifdef EAI_NODATA
        case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
        case EAI_ADDRFAMILY:
#endif
        case EAI_FAIL:
        case EAI_AGAIN: return "unknown host";
        case EAI_SYSTEM: return "name lookup failed: " + std::generic_category().message(savedErrno);
        default: return std::string("name lookup failed: ") + ::gai_strerror(code);
    }
}

}  // namespace

// An empty result means the host is not numeric and needs a NameLookup. The family is set only
// after inet_pton accepts the text, and the port is stored in network byte order.
std::optional<SocketAddress> literalAddress(const std::string& host, int port) {
    SocketAddress a;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&a.storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&a.storage);
    if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        a.length = sizeof(sockaddr_in);
        return a;
    }
    if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        a.length = sizeof(sockaddr_in6);
        return a;
    }
    return std::nullopt;
}

struct NameLookup::Shared {
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::mutex mutex;
    Outcome outcome;  // under mutex, written once by the lookup's thread
    // Runs when the last owner lets go, so the thread never writes to a descriptor that has been
    // closed and perhaps reused.
    ~Shared() {
        if (fd >= 0) ::close(fd);
    }
};

NameLookup::NameLookup(const std::string& host, int port) : shared_(std::make_shared<Shared>()) {
    if (shared_->fd < 0) {
        startError_ = "name lookup failed: " + std::generic_category().message(errno);
        return;
    }
    LookupFunction lookup = lookupFunction.load();
    if (!lookup) lookup = ::getaddrinfo;
    try {
        // Captures copies and the shared state, never `this`: the NameLookup may be destroyed
        // while the lookup is still blocked.
        std::thread([shared = shared_, host, service = std::to_string(port), lookup] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            hints.ai_flags = AI_NUMERICSERV;
            addrinfo* list = nullptr;
            const int code = lookup(host.c_str(), service.c_str(), &hints, &list);
            // Saved at once, before later calls can overwrite it.
            const int savedErrno = errno;
            Outcome found;
            for (const addrinfo* i = code == 0 ? list : nullptr; i; i = i->ai_next) {
                // A longer address would overrun the storage it is copied into.
                if (i->ai_addrlen > sizeof(sockaddr_storage)) continue;
                SocketAddress a;
                std::memcpy(&a.storage, i->ai_addr, i->ai_addrlen);
                a.length = i->ai_addrlen;
                found.addresses.push_back(a);
            }
            // A replacement lookup function must therefore build its list so that freeaddrinfo can
            // release it.
            if (list) ::freeaddrinfo(list);
            if (found.addresses.empty()) found.error = code == 0 ? "unknown host" : lookupError(code, savedErrno);
            {
                // Stored before the eventfd is written, so whoever is woken finds the outcome in
                // place.
                std::lock_guard lock(shared->mutex);
                shared->outcome = std::move(found);
            }
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(shared->fd, &one, sizeof one);
        }).detach();
    } catch (const std::system_error& e) {
        startError_ = std::string("name lookup failed: ") + e.what();
    }
}

// Drops this side's share without waiting for the thread.
NameLookup::~NameLookup() = default;

// After a failed start nothing would ever signal the descriptor, so -1 is returned and take()
// gives the reason immediately.
int NameLookup::readyFd() const { return startError_.empty() ? shared_->fd : -1; }

NameLookup::Outcome NameLookup::take() {
    if (!startError_.empty()) return {{}, startError_};
    std::lock_guard lock(shared_->mutex);
    // Moves the outcome out, so it can be collected once; before the signal it would still be
    // empty, with no error either.
    return std::move(shared_->outcome);
}

void setLookupFunction(LookupFunction function) { lookupFunction = function; }

}  // namespace engine::http
