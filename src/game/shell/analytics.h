#pragma once
// Usage analytics: each screen reports its showing, and the app each suspension, as one
// fire-and-forget hit (an HTTP POST whose data stand in the query string) to the
// collector at "http://HOST/collect". HOST is the --analytics-host override when given,
// else the edition's Analytics_Host. No queue, no retry: a hit that fails is lost, and
// only the console tells.
//
// HOST must be "host[:port]" alone: a host name, an IPv4 address or a bracketed IPv6
// address, with an optional port 1..65535. Anything else could reshape the request (a
// "#" cutting off the query, a "/" moving the path), so it is refused: one console line
// names it, and no hit is sent while it stands. On the web page
// (Platform::loopbackCollectorRefused) an edition host on a loopback address gets no hit
// either, unless the override names it: one console line says so at start.
//
// Query values are percent-encoded (everything but A-Z a-z 0-9 - . _ ~), so a screen name
// with spaces, "&" or non-ASCII letters reaches the collector unchanged once it decodes
// the query; the keys keep their fixed order.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace game {

// One hit as it was sent: the app clock's time (ms) and the whole address.
struct AnalyticsHit {
    int64_t time = 0;
    std::string url;
};

namespace gAnalytics {

// Looks at the collector host once the edition is configured (start-up): a refused one
// is named on the console now rather than at the first hit.
void checkHost();

// Sends a screen-view hit: v, tid, cid, an, t=appview, av, cd=screenName.
void track(const std::string& screenName);

// Sends the end-of-session hit: v, tid, cid, an, t=appview, cd=app, sc=end (no av).
void endSession();

// While set, screen views are not sent: the demo's attract mode is nobody's use of the
// app. The end-of-session hit of a suspension still goes.
void setScreenViewsHeld(bool held);

}  // namespace gAnalytics

// The latest hits sent, in order, for the state dump: a ring of kAnalyticsHitsKept. A
// hit counts as sent once it is handed to the network, whatever becomes of it.
inline constexpr std::size_t kAnalyticsHitsKept = 200;
const std::deque<AnalyticsHit>& analyticsHits();
// How many older hits the ring has dropped since launch.
std::size_t analyticsHitsDropped();

}  // namespace game
