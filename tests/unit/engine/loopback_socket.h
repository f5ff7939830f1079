#pragma once
// A TCP socket bound to 127.0.0.1 on a port of the system's choosing, listening or not
// (a bound socket that does not listen refuses every connection, and the port stays ours
// meanwhile). Tests of what the app sends serve or refuse requests with it. With a
// backlog of 0, once one connection waits to be accepted the system drops the next
// ones' first packets: their connect never completes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace engine::testing {

class LoopbackSocket {
public:
    explicit LoopbackSocket(bool listening, int backlog = 16) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        if (listening) ::listen(fd_, backlog);
    }
    ~LoopbackSocket() { ::close(fd_); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    int fd() const { return fd_; }
    int port() const { return port_; }
    // "127.0.0.1:PORT", the form of a host setting.
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return "http://" + host() + path; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace engine::testing
