#pragma once
// Fire-and-forget HTTP POSTs (analytics hits, score reports) that never block a frame.
// post() returns at once; one worker thread, started by the first post, performs the
// requests one after another, and each answer waits in a queue until drain() runs its
// handler on the event thread. Handlers are kept on the calling thread the whole time:
// the worker only ever sees the address and hands back bytes.
//
// Plain HTTP/1.1 only ("http://host[:port][/path][?query]"; any other address is an
// error answer, never sent). The POST has an empty body and no header of the client's
// own: the request line, Host, "Accept: */*" and "Content-Length: 0", nothing else (no
// form Content-Type). The answer's body may come with a Content-Length, chunked, or run
// to the end of the connection.
//
// Stopping (stop(), or the destructor) abandons the request in flight at once, however
// long its server (or the name lookup) takes: the worker waits on its socket and on a
// wake-up that stop() triggers, never on a timer, and a name lookup runs on a detached
// thread of its own that the worker lets go of.
//
// Limits, so that a slow or hostile server cannot pile up work or memory:
// - at most `maxInFlight` requests are queued or running at once; a post beyond that is
//   refused at once with one console line, and its handler runs as a failure in the
//   next drain();
// - redirects are never followed: a 3xx answer is delivered like any other answer;
// - only the first `maxBodyBytes` of an answer are read; the transfer then stops and
//   the answer is delivered cut to that length, with one console line;
// - the answer's head (status line and headers) is at most 16 KiB, else it is an error;
// - every request has a connect and a total timeout (the client's, or the post's own);
//   the connect timeout covers the name lookup, and the addresses a name has are tried
//   in turn within it;
// - a name has one lookup at most in flight: while a lookup that was given up on still
//   hangs, a request that needs the same name fails at once as "timed out" (see
//   NameLookup), so a resolver that never answers costs one thread, not one a request.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine {

class HttpClient {
public:
    // What a handler is told.
    struct Answer {
        // The request never got an answer (connection refused, unknown host, timeout,
        // refused by the in-flight limit). An answer with an error status (404, 500,
        // ...) is not an error here: it is delivered with its status and body.
        bool isError = false;
        long status = 0;     // the answer's HTTP status; 0 on error
        std::string body;    // the answer's body; empty on error
        std::string reason;  // on error, why in a few words: "timed out", "connection refused",
                             // "unknown host", "bad answer: ...", "bad URL: ..."
        bool ok() const { return !isError && status >= 200 && status < 300; }
    };
    using Handler = std::function<void(const Answer&)>;

    struct Options {
        long connectTimeoutMs = 5000;  // 0: no limit of its own
        long totalTimeoutMs = 10000;   // 0: no limit
        size_t maxBodyBytes = 64 * 1024;  // the rest of a longer answer is not read
        int maxInFlight = 4;              // queued or running; at least 1
    };

    // What one post may set for itself.
    struct Request {
        long connectTimeoutMs = 0;  // 0: the client's
        long totalTimeoutMs = 0;    // 0: the client's
        // When false, a network failure writes no console line of the client's: the
        // handler reports it in its own words.
        bool reportNetworkFailure = true;
    };

    HttpClient();
    explicit HttpClient(Options options);
    // Stops (see stop()) and joins the worker.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a POST with an empty body to `url`; `handler` runs in a later drain().
    void post(const std::string& url, Handler handler);
    void post(const std::string& url, const Request& request, Handler handler);

    // Runs the handlers of the requests that have finished, in the order they
    // finished. Call once per frame on the event thread. Returns how many ran.
    int drain();

    // Abandons at once the request in flight and those queued, without waiting for the
    // worker to finish (the destructor joins it). Handlers not yet run never run, and
    // later posts are dropped quietly.
    void stop();

    // Requests posted whose handlers have not run yet.
    int pending() const { return static_cast<int>(handlers_.size()); }

    // Waits up to `ms` milliseconds of real time until every posted request has
    // finished (its answer is ready for drain()). True when none is left running.
    bool waitForIdle(int ms);

private:
    struct Job {
        uint64_t id;
        std::string url;
        long connectTimeoutMs;
        long totalTimeoutMs;
    };
    struct Result {
        uint64_t id;
        bool isError;
        std::string body;      // the answer's body
        std::string reason;    // on error
        long status = 0;
        bool cut = false;      // the answer was longer than maxBodyBytes
        bool quiet = false;    // already reported (refused by the in-flight limit)
    };
    struct Waiting {
        std::string url;
        Handler handler;
        bool reportNetworkFailure;
    };

    void run();
    // Runs the handlers of `ready` (finished requests, in the order they finished) with
    // the client's console lines; how many ran. Every transport's drain() ends here.
    int runHandlers(std::deque<Result>& ready);
    // Runs one transfer; nothing when it was abandoned by stop().
    std::optional<Result> perform(const Job& job);

    const Options options_;
    // Event thread only.
    std::map<uint64_t, Waiting> handlers_;
    uint64_t nextId_ = 1;
    std::thread worker_;

    // Shared with the worker, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;  // the worker: a job or stop
    std::condition_variable idle_;  // waitForIdle: a job finished
    std::deque<Job> jobs_;
    std::deque<Result> done_;
    bool busy_ = false;
    std::atomic<bool> stopping_ = false;  // also read by the worker between waits
    // An eventfd that stop() makes readable for good: the worker polls it beside its
    // socket, so a wake-up sent before the worker waits is kept.
    int wakeFd_ = -1;
};

}  // namespace engine
