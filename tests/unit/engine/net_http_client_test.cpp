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
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/name_lookup.h"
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
// one connection at a time, for at most a few seconds. A raw answer is sent as it
// stands, and its connection is held open until the client closes it.
class TinyServer {
public:
    struct Answer {
        int status;
        std::string body;
        std::string raw = {};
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
        if (!a.raw.empty()) {
            ::send(conn, a.raw.data(), a.raw.size(), MSG_NOSIGNAL);
            pollfd p{conn, POLLIN, 0};
            while (::poll(&p, 1, 2000) > 0 && ::recv(conn, buf, sizeof buf, 0) > 0) {
            }
            return;
        }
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
    // No header of the client's own (no Content-Type), and the port in Host.
    const std::string host = server.url("").substr(std::string("http://").size());
    EXPECT_EQ(server.requests()[0],
              "POST /report?score=3 HTTP/1.1\r\nHost: " + host + "\r\nAccept: */*\r\nContent-Length: 0");
}

TEST(NetHttpClient, AnAnswerEndsByItsOwnFramingWhileTheServerKeepsTheConnection) {
    const std::string chunked = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                "3;x=y\r\nabc\r\n2\r\nde\r\n0\r\nTrailer: 1\r\n\r\n";
    const struct {
        std::string raw;
        bool isError;
        long status;
        std::string body, reason;
    } cases[] = {
        {"HTTP/1.1 201 Created\r\nContent-Length: 4\r\n\r\nmade", false, 201, "made", ""},
        {chunked, false, 200, "abcde", ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nab", true, 0, "", "timed out"},
        {"SSH-2.0-OpenSSH_9.2\r\n", true, 0, "", "bad answer"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nnope\r\n", true, 0, "", "bad answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        TinyServer server({{"/raw", {0, "", c.raw}}});
        HttpClient client(HttpClient::Options{.connectTimeoutMs = 2000, .totalTimeoutMs = 500});
        HttpClient::Answer got;
        client.post(server.url("/raw"), [&](const HttpClient::Answer& a) { got = a; });
        ASSERT_TRUE(client.waitForIdle(5000));
        ConsoleCapture console;
        EXPECT_EQ(client.drain(), 1);
        EXPECT_EQ(got.isError, c.isError);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.body, c.body);
        EXPECT_THAT(got.reason, HasSubstr(c.reason));
        EXPECT_THAT(console.lines(), SizeIs(c.isError ? 1 : 0));
    }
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

// A listening socket whose accept queue is full: a connect to it never completes.
class NeverAccepting {
public:
    NeverAccepting() : socket_(true, 0), waiting_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(socket_.port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(waiting_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }
    ~NeverAccepting() { ::close(waiting_); }
    int port() const { return socket_.port(); }
    std::string url(const std::string& path) const { return socket_.url(path); }

private:
    LoopbackSocket socket_;
    int waiting_;
};

TEST(NetHttpClient, AServerThatNeverAcceptsTimesOutByTheConnectTimeout) {
    NeverAccepting full;
    HttpClient client;  // its own timeouts would outlast the wait below
    std::string reason;
    client.post(full.url("/hit"), HttpClient::Request{.connectTimeoutMs = 300},
                [&](const HttpClient::Answer& a) { reason = a.reason; });
    ASSERT_TRUE(client.waitForIdle(5000));
    ConsoleCapture console;
    client.drain();
    EXPECT_EQ(reason, "timed out");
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

// Names are looked up through a stand-in for the system's lookup: no query leaves the
// machine. Each gives the loopback addresses it is asked for, or fails, or hangs.
class LookupStandIn {
public:
    explicit LookupStandIn(http::LookupFunction f) { http::setLookupFunction(f); }
    ~LookupStandIn() { http::setLookupFunction(nullptr); }
};

int numeric(const char* host, const char* service, addrinfo** out) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    return ::getaddrinfo(host, service, &hints, out);
}

// ::1 first, where nobody listens, then 127.0.0.1.
int refusingThenServing(const char*, const char* service, const addrinfo*, addrinfo** out) {
    addrinfo* v4 = nullptr;
    if (const int rc = numeric("127.0.0.1", service, &v4)) return rc;
    if (numeric("::1", service, out) != 0) {
        *out = v4;
        return 0;
    }
    addrinfo* last = *out;
    while (last->ai_next) last = last->ai_next;
    last->ai_next = v4;
    return 0;
}

// 127.0.0.1 at a port that never accepts, then 127.0.0.1 at the port asked for.
std::atomic<int> neverAcceptingPort = 0;
int neverAcceptingThenServing(const char*, const char* service, const addrinfo*, addrinfo** out) {
    addrinfo* serving = nullptr;
    if (const int rc = numeric("127.0.0.1", service, &serving)) return rc;
    if (const int rc = numeric("127.0.0.1", std::to_string(neverAcceptingPort.load()).c_str(), out)) return rc;
    (*out)->ai_next = serving;
    return 0;
}

int noSuchName(const char*, const char*, const addrinfo*, addrinfo**) { return EAI_NONAME; }

// A resolver that hangs until the test lets it answer (127.0.0.1), counting its calls.
struct Hang {
    std::mutex mutex;
    std::condition_variable released;
    bool over = false;
    int calls = 0;
    void hold() {
        std::lock_guard lock(mutex);
        over = false;
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            over = true;
        }
        released.notify_all();
    }
    int callCount() {
        std::lock_guard lock(mutex);
        return calls;
    }
};
Hang& hang() {
    static Hang* h = new Hang;  // outlives the lookup thread, which may still wait at exit
    return *h;
}
int hangingLookup(const char*, const char* service, const addrinfo*, addrinfo** out) {
    {
        std::unique_lock lock(hang().mutex);
        ++hang().calls;
        hang().released.wait_for(lock, std::chrono::seconds(30), [] { return hang().over; });
    }
    return numeric("127.0.0.1", service, out);
}

// The threads of this process.
size_t threadCount() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

TEST(NetHttpClient, ANamesAddressesAreTriedInTurnAndAnUnknownNameFails) {
    TinyServer server({{"/hit", {200, "ok"}}});
    const std::string port = server.url("").substr(server.url("").rfind(':'));
    NeverAccepting full;
    neverAcceptingPort = full.port();
    const struct {
        http::LookupFunction lookup;
        bool isError;
        std::string reason;
    } cases[] = {{refusingThenServing, false, ""},
                 // The first address has its share of the connect time, not all of it.
                 {neverAcceptingThenServing, false, ""},
                 {noSuchName, true, "unknown host"}};
    for (const auto& c : cases) {
        LookupStandIn standIn(c.lookup);
        HttpClient client(HttpClient::Options{.connectTimeoutMs = 1000, .totalTimeoutMs = 5000});
        HttpClient::Answer got;
        client.post("http://collector.test" + port + "/hit", [&](const HttpClient::Answer& a) { got = a; });
        ASSERT_TRUE(client.waitForIdle(5000));
        ConsoleCapture console;
        client.drain();
        EXPECT_EQ(got.isError, c.isError) << got.reason;
        EXPECT_EQ(got.reason, c.reason);
        EXPECT_EQ(got.body, c.isError ? "" : "ok");
    }
    ASSERT_THAT(server.requests(), SizeIs(2));
    EXPECT_THAT(server.requests()[0], HasSubstr("\r\nHost: collector.test" + port + "\r\n"));
}

TEST(NetHttpClient, StoppingDuringANameLookupThatHangsReturnsAtOnce) {
    hang().hold();
    LookupStandIn standIn(hangingLookup);
    int ran = 0;
    for (const bool stopFirst : {true, false}) {
        SCOPED_TRACE(stopFirst ? "stop(), then the destructor" : "the destructor alone");
        const auto start = std::chrono::steady_clock::now();
        {
            HttpClient client(HttpClient::Options{.connectTimeoutMs = 60000, .totalTimeoutMs = 60000});
            // A name of its own each time: a name whose lookup still hangs fails at once.
            const std::string url = std::string("http://") + (stopFirst ? "hangs1" : "hangs2") + ".test/hit";
            client.post(url, [&](const HttpClient::Answer&) { ++ran; });
            EXPECT_FALSE(client.waitForIdle(50));
            if (stopFirst) {
                client.stop();
                EXPECT_TRUE(client.waitForIdle(2000));
            }
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    EXPECT_EQ(ran, 0);
    hang().release();
}

TEST(NetHttpClient, ANameLookupThatHangsIsNotStartedAgainWhileItHangs) {
    hang().hold();
    LookupStandIn standIn(hangingLookup);
    const int callsBefore = hang().callCount();
    HttpClient client;
    std::vector<std::string> reasons;
    const auto keep = [&reasons](const HttpClient::Answer& a) { reasons.push_back(a.reason); };
    client.post("http://stuck.test/1", HttpClient::Request{.connectTimeoutMs = 100}, keep);
    ASSERT_TRUE(client.waitForIdle(5000));
    ConsoleCapture console;
    client.drain();
    EXPECT_THAT(reasons, ElementsAre("timed out"));
    const size_t threads = threadCount();  // the worker and the hung lookup among them

    // Each further hit needing the name fails at once, long before its own timeout.
    for (const char* path : {"/2", "/3", "/4"}) {
        client.post(std::string("http://stuck.test") + path, HttpClient::Request{.connectTimeoutMs = 60000}, keep);
        ASSERT_TRUE(client.waitForIdle(5000));
        client.drain();
    }
    EXPECT_THAT(reasons, ElementsAre("timed out", "timed out", "timed out", "timed out"));
    EXPECT_EQ(hang().callCount(), callsBefore + 1);
    EXPECT_LE(threadCount(), threads);
    hang().release();
}

TEST(NetHttpClient, LookupsOfANameInFlightTogetherShareOneAndEachGetsItsPort) {
    hang().hold();
    LookupStandIn standIn(hangingLookup);
    const int callsBefore = hang().callCount();
    http::NameLookup first("shared.test", 81);
    http::NameLookup second("shared.test", 82);
    ASSERT_GE(second.readyFd(), 0) << "the second waits for the same answer";
    hang().release();
    pollfd ready[] = {{first.readyFd(), POLLIN, 0}, {second.readyFd(), POLLIN, 0}};
    ASSERT_EQ(::poll(ready, 2, 5000), 2);
    EXPECT_EQ(hang().callCount(), callsBefore + 1);
    const auto port = [](const http::NameLookup::Outcome& o) {
        return o.addresses.empty() ? 0 : ntohs(reinterpret_cast<const sockaddr_in*>(o.addresses[0].get())->sin_port);
    };
    EXPECT_EQ(port(first.take()), 81);
    EXPECT_EQ(port(second.take()), 82);

    // Once it has come back, the name is looked up afresh.
    http::NameLookup later("shared.test", 83);
    pollfd again{later.readyFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&again, 1, 5000), 1);
    EXPECT_EQ(port(later.take()), 83);
    EXPECT_EQ(hang().callCount(), callsBefore + 2);
}

}  // namespace
}  // namespace engine
