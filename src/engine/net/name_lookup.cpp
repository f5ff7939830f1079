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
#include <unordered_map>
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
    const std::string host;
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::mutex mutex;
    Outcome outcome;  // under mutex, written once by the lookup's thread
    int waiting = 0;  // under the registry's mutex: the NameLookups that hold it
    explicit Shared(std::string name) : host(std::move(name)) {}
    ~Shared() {
        if (fd >= 0) ::close(fd);
    }
};

namespace {

// The lookups in flight, by name: one at most for each. A lookup that every waiter has
// let go of before it finished hangs, as far as anyone can tell; it stays here until
// its thread comes back, and whoever needs the name meanwhile is told "timed out" at
// once rather than given another thread to hang.
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<NameLookup::Shared>> inFlight;
};
Registry& registry() {
    static Registry* r = new Registry;  // outlives the lookup threads still out at exit
    return *r;
}

void setPort(std::vector<SocketAddress>& addresses, int port) {
    const uint16_t p = htons(static_cast<uint16_t>(port));
    for (SocketAddress& a : addresses) {
        if (a.family() == AF_INET) reinterpret_cast<sockaddr_in*>(&a.storage)->sin_port = p;
        if (a.family() == AF_INET6) reinterpret_cast<sockaddr_in6*>(&a.storage)->sin6_port = p;
    }
}

}  // namespace

NameLookup::NameLookup(const std::string& host, int port) : port_(port) {
    Registry& r = registry();
    std::lock_guard registryLock(r.mutex);
    if (const auto it = r.inFlight.find(host); it != r.inFlight.end()) {
        if (it->second->waiting == 0) {
            startError_ = "timed out";  // the last lookup of this name never came back
            return;
        }
        shared_ = it->second;  // the same answer serves both
        ++shared_->waiting;
        return;
    }
    shared_ = std::make_shared<Shared>(host);
    if (shared_->fd < 0) {
        startError_ = "name lookup failed: " + std::generic_category().message(errno);
        shared_.reset();
        return;
    }
    LookupFunction lookup = lookupFunction.load();
    if (!lookup) lookup = ::getaddrinfo;
    try {
        std::thread([shared = shared_, service = std::to_string(port), lookup] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            hints.ai_flags = AI_NUMERICSERV;
            addrinfo* list = nullptr;
            const int code = lookup(shared->host.c_str(), service.c_str(), &hints, &list);
            const int savedErrno = errno;
            Outcome found;
            for (const addrinfo* i = code == 0 ? list : nullptr; i; i = i->ai_next) {
                if (i->ai_addrlen > sizeof(sockaddr_storage)) continue;
                SocketAddress a;
                std::memcpy(&a.storage, i->ai_addr, i->ai_addrlen);
                a.length = i->ai_addrlen;
                found.addresses.push_back(a);
            }
            if (list) ::freeaddrinfo(list);
            if (found.addresses.empty()) found.error = code == 0 ? "unknown host" : lookupError(code, savedErrno);
            {
                std::lock_guard lock(shared->mutex);
                shared->outcome = std::move(found);
            }
            {
                Registry& names = registry();
                std::lock_guard namesLock(names.mutex);
                names.inFlight.erase(shared->host);
            }
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(shared->fd, &one, sizeof one);
        }).detach();
    } catch (const std::system_error& e) {
        startError_ = std::string("name lookup failed: ") + e.what();
        shared_.reset();
        return;
    }
    shared_->waiting = 1;
    r.inFlight.emplace(host, shared_);
}

NameLookup::~NameLookup() {
    if (!shared_) return;
    std::lock_guard registryLock(registry().mutex);
    --shared_->waiting;
}

// After a failed start nothing would ever signal the descriptor, so -1 is returned and take()
// gives the reason immediately.
int NameLookup::readyFd() const { return startError_.empty() ? shared_->fd : -1; }

NameLookup::Outcome NameLookup::take() {
    if (!startError_.empty()) return {{}, startError_};
    Outcome found;
    {
        std::lock_guard lock(shared_->mutex);
        found = shared_->outcome;  // a copy: another waiter may take it too
    }
    // The lookup may have been started for another port of the same name.
    setPort(found.addresses, port_);
    return found;
}

void setLookupFunction(LookupFunction function) { lookupFunction = function; }

}  // namespace engine::http
