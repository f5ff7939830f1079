#pragma once
// A stand-in HTTP server for tests of what the game sends: it listens on 127.0.0.1 on a
// port of the system's choosing, serves one connection at a time on its own thread,
// records every request (line, head, body) and answers each with the answer set at the
// time. While held, it reads and records requests but answers none until released, so
// a test can keep requests in flight without waiting on a clock.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../engine/loopback_socket.h"

namespace game::testing {

using engine::testing::LoopbackSocket;

// What the collector answers: a status, a body and extra header lines (each ending in
// "\r\n").
struct CollectorAnswer {
    CollectorAnswer(int s = 200, std::string b = "ok", std::string h = "")
        : status(s), body(std::move(b)), headers(std::move(h)) {}
    int status;
    std::string body;
    std::string headers;
};

class LoopbackCollector {
public:
    using Answer = CollectorAnswer;
    struct Request {
        std::string line;  // "POST /collect?... HTTP/1.1"
        std::string head;  // the header lines after the request line
        std::string body;
    };

    explicit LoopbackCollector(Answer answer = {}) : socket_(true), answer_(std::move(answer)) {
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackCollector() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    LoopbackCollector(const LoopbackCollector&) = delete;
    LoopbackCollector& operator=(const LoopbackCollector&) = delete;

    std::string host() const { return socket_.host(); }

    void setAnswer(Answer answer) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }
    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        changed_.notify_all();
    }

    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void serve() {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stop_) return;
            }
            pollfd p{socket_.fd(), POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int conn = ::accept(socket_.fd(), nullptr, nullptr);
            if (conn < 0) continue;
            handle(conn);
            ::close(conn);
        }
    }

    // Reads into `data` until done() holds; false when the peer goes quiet or closes.
    static bool readUntil(int conn, std::string& data, const auto& done) {
        char buf[4096];
        while (!done()) {
            pollfd p{conn, POLLIN, 0};
            if (::poll(&p, 1, 3000) <= 0) return false;
            const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
            if (n <= 0) return false;
            data.append(buf, static_cast<size_t>(n));
        }
        return true;
    }

    void handle(int conn) {
        std::string data;
        if (!readUntil(conn, data, [&] { return data.find("\r\n\r\n") != std::string::npos; })) return;
        const size_t headEnd = data.find("\r\n\r\n");
        const size_t lineEnd = data.find("\r\n");
        Request r{data.substr(0, lineEnd), data.substr(lineEnd + 2, headEnd - lineEnd - 2), ""};
        size_t length = 0;
        const size_t cl = r.head.find("Content-Length: ");
        if (cl != std::string::npos) length = std::stoul(r.head.substr(cl + 16));
        const size_t bodyStart = headEnd + 4;
        if (!readUntil(conn, data, [&] { return data.size() >= bodyStart + length; })) return;
        r.body = data.substr(bodyStart);

        std::unique_lock lock(mutex_);
        requests_.push_back(std::move(r));
        changed_.wait(lock, [this] { return stop_ || !held_; });
        if (stop_) return;
        const Answer a = answer_;
        lock.unlock();
        const std::string reply = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nContent-Length: " +
                                  std::to_string(a.body.size()) + "\r\nConnection: close\r\n" + a.headers +
                                  "\r\n" + a.body;
        size_t sent = 0;
        while (sent < reply.size()) {
            const ssize_t n = ::send(conn, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;  // the client stopped reading
            sent += static_cast<size_t>(n);
        }
    }

    LoopbackSocket socket_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Answer answer_;
    bool held_ = false;
    bool stop_ = false;
    std::vector<Request> requests_;
    std::thread thread_;
};

// The query of a request target ("/path?k=v&..."), split into pairs and decoded the way
// a collector decodes it ("%XX" to its byte, "+" to a space).
inline std::vector<std::pair<std::string, std::string>> decodeQuery(const std::string& target) {
    auto decode = [](const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') {
                out += ' ';
            } else if (s[i] == '%' && i + 2 < s.size()) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    const size_t q = target.find('?');
    if (q == std::string::npos) return pairs;
    const std::string query = target.substr(q + 1);
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string item = query.substr(start, end - start);
        const size_t eq = item.find('=');
        const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        pairs.emplace_back(decode(item.substr(0, eq)), decode(value));
        start = end + 1;
    }
    return pairs;
}

}  // namespace game::testing
