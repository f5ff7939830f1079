#include "engine/net/http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <system_error>
#include <type_traits>
#include <utility>

#include "core/console.h"

namespace engine {
namespace {

// libcurl (and its TLS and authentication libraries, two dozen of them) is opened when
// the first request is performed, on the worker thread, not when the game starts: the
// first window does not wait for it, and a run that never posts never loads it.
struct Curl {
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM*);
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
    CURLMcode (*multi_wakeup)(CURLM*);
};

// The library's functions, or nullptr (with one console line) when it cannot be opened.
const Curl* curlApi() {
    static std::once_flag once;
    static Curl api{};
    static bool ok = false;
    std::call_once(once, [] {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            core::print(std::string("WARNING: HTTP is not available: ") + (why ? why : "libcurl.so.4 not found"));
            return;
        }
        auto get = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        ok = get(api.global_init, "curl_global_init") && get(api.easy_init, "curl_easy_init") &&
             get(api.easy_setopt, "curl_easy_setopt") && get(api.easy_getinfo, "curl_easy_getinfo") &&
             get(api.easy_cleanup, "curl_easy_cleanup") && get(api.easy_strerror, "curl_easy_strerror") &&
             get(api.slist_append, "curl_slist_append") && get(api.slist_free_all, "curl_slist_free_all") &&
             get(api.multi_init, "curl_multi_init") && get(api.multi_cleanup, "curl_multi_cleanup") &&
             get(api.multi_add_handle, "curl_multi_add_handle") &&
             get(api.multi_remove_handle, "curl_multi_remove_handle") &&
             get(api.multi_perform, "curl_multi_perform") && get(api.multi_info_read, "curl_multi_info_read") &&
             get(api.multi_poll, "curl_multi_poll") && get(api.multi_wakeup, "curl_multi_wakeup") &&
             api.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!ok) core::print("WARNING: HTTP is not available: libcurl.so.4 could not be set up");
    });
    return ok ? &api : nullptr;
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
std::string failureReason(const Curl& api, CURLcode code, long osErrno, const char* errorText) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: return "timed out";
        case CURLE_COULDNT_RESOLVE_HOST: return "unknown host";
        case CURLE_COULDNT_CONNECT:
            if (osErrno == ECONNREFUSED) return "connection refused";
            return osErrno ? "could not connect: " + std::generic_category().message(static_cast<int>(osErrno))
                           : std::string("could not connect");
        case CURLE_GOT_NOTHING: return "closed without an answer";
        default: return errorText[0] ? errorText : api.easy_strerror(code);
    }
}

}  // namespace

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : options_(options) {}

HttpClient::~HttpClient() {
    stop();
    if (worker_.joinable()) worker_.join();
    // A multi handle exists only once the library was opened.
    if (void* multi = multi_.load()) curlApi()->multi_cleanup(static_cast<CURLM*>(multi));
}

void HttpClient::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    // Ends the worker's wait on the sockets; a wake-up sent before it waits is kept. (A
    // worker that makes its multi handle after this sees stopping_ before it waits.)
    if (void* multi = multi_.load()) curlApi()->multi_wakeup(static_cast<CURLM*>(multi));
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
    const Curl* api = curlApi();
    if (!api) return Result{.id = job.id, .isError = true, .body = {}, .reason = "HTTP is not available"};
    if (!multi_.load()) multi_ = api->multi_init();
    auto* multi = static_cast<CURLM*>(multi_.load());
    CURL* curl = multi ? api->easy_init() : nullptr;
    if (!curl) return Result{.id = job.id, .isError = true, .body = {}, .reason = "could not start a transfer"};
    BodySink body{{}, options_.maxBodyBytes};
    char errorText[CURL_ERROR_SIZE] = {};
    // An empty POST would otherwise carry curl's form Content-Type: the request has no
    // header of its own.
    curl_slist* headers = api->slist_append(nullptr, "Content-Type:");
    api->easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    api->easy_setopt(curl, CURLOPT_POST, 1L);
    api->easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
    api->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.totalTimeoutMs);
    // An abandoned transfer does not wait for a name lookup still running.
    api->easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
    // The answer to this address is the answer: a redirect is not followed, and no
    // scheme but HTTP(S) is ever spoken.
    api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A proxy from the environment is honoured, but never for this machine itself.
    api->easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    api->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    std::optional<CURLcode> code;
    if (api->multi_add_handle(multi, curl) != CURLM_OK) code = CURLE_FAILED_INIT;
    // Waits on the transfer's sockets and curl's own timers (which the wait never
    // outlasts), and on stop()'s wake-up.
    while (!code && !stopping_) {
        int running = 0;
        if (api->multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* m = api->multi_info_read(multi, &left)) {
            if (m->msg == CURLMSG_DONE && m->easy_handle == curl) code = m->data.result;
        }
        if (!code && running == 0) code = CURLE_FAILED_INIT;  // curl dropped it without a word
        if (!code) api->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    long status = 0, osErrno = 0;
    api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    api->easy_getinfo(curl, CURLINFO_OS_ERRNO, &osErrno);
    api->multi_remove_handle(multi, curl);
    api->easy_cleanup(curl);
    api->slist_free_all(headers);
    if (!code) return std::nullopt;  // abandoned
    const bool cut = *code == CURLE_WRITE_ERROR && body.cut;
    if (*code != CURLE_OK && !cut)
        return Result{.id = job.id, .isError = true, .body = {}, .reason = failureReason(*api, *code, osErrno, errorText)};
    return Result{
        .id = job.id, .isError = false, .body = std::move(body.text), .reason = {}, .status = status, .cut = cut};
}

}  // namespace engine
