// engine::HttpClient on the browser's fetch (page.js), in place of the socket client:
// the same posts, limits and answers, but the page does the transfer and calls back
// when it is over, so there is no worker thread. An address the page may not reach (a
// plain-HTTP one from an HTTPS page) is an error answer; an opaque answer from another
// origin is an answer with an empty body.
#include <emscripten.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>

#include "core/console.h"
#include "engine/net/http_client.h"

namespace engine {
namespace {

// An answer page.js has delivered, waiting for its client's next drain().
struct Arrived {
    uint64_t id;
    bool isError;
    long status;
    std::string body, reason;
    bool cut;
};

// Per client alive; an answer arriving after its client went is dropped.
std::map<const HttpClient*, std::deque<Arrived>>& arrivals() {
    static std::map<const HttpClient*, std::deque<Arrived>> byClient;
    return byClient;
}

// clang-format off
EM_JS(void, js_post, (void* client, double id, const char* url, double timeoutMs, double maxBytes), {
    Module.fw.post(client, id, UTF8ToString(url), timeoutMs, maxBytes);
});
// clang-format on

}  // namespace

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : options_(options) { arrivals()[this]; }

HttpClient::~HttpClient() { arrivals().erase(this); }

void HttpClient::stop() {
    stopping_ = true;
    // Answers still on their way are dropped when they come.
    handlers_.clear();
    done_.clear();
    arrivals()[this].clear();
}

void HttpClient::post(const std::string& url, Handler handler) { post(url, Request{}, std::move(handler)); }

void HttpClient::post(const std::string& url, const Request& request, Handler handler) {
    if (stopping_) return;
    const uint64_t id = nextId_++;
    const int limit = std::max(1, options_.maxInFlight);
    const int inFlight = static_cast<int>(handlers_.size() - done_.size() - arrivals()[this].size());
    handlers_.emplace(id, Waiting{url, std::move(handler), request.reportNetworkFailure});
    if (inFlight >= limit) {
        done_.push_back({.id = id, .isError = true, .body = {}, .reason = "too many requests in flight", .quiet = true});
        core::print("WARNING: request to " + url + " dropped: " + std::to_string(inFlight) +
                    " requests already in flight");
        return;
    }
    // The browser has one timeout for the whole request.
    const long total = request.totalTimeoutMs > 0 ? request.totalTimeoutMs : options_.totalTimeoutMs;
    js_post(this, static_cast<double>(id), url.c_str(), static_cast<double>(total),
            static_cast<double>(options_.maxBodyBytes));
}

int HttpClient::drain() {
    for (Arrived& a : arrivals()[this]) {
        done_.push_back({.id = a.id, .isError = a.isError, .body = std::move(a.body), .reason = std::move(a.reason),
                         .status = a.status, .cut = a.cut});
    }
    arrivals()[this].clear();
    std::deque<Result> ready;
    ready.swap(done_);
    return runHandlers(ready);
}

// The page cannot wait: true when nothing is on its way now.
bool HttpClient::waitForIdle(int) { return handlers_.size() == done_.size() + arrivals()[this].size(); }

}  // namespace engine

// An answer from page.js, its bytes only borrowed for the call.
extern "C" EMSCRIPTEN_KEEPALIVE void fw_http_done(void* client, double id, int isError, int status, const char* body,
                                                  int bodyLength, const char* reason, int cut) {
    auto& byClient = engine::arrivals();
    const auto it = byClient.find(static_cast<const engine::HttpClient*>(client));
    if (it == byClient.end()) return;
    it->second.push_back({static_cast<uint64_t>(id), isError != 0, status,
                          std::string(body ? body : "", body ? static_cast<size_t>(bodyLength) : 0),
                          reason ? reason : "", cut != 0});
}
