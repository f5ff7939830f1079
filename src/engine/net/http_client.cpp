#include "engine/net/http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <mutex>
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
    CURLcode (*easy_perform)(CURL*);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
};

// The library's functions, or nullptr (with one console line) when it cannot be opened.
const Curl* curl() {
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
             get(api.easy_setopt, "curl_easy_setopt") && get(api.easy_perform, "curl_easy_perform") &&
             get(api.easy_cleanup, "curl_easy_cleanup") && get(api.easy_strerror, "curl_easy_strerror") &&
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

// Abandons the transfer once the client is being destroyed.
int checkStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : options_(options) {}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void HttpClient::post(const std::string& url, Handler handler) { post(url, Request{}, std::move(handler)); }

void HttpClient::post(const std::string& url, const Request& request, Handler handler) {
    const uint64_t id = nextId_++;
    handlers_.emplace(id, Waiting{url, std::move(handler), request.reportNetworkFailure});
    const int limit = std::max(1, options_.maxInFlight);
    int inFlight = 0;
    {
        std::lock_guard lock(mutex_);
        inFlight = static_cast<int>(jobs_.size()) + (busy_ ? 1 : 0);
        if (inFlight >= limit) {
            // Refused: the handler hears of it as a failure in the next drain().
            done_.push_back({id, true, "", false, true});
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
                core::print("WARNING: request to " + w.url + " failed: " + r.body);
            }
            r.body.clear();
        } else if (r.cut) {
            core::print("WARNING: answer from " + w.url + " cut at " + std::to_string(options_.maxBodyBytes) +
                        " bytes");
        }
        if (w.handler) w.handler(r.isError, r.body);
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
        Result result = perform(job);
        lock.lock();
        busy_ = false;
        done_.push_back(std::move(result));
        idle_.notify_all();
    }
}

HttpClient::Result HttpClient::perform(const Job& job) {
    const Curl* api = curl();
    if (!api) return {job.id, true, "HTTP is not available"};
    CURL* curl = api->easy_init();
    if (!curl) return {job.id, true, "could not start a transfer"};
    BodySink body{{}, options_.maxBodyBytes};
    char errorText[CURL_ERROR_SIZE] = {};
    api->easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    api->easy_setopt(curl, CURLOPT_POST, 1L);
    api->easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.connectTimeoutMs);
    api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.totalTimeoutMs);
    // The answer to this address is the answer: a redirect is not followed, and no
    // scheme but HTTP(S) is ever spoken.
    api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A proxy from the environment is honoured, but never for this machine itself.
    api->easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkStop);
    api->easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping_);
    api->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = api->easy_perform(curl);
    api->easy_cleanup(curl);
    if (code == CURLE_WRITE_ERROR && body.cut) return {job.id, false, std::move(body.text), true};
    if (code != CURLE_OK) return {job.id, true, errorText[0] ? errorText : api->easy_strerror(code)};
    return {job.id, false, std::move(body.text)};
}

}  // namespace engine
