/*
 * Sends HTTP POST requests one at a time from a single worker thread. post() files the handler and
 * queues a job under the mutex; the worker takes it, runs a Transfer through lookup, connect, send
 * and receive, and leaves a result for drain(), which runs handlers on its caller's thread. Every
 * blocking step is a poll that also watches an eventfd, so stop() can break into a transfer at
 * once. The mutex guards the job queue, the results and the busy flag, and is not held during a
 * transfer or while handlers run.
 */
#include "engine/net/http_client.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "core/console.h"
#include "engine/net/http_wire.h"
#include "engine/net/name_lookup.h"

namespace engine {
namespace {

std::string errnoText(int code) { return std::generic_category().message(code); }

// A descriptor, closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    // A copy would close the same descriptor number twice, the second time perhaps after the
    // system had given it to something else.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// A one-shot timer on the monotonic clock whose descriptor is readable once it has run
// out. The kernel keeps the time: a timeout is one more descriptor in the worker's poll.
class Timer {
public:
    Timer() : fd_(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {}
    bool valid() const { return fd_.get() >= 0; }
    int fd() const { return fd_.get(); }
    bool armed() const { return armed_; }
    // Runs out in `ms` milliseconds; 0 or less: never.
    void start(long ms) {
        // Stays true after the timer has run out, which is how remainingMs() tells 0 (run out)
        // from -1 (no limit).
        armed_ = ms > 0;
        // An all-zero time disarms the timer. Otherwise 1500 ms becomes 1 s and 500000000 ns,
        // since tv_nsec must stay below one second.
        itimerspec due{};
        if (armed_) {
            due.it_value.tv_sec = ms / 1000;
            due.it_value.tv_nsec = (ms % 1000) * 1000000L;
        }
        ::timerfd_settime(fd_.get(), 0, &due, nullptr);
    }
    // Milliseconds left (0 once run out), or -1 when never armed.
    long remainingMs() const {
        if (!armed_) return -1;
        itimerspec due{};
        ::timerfd_gettime(fd_.get(), &due);
        // Rounds up to a whole millisecond, so 1 ns left gives 1 and 0 is returned only when
        // nothing is left.
        return static_cast<long>(due.it_value.tv_sec * 1000 + (due.it_value.tv_nsec + 999999) / 1000000);
    }

private:
    Fd fd_;
    bool armed_ = false;
};

// How one transfer ended: an answer, an error, or abandoned by stop().
struct Outcome {
    // When this is set the other fields mean nothing. Otherwise a non-empty error marks failure,
    // and an Outcome with neither is how connect() and send() report success.
    bool abandoned = false;
    std::string error;
    long status = 0;
    std::string body;
    bool cut = false;
};

Outcome failure(std::string why) {
    Outcome o;
    o.error = std::move(why);
    return o;
}

// One POST from the name lookup to the answer's last byte, every wait a poll on the
// socket (or the lookup), stop()'s wake-up and the timers.
class Transfer {
public:
    Transfer(int wakeFd, const std::atomic<bool>& stopping, long connectMs, long totalMs, size_t maxBody)
        : wakeFd_(wakeFd), stopping_(stopping), connectMs_(connectMs), totalMs_(totalMs), maxBody_(maxBody) {}

    Outcome run(const std::string& address) {
        const http::UrlParse parsed = http::parseUrl(address);
        if (!parsed.ok()) return failure(parsed.error);
        if (!total_.valid() || !connect_.valid() || !attempt_.valid()) {
            return failure("could not start a transfer: " + errnoText(errno));
        }
        // Both clocks start before the name lookup, so a slow lookup uses up connect time as well
        // as total time.
        total_.start(totalMs_);
        connect_.start(connectMs_);

        std::vector<http::SocketAddress> addresses;
        // A host that is already a numeric address needs no lookup.
        if (std::optional<http::SocketAddress> literal = http::literalAddress(parsed.url.host, parsed.url.port)) {
            addresses.push_back(*literal);
        } else {
            http::NameLookup lookup(parsed.url.host, parsed.url.port);
            // With no descriptor to wait on, the lookup's outcome is taken straight away.
            if (lookup.readyFd() >= 0) {
                const Wake w = wait(lookup.readyFd(), POLLIN, Phase::Connecting);
                if (w != Wake::Ready) return ended(w);
            }
            http::NameLookup::Outcome found = lookup.take();
            if (found.addresses.empty()) return failure(found.error);
            addresses = std::move(found.addresses);
        }

        Outcome connected = connect(addresses);
        if (connected.abandoned || !connected.error.empty()) return connected;
        Outcome sent = send(http::postRequest(parsed.url));
        if (sent.abandoned || !sent.error.empty()) return sent;
        return receive();
    }

private:
    enum class Wake { Ready, Stopped, TimedOut, AttemptOver, CannotWait };
    enum class Phase { Connecting, Attempting, Talking };

    Outcome ended(Wake w) const {
        if (w == Wake::CannotWait) return failure("could not wait: " + errnoText(pollErrno_));
        if (w != Wake::Stopped) return failure("timed out");
        Outcome o;
        o.abandoned = true;
        return o;
    }

    // Waits until `fd` is ready for `events`, stop() is called or a timer runs out. The
    // connect timer (and one address's share of it) counts only while connecting.
    Wake wait(int fd, short events, Phase phase) {
        for (;;) {
            if (stopping_) return Wake::Stopped;
            // The order matters: a phase polls only the first 3, 4 or 5 entries, so the timers
            // that apply to fewer phases come last.
            pollfd p[5] = {{wakeFd_, POLLIN, 0}, {total_.fd(), POLLIN, 0}, {fd, events, 0},
                           {connect_.fd(), POLLIN, 0}, {attempt_.fd(), POLLIN, 0}};
            const nfds_t count = phase == Phase::Talking ? 3 : phase == Phase::Connecting ? 4 : 5;
            if (::poll(p, count, -1) < 0) {
                // A signal only interrupted the poll. The timers run in the kernel, so starting
                // over does not lengthen any timeout.
                if (errno == EINTR) continue;
                pollErrno_ = errno;
                return Wake::CannotWait;
            }
            // Several descriptors can be ready at once: stop() wins over a timeout, and a timeout
            // over a ready socket.
            if (p[0].revents) return Wake::Stopped;
            if (p[1].revents || (count > 3 && p[3].revents)) return Wake::TimedOut;
            if (count > 4 && p[4].revents) return Wake::AttemptOver;
            // Any event counts, including POLLERR and POLLHUP, which poll reports unasked; the
            // caller's next socket call then finds out what happened.
            if (p[2].revents) return Wake::Ready;
        }
    }

    // Tries each address in turn; each has an equal share of the connect time left (the
    // last all of it), so that one that never answers leaves time for the next.
    Outcome connect(const std::vector<http::SocketAddress>& addresses) {
        int lastError = 0;
        for (size_t i = 0; i < addresses.size(); ++i) {
            const http::SocketAddress& a = addresses[i];
            // Replacing the descriptor closes the socket of the address tried before.
            socket_.reset(::socket(a.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            if (socket_.get() < 0) {
                lastError = errno;
                continue;
            }
            if (::connect(socket_.get(), a.get(), a.length) == 0) return {};
            // A non-blocking connect normally reports EINPROGRESS and finishes later; any other
            // error rules out this address only, and the next one is tried.
            if (errno != EINPROGRESS) {
                lastError = errno;
                continue;
            }
            long left = connect_.remainingMs();
            const long totalLeft = total_.remainingMs();
            // Takes the tighter of the connect and total limits; -1 means a limit is not set, and
            // left stays -1 only when neither is.
            if (left < 0 || (totalLeft >= 0 && totalLeft < left)) left = totalLeft;
            // With three addresses and 9000 ms left, the first gets 9000 / 3 = 3000 ms; if it uses
            // all of that, the second gets 6000 / 2 = 3000. The floor of 1 matters because
            // start(0) would mean no limit.
            attempt_.start(left < 0 ? 0 : std::max(1L, left / static_cast<long>(addresses.size() - i)));
            const Wake w = wait(socket_.get(), POLLOUT, Phase::Attempting);
            // Only this address's share running out moves on to the next; stop(), the connect or
            // total limit, or a failed poll ends the whole transfer.
            if (w != Wake::Ready && w != Wake::AttemptOver) return ended(w);
            if (w == Wake::AttemptOver) {
                lastError = ETIMEDOUT;
                continue;
            }
            // A writable socket means the attempt is over, not that it worked; SO_ERROR holds the
            // result, 0 for connected.
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(socket_.get(), SOL_SOCKET, SO_ERROR, &error, &length) < 0) error = errno;
            if (error == 0) return {};
            lastError = error;
        }
        // No address worked. The reason given is that of the last one tried.
        socket_.reset();
        if (lastError == ETIMEDOUT) return failure("timed out");
        if (lastError == ECONNREFUSED) return failure("connection refused");
        return failure(lastError ? "could not connect: " + errnoText(lastError) : std::string("could not connect"));
    }

    Outcome send(const std::string& request) {
        size_t sent = 0;
        while (sent < request.size()) {
            // The kernel may take only part of the request, so each pass goes on from what was
            // sent. MSG_NOSIGNAL turns a connection closed by the peer into an EPIPE error instead
            // of a SIGPIPE, which by default kills the process.
            const ssize_t n = ::send(socket_.get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n >= 0) {
                sent += static_cast<size_t>(n);
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                const Wake w = wait(socket_.get(), POLLOUT, Phase::Talking);
                if (w != Wake::Ready) return ended(w);
            } else if (errno != EINTR) {
                return failure("could not send: " + errnoText(errno));
            }
        }
        return {};
    }

    Outcome receive() {
        http::AnswerParser parser(maxBody_);
        char buffer[16 * 1024];
        while (parser.state() == http::AnswerParser::State::More) {
            const ssize_t n = ::recv(socket_.get(), buffer, sizeof buffer, 0);
            if (n > 0) {
                parser.feed(std::string_view(buffer, static_cast<size_t>(n)));
            } else if (n == 0) {
                // The peer closed its side; the parser decides whether the answer was complete by
                // then.
                parser.end();
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                const Wake w = wait(socket_.get(), POLLIN, Phase::Talking);
                if (w != Wake::Ready) return ended(w);
            } else if (errno == ECONNRESET) {
                return failure("connection reset");
            } else if (errno != EINTR) {
                return failure("could not read: " + errnoText(errno));
            }
        }
        if (parser.state() == http::AnswerParser::State::Failed) return failure(parser.error());
        Outcome answer;
        answer.status = parser.status();
        answer.body = parser.takeBody();
        answer.cut = parser.cut();
        return answer;
    }

    const int wakeFd_;
    // A reference to the client's own flag, so a stop() on another thread is seen by the next
    // wait().
    const std::atomic<bool>& stopping_;
    const long connectMs_, totalMs_;
    const size_t maxBody_;
    Timer total_, connect_, attempt_;
    Fd socket_;
    int pollErrno_ = 0;
};

}  // namespace

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options)
    : options_(options), wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

HttpClient::~HttpClient() {
    stop();
    // The worker must be gone before its wake-up descriptor is closed, as it may still be polling
    // it.
    if (worker_.joinable()) worker_.join();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void HttpClient::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // Set under the mutex so that the worker cannot check the flag, miss the notification and
        // then sleep for good.
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    // Ends the worker's wait on its socket; the descriptor stays readable, so a worker
    // that has not begun to wait yet does not wait either.
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
}

void HttpClient::post(const std::string& url, Handler handler) { post(url, Request{}, std::move(handler)); }

void HttpClient::post(const std::string& url, const Request& request, Handler handler) {
    if (stopping_) return;  // the app is ending: nothing more goes out
    const uint64_t id = nextId_++;
    // Filed before the job is queued, so the handler is in place whether the request is refused or
    // answered.
    handlers_.emplace(id, Waiting{url, std::move(handler), request.reportNetworkFailure});
    const int limit = std::max(1, options_.maxInFlight);
    int inFlight = 0;
    {
        std::lock_guard lock(mutex_);
        // Counts queued jobs and the running one, not results awaiting drain(). With a limit of 4,
        // three queued and one running refuse the next request.
        inFlight = static_cast<int>(jobs_.size()) + (busy_ ? 1 : 0);
        if (inFlight >= limit) {
            // Refused: the handler hears of it as a failure in the next drain().
            done_.push_back({.id = id, .isError = true, .body = {}, .reason = "too many requests in flight",
                             .quiet = true});
        } else {
            // A request's own timeout counts only when above 0; otherwise the client's applies,
            // and if that is 0 or less too, there is no limit.
            auto orDefault = [](long own, long client) { return own > 0 ? own : client; };
            jobs_.push_back({id, url, orDefault(request.connectTimeoutMs, options_.connectTimeoutMs),
                             orDefault(request.totalTimeoutMs, options_.totalTimeoutMs)});
        }
    }
    if (inFlight >= limit) {
        core::print("WARNING: request to " + url + " dropped: " + std::to_string(inFlight) +
                    " requests already in flight");
        return;
    }
    // The thread starts with the first accepted request, so a client that never posts has none.
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    wake_.notify_one();
}

int HttpClient::drain() {
    std::deque<Result> ready;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole batch out lets the handlers run unlocked; a handler that calls post()
        // would otherwise lock the mutex its own thread holds.
        ready.swap(done_);
    }
    return runHandlers(ready);
}

bool HttpClient::waitForIdle(int ms) {
    std::unique_lock lock(mutex_);
    // True means nothing is queued or running; finished results may still be waiting for drain().
    // A negative time checks once without waiting.
    return idle_.wait_for(lock, std::chrono::milliseconds(ms < 0 ? 0 : ms),
                          [this] { return jobs_.empty() && !busy_; });
}

void HttpClient::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Set under the same lock that removed the job, so waitForIdle() cannot find the queue
        // empty while this job is about to run.
        busy_ = true;
        lock.unlock();
        std::optional<Result> result = perform(job);
        lock.lock();
        busy_ = false;
        // Stored before the lock is released, so whoever sees the client idle can already drain
        // this result. An abandoned transfer leaves none.
        if (result) done_.push_back(std::move(*result));
        idle_.notify_all();
    }
}

std::optional<HttpClient::Result> HttpClient::perform(const Job& job) {
    // poll ignores a negative descriptor, so without the eventfd stop() could not interrupt a
    // transfer; none is started.
    if (wakeFd_ < 0) return Result{.id = job.id, .isError = true, .body = {}, .reason = "HTTP is not available"};
    Transfer transfer(wakeFd_, stopping_, job.connectTimeoutMs, job.totalTimeoutMs, options_.maxBodyBytes);
    Outcome o = transfer.run(job.url);
    if (o.abandoned) return std::nullopt;
    if (!o.error.empty()) return Result{.id = job.id, .isError = true, .body = {}, .reason = std::move(o.error)};
    // The HTTP status is passed on as received; a 404 that parsed properly is an answer here, not
    // an error.
    return Result{
        .id = job.id, .isError = false, .body = std::move(o.body), .reason = {}, .status = o.status, .cut = o.cut};
}

}  // namespace engine
