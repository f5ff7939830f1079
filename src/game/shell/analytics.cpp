#include "game/shell/analytics.h"

#include <utility>

#include "core/console.h"
#include "core/utf8.h"
#include "engine/net/http_client.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/platform.h"

namespace game {
namespace {

// A hit must never hold the network long: the collector answers at once or not at all.
constexpr long kConnectTimeoutMs = 3000;
constexpr long kTotalTimeoutMs = 5000;

std::vector<AnalyticsHit> hits;

using Query = std::vector<std::pair<const char*, std::string>>;

// Percent-encodes every byte but the unreserved characters of RFC 3986.
std::string encodeValue(const std::string& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// The values every hit starts with, in their order.
Query commonQuery() {
    return {{"v", "1"}, {"tid", googleAnalyticsKey}, {"cid", platform().deviceId}, {"an", Package_Name}};
}

std::string addressOf(const Query& query) {
    const std::string& host = platform().analyticsHost.empty() ? Analytics_Host : platform().analyticsHost;
    std::string url = "http://" + host + "/collect";
    char sep = '?';
    for (const auto& [key, value] : query) {
        url += sep;
        url += key;
        url += '=';
        url += encodeValue(value);
        sep = '&';
    }
    return url;
}

void onAnswer(bool isError, const std::string& body) {
    if (isError) {
        core::print("GA Tracking unsuccessful");
        return;
    }
    core::print("Tracking sent to GA....");
    // A collector may answer with an image: the console stays text.
    core::print(core::validUtf8(body));
}

void send(const std::string& url) {
    Platform& p = platform();
    hits.push_back({p.runtime.now(), url});
    // The answer handler writes its own line on a failure; the client stays quiet.
    const engine::HttpClient::Request request{.connectTimeoutMs = kConnectTimeoutMs,
                                              .totalTimeoutMs = kTotalTimeoutMs,
                                              .reportNetworkFailure = false};
    p.http.post(url, request, onAnswer);
}

}  // namespace

namespace gAnalytics {

void track(const std::string& screenName) {
    Query query = commonQuery();
    query.emplace_back("t", "appview");
    query.emplace_back("av", App_Version);
    query.emplace_back("cd", screenName);
    const std::string url = addressOf(query);
    core::print(url);
    send(url);
}

void endSession() {
    core::print("ENTERING ---------------------------");
    Query query = commonQuery();
    query.emplace_back("t", "appview");
    query.emplace_back("cd", "app");
    query.emplace_back("sc", "end");
    const std::string url = addressOf(query);
    core::print(url);
    send(url);
}

}  // namespace gAnalytics

const std::vector<AnalyticsHit>& analyticsHits() { return hits; }

}  // namespace game
