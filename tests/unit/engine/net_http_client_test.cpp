#include "engine/net/http_client.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "io_test_support.h"
#include "loopback_socket.h"

namespace engine {
namespace {

using testing::ConsoleCapture;
using testing::LoopbackSocket;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

// Answers each request with the status and body listed for its path (404 otherwise),
// one connection at a time, for at most a few seconds.
class TinyServer {
public:
    struct Answer {
        int status;
        std::string body;
    };

    explicit TinyServer(std::map<std::string, Answer> answers)
        : socket_(true), answers_(std::move(answers)), thread_([this] { serve(); }) {}
    ~TinyServer() {
        stop_ = true;
        thread_.join();
    }

    std::string url(const std::string& path) const { return socket_.url(path); }
    // The request heads received, in order.
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void serve() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            pollfd p{socket_.fd(), POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int conn = ::accept(socket_.fd(), nullptr, nullptr);
            if (conn < 0) continue;
            answer(conn);
            ::close(conn);
        }
    }

    void answer(int conn) {
        std::string head;
        char buf[1024];
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd p{conn, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
            if (n <= 0) return;
            head.append(buf, static_cast<size_t>(n));
        }
        head.resize(head.find("\r\n\r\n"));
        const size_t start = head.find(' ') + 1;
        const std::string path = head.substr(start, head.find_first_of(" ?", start) - start);
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(head);
        }
        const auto it = answers_.find(path);
        const Answer a = it != answers_.end() ? it->second : Answer{404, ""};
        const std::string reply = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nContent-Length: " +
                                  std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
        ::send(conn, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    LoopbackSocket socket_;
    std::map<std::string, Answer> answers_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

struct Delivery {
    bool isError;
    long status;
    std::string body;
    std::thread::id thread;
    bool operator==(const Delivery&) const = default;
};

HttpClient::Handler recordInto(std::vector<Delivery>& out) {
    return [&out](const HttpClient::Answer& a) {
        out.push_back({a.isError, a.status, a.body, std::this_thread::get_id()});
    };
}

TEST(NetHttpClient, AnswersArriveOnlyInDrainOnTheCallingThreadInOrder) {
    TinyServer server({{"/report", {200, "ok"}}, {"/hello", {200, "hi"}}, {"/gone", {404, "missing"}}});
    std::vector<Delivery> got;
    {
        HttpClient client;
        client.post(server.url("/report?score=3"), recordInto(got));
        client.post(server.url("/hello"), recordInto(got));
        client.post(server.url("/gone"), recordInto(got));
        EXPECT_EQ(client.pending(), 3);
        ASSERT_TRUE(client.waitForIdle(5000));
        EXPECT_THAT(got, IsEmpty()) << "finished answers wait for drain()";
        EXPECT_EQ(client.pending(), 3);

        ConsoleCapture console;
        EXPECT_EQ(client.drain(), 3);
        EXPECT_EQ(client.pending(), 0);
        EXPECT_EQ(client.drain(), 0);
        EXPECT_THAT(console.lines(), IsEmpty()) << "an error status is not a network failure";
    }
    const auto me = std::this_thread::get_id();
    EXPECT_THAT(got, ElementsAre(Delivery{false, 200, "ok", me}, Delivery{false, 200, "hi", me},
                                 Delivery{false, 404, "missing", me}));
    ASSERT_THAT(server.requests(), SizeIs(3));
    EXPECT_THAT(server.requests()[0], HasSubstr("POST /report?score=3 HTTP/1.1"));
    EXPECT_THAT(server.requests()[0], HasSubstr("Content-Length: 0"));
    EXPECT_THAT(server.requests()[0], Not(HasSubstr("Content-Type"))) << "no header of the client's own";
}

TEST(NetHttpClient, ANetworkFailureIsAnErrorWithItsReasonAndOneConsoleLine) {
    LoopbackSocket closed(false);  // bound, so the port stays ours, but refusing connections
    LoopbackSocket silent(true);   // accepts connections (in the backlog) and never answers
    const struct {
        std::string url, reason;
    } cases[] = {{closed.url("/report"), "connection refused"},
                 {silent.url("/report"), "timed out"},
                 {"http://127.0.0.1:99999/", "URL"}};
    for (const auto& c : cases) {
        HttpClient client(HttpClient::Options{.connectTimeoutMs = 2000, .totalTimeoutMs = 300});
        std::string reason;
        client.post(c.url, [&](const HttpClient::Answer& a) {
            EXPECT_TRUE(a.isError && !a.ok() && a.status == 0 && a.body.empty());
            reason = a.reason;
        });
        ASSERT_TRUE(client.waitForIdle(5000)) << c.url;
        ConsoleCapture console;
        client.drain();
        EXPECT_THAT(reason, HasSubstr(c.reason)) << c.url;
        ASSERT_THAT(console.lines(), SizeIs(1)) << c.url;
        EXPECT_THAT(console.lines()[0], HasSubstr(c.url));
        EXPECT_THAT(console.lines()[0], HasSubstr(c.reason));
    }
}

TEST(NetHttpClient, OnlyTheFirstBytesOfALongAnswerAreRead) {
    struct Case {
        size_t cap;  // 0: the client's default
        size_t length;
        size_t kept;
    };
    const Case cases[] = {{1000, 999, 999}, {1000, 1000, 1000}, {1000, 1001, 1000},
                          {1000, 1 << 20, 1000}, {0, 100000, 64 * 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cap) + " " + std::to_string(c.length));
        std::string longBody(c.length, 'a');
        for (size_t i = 0; i < longBody.size(); i += 7) longBody[i] = static_cast<char>('b' + i % 20);
        TinyServer server({{"/long", {200, longBody}}});
        HttpClient::Options options;
        if (c.cap) options.maxBodyBytes = c.cap;
        HttpClient client(options);
        std::vector<Delivery> got;
        client.post(server.url("/long"), recordInto(got));
        ASSERT_TRUE(client.waitForIdle(5000));
        ConsoleCapture console;
        client.drain();
        ASSERT_THAT(got, SizeIs(1));
        EXPECT_FALSE(got[0].isError) << "a cut answer is still an answer";
        EXPECT_EQ(got[0].body, longBody.substr(0, c.kept));
        if (c.kept < c.length) {
            const std::string note = "cut at " + std::to_string(c.kept) + " bytes";
            EXPECT_THAT(console.lines(), ElementsAre(HasSubstr(note)));
        } else {
            EXPECT_THAT(console.lines(), IsEmpty());
        }
    }
}

TEST(NetHttpClient, APostMayCarryItsOwnTimeoutsAndReportFailuresItself) {
    LoopbackSocket closed(false);
    LoopbackSocket silent(true);
    for (const LoopbackSocket* socket : {&closed, &silent}) {
        HttpClient client;  // its own total timeout would outlast the wait below
        std::vector<Delivery> got;
        const HttpClient::Request own{.totalTimeoutMs = 300, .reportNetworkFailure = false};
        client.post(socket->url("/hit"), own, recordInto(got));
        ASSERT_TRUE(client.waitForIdle(5000));
        ConsoleCapture console;
        client.drain();
        EXPECT_THAT(got, ElementsAre(Delivery{true, 0, "", std::this_thread::get_id()}));
        EXPECT_THAT(console.lines(), IsEmpty());
    }
}

TEST(NetHttpClient, StoppingAbandonsTheRequestInFlightAndTheQueuedOnesAndTakesNoMore) {
    LoopbackSocket silent(true);
    int ran = 0;
    const auto count = [&ran](const HttpClient::Answer&) { ++ran; };
    {
        HttpClient client;  // the default timeouts are far longer than this test may take
        client.post(silent.url("/in-flight"), count);
        client.post(silent.url("/queued"), count);
        EXPECT_FALSE(client.waitForIdle(50));
        client.stop();
        // The worker lets go of the transfer on the wake-up, not on a timeout.
        EXPECT_TRUE(client.waitForIdle(5000));
        client.post(silent.url("/late"), count);
        EXPECT_EQ(client.drain(), 0);
        EXPECT_EQ(ran, 0);
    }
    {
        HttpClient client;
        client.post(silent.url("/report"), count);
        EXPECT_FALSE(client.waitForIdle(50));
    }  // the destructor stops it the same way
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace engine
