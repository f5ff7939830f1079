#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>

#include "core/console.h"

namespace engine {
namespace {

void initCurlOnce() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

struct BodySink {
    std::string text;
    size_t cap;
    bool cut = false;
};

// Keeps at most `cap` bytes; at the first byte beyond, ends the transfer (curl stops
// when a write takes fewer bytes than it was given).
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto& sink = *static_cast<BodySink*>(user);
    const size_t n = size * count;
    const size_t room = sink.cap - sink.text.size();
    if (n <= room) {
        sink.text.append(data, n);
        return n;
    }
    sink.text.append(data, room);
    sink.cut = true;
    return 0;
}

// The reason for a failed transfer, in a few words for the console.
std::string failureReason(CURLcode code, long osErrno, const char* errorText) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return "timed out";
        case CURLE_COULDNT_RESOLVE_HOST: return "unknown host";
        case CURLE_COULDNT_CONNECT:
            if (osErrno == ECONNREFUSED) return "connection refused";
            return osErrno ? "could not connect: " + std::generic_category().message(static_cast<int>(osErrno))
                           : std::string("could not connect");
        case CURLE_GOT_NOTHING: return "closed without an answer";
        default: return errorText[0] ? errorText : curl_easy_strerror(code);
    }
}

}  // namespace

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : options_(options) {
    initCurlOnce();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    stop();
    if (worker_.joinable()) worker_.join();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    // Ends the worker's wait on the sockets; a wake-up sent before it waits is kept.
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::post(const std::string& url, Handler handler) { post(url, Request{}, std::move(handler)); }

void HttpClient::post(const std::string& url, const Request& request, Handler handler) {
    if (stopping_) return;  // the app is ending: nothing more goes out
    const uint64_t id = nextId_++;
    handlers_.emplace(id, Waiting{url, std::move(handler), request.reportNetworkFailure});
    const int limit = std::max(1, options_.maxInFlight);
    int inFlight = 0;
    {
        std::lock_guard lock(mutex_);
        inFlight = static_cast<int>(jobs_.size()) + (busy_ ? 1 : 0);
        if (inFlight >= limit) {
            // Refused: the handler hears of it as a failure in the next drain().
            done_.push_back({.id = id, .isError = true, .body = {}, .reason = "too many requests in flight",
                             .quiet = true});
        } else {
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
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    wake_.notify_one();
}

int HttpClient::drain() {
    std::deque<Result> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(done_);
    }
    int ran = 0;
    for (Result& r : ready) {
        auto it = handlers_.find(r.id);
        if (it == handlers_.end()) continue;
        Waiting w = std::move(it->second);
        handlers_.erase(it);
        if (r.isError) {
            if (w.reportNetworkFailure && !r.quiet) {
                core::print("WARNING: request to " + w.url + " failed: " + r.reason);
            }
        } else if (r.cut) {
            core::print("WARNING: answer from " + w.url + " cut at " + std::to_string(options_.maxBodyBytes) +
                        " bytes");
        }
        if (w.handler) w.handler(Answer{r.isError, r.status, std::move(r.body), std::move(r.reason)});
        ++ran;
    }
    return ran;
}

bool HttpClient::waitForIdle(int ms) {
    std::unique_lock lock(mutex_);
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
        busy_ = true;
        lock.unlock();
        std::optional<Result> result = perform(job);
        lock.lock();
        busy_ = false;
        if (result) done_.push_back(std::move(*result));
        idle_.notify_all();
    }
}

std::optional<HttpClient::Result> HttpClient::perform(const Job& job) {
    auto* multi = static_cast<CURLM*>(multi_);
    CURL* curl = multi ? curl_easy_init() : nullptr;
    if (!curl) return Result{.id = job.id, .isError = true, .body = {}, .reason = "could not start a transfer"};
    BodySink body{{}, options_.maxBodyBytes};
    char errorText[CURL_ERROR_SIZE] = {};
    // An empty POST would otherwise carry curl's form Content-Type: the request has no
    // header of its own.
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type:");
    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.totalTimeoutMs);
    // An abandoned transfer does not wait for a name lookup still running.
    curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
    // The answer to this address is the answer: a redirect is not followed, and no
    // scheme but HTTP(S) is ever spoken.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A proxy from the environment is honoured, but never for this machine itself.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    std::optional<CURLcode> code;
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) code = CURLE_FAILED_INIT;
    // Waits on the transfer's sockets and curl's own timers (which the wait never
    // outlasts), and on stop()'s wake-up.
    while (!code && !stopping_) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg == CURLMSG_DONE && m->easy_handle == curl) code = m->data.result;
        }
        if (!code && running == 0) code = CURLE_FAILED_INIT;  // curl dropped it without a word
        if (!code) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    long status = 0, osErrno = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osErrno);
    curl_multi_remove_handle(multi, curl);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    if (!code) return std::nullopt;  // abandoned
    const bool cut = *code == CURLE_WRITE_ERROR && body.cut;
    if (*code != CURLE_OK && !cut)
        return Result{.id = job.id, .isError = true, .body = {}, .reason = failureReason(*code, osErrno, errorText)};
    return Result{
        .id = job.id, .isError = false, .body = std::move(body.text), .reason = {}, .status = status, .cut = cut};
}

}  // namespace engine
