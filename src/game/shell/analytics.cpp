#include "game/shell/analytics.h"

#include <optional>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/kept_latest.h"
#include "core/utf8.h"
#include "engine/net/http_client.h"
#include "engine/net/http_wire.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/platform.h"

namespace game {
namespace {

// A hit must never hold the network long: the collector answers at once or not at all.
constexpr long kConnectTimeoutMs = 3000;
constexpr long kTotalTimeoutMs = 5000;
// How much of an answer's body the console shows.
constexpr size_t kShownBodyBytes = 200;

core::KeptLatest<AnalyticsHit> hits{kAnalyticsHitsKept};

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

// The machine the app runs on: localhost, 127.0.0.0/8 or ::1 (a host as parseHost gives
// it, an IPv6 address without its brackets).
bool isLoopback(const std::string& host) {
    const std::string h = core::asciiLower(host);
    if (h == "localhost" || h.ends_with(".localhost") || h == "::1") return true;
    return h.starts_with("127.") && h.find_first_not_of("0123456789.") == std::string::npos;
}

// The collector's "host[:port]" as it is set, or nothing when it is refused. A refused
// host is named on the console once, when it is first met; so is the edition's loopback
// collector where that would be the visitor's own machine (the web page).
std::optional<std::string> collectorHost() {
    static std::optional<std::string> reported;
    const Platform& p = platform();
    const std::string& host = p.analyticsHost.empty() ? Analytics_Host : p.analyticsHost;
    const engine::http::HostParse parsed = engine::http::parseHost(host);
    std::string refusal;
    if (!parsed.ok()) {
        refusal = "WARNING: the analytics host '" + host + "' is refused (" + parsed.error +
                  "); no usage-analytics hits are sent";
    } else if (p.loopbackCollectorRefused && p.analyticsHost.empty() && isLoopback(parsed.host)) {
        refusal = "No usage-analytics hits are sent: no analytics-host names a collector, and the edition's ('" +
                  host + "') is a loopback address";
    } else {
        return host;
    }
    if (reported != host) {
        core::print(refusal);
        reported = host;
    }
    return std::nullopt;
}

std::string addressOf(const std::string& host, const Query& query) {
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

// The start of an answer's body as console text; a longer body is cut, with its length.
std::string shownBody(const std::string& body) {
    // A collector may answer with an image: the console stays text.
    std::string shown = core::validUtf8(core::utf8Prefix(body, kShownBodyBytes));
    if (body.size() > kShownBodyBytes) shown += " ... (" + std::to_string(body.size()) + " bytes)";
    return shown;
}

// Only a 2xx answer counts as collected; anything else says why it did not.
void onAnswer(const engine::HttpClient::Answer& answer) {
    if (!answer.ok()) {
        const std::string reason = answer.isError ? answer.reason : "HTTP " + std::to_string(answer.status);
        core::print("GA Tracking unsuccessful: " + reason);
        return;
    }
    core::print("Tracking sent to GA....");
    core::print(shownBody(answer.body));
}

void send(const std::string& url) {
    Platform& p = platform();
    hits.push({p.runtime.now(), url});
    // The answer handler writes its own line on a failure; the client stays quiet.
    const engine::HttpClient::Request request{.connectTimeoutMs = kConnectTimeoutMs,
                                              .totalTimeoutMs = kTotalTimeoutMs,
                                              .reportNetworkFailure = false};
    p.http.post(url, request, onAnswer);
}

}  // namespace

namespace gAnalytics {

namespace {
bool screenViewsHeld = false;
}

void setScreenViewsHeld(bool held) { screenViewsHeld = held; }

void checkHost() { collectorHost(); }

void track(const std::string& screenName) {
    if (screenViewsHeld) return;
    const std::optional<std::string> host = collectorHost();
    if (!host) return;
    Query query = commonQuery();
    query.emplace_back("t", "appview");
    query.emplace_back("av", App_Version);
    query.emplace_back("cd", screenName);
    const std::string url = addressOf(*host, query);
    core::print(url);
    send(url);
}

void endSession() {
    const std::optional<std::string> host = collectorHost();
    if (!host) return;
    core::print("ENTERING ---------------------------");
    Query query = commonQuery();
    query.emplace_back("t", "appview");
    query.emplace_back("cd", "app");
    query.emplace_back("sc", "end");
    const std::string url = addressOf(*host, query);
    core::print(url);
    send(url);
}

}  // namespace gAnalytics

const std::deque<AnalyticsHit>& analyticsHits() { return hits.entries(); }

std::size_t analyticsHitsDropped() { return hits.dropped(); }

}  // namespace game
