/*
 * Checks the usage hits from the call that sends them to the line that reports their outcome. Each
 * test points the platform at a collector on the loopback address, calls gAnalytics, lets the HTTP
 * client finish, and then compares the requests received, the console lines and the list of
 * recorded hits. A hit is recorded and its address printed when it is sent, while the outcome is
 * printed only when the client is drained, so settle() has to come before checks on answers. The
 * list of hits outlives a test, so the tests measure growth and not absolute size. The collector
 * host is either the platform's override or, when that is empty, the edition's global.
 */
#include "game/shell/analytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../engine/io_test_support.h"
#include "backends/headless/headless_backend.h"
#include "engine/audio/audio.h"
#include "engine/io/files.h"
#include "engine/net/http_client.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/platform.h"
#include "loopback_collector.h"

namespace game {
namespace {

using engine::testing::ConsoleCapture;
using game::testing::LoopbackCollector;
using game::testing::LoopbackSocket;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using Pairs = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kDeviceId = "0123456789abcdef0123456789abcdef";

// The game's platform on the headless backend, with the edition configured and the
// collector host pointing wherever a test wants.
class Analytics : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so this resets the edition's globals
    // that an earlier test changed. The capture keeps the lines written meanwhile out of the test
    // output.
    Analytics() {
        ConsoleCapture quiet;
        res_algebra::setConfiguration();
    }
    // The code under test reaches the platform through a global pointer. TearDown() clears it
    // before the fixture's members are destroyed, so it never points to a dead platform.
    void SetUp() override { setPlatform(&platform); }
    void TearDown() override { setPlatform(nullptr); }

    // Lets every request finish, then runs the answers' handlers.
    void settle() {
        // A failed ASSERT here leaves only this helper, and the calling test goes on with its own
        // checks.
        ASSERT_TRUE(http.waitForIdle(8000));
        // The answers' handlers run inside drain() and write the outcome lines, so waiting alone
        // would not bring those lines to the console.
        http.drain();
    }

    // The order of declaration is the order of construction: runtime and audio need backend, files
    // needs dir, and platform refers to all of them and so comes last.
    engine::testing::TempDir dir;
    headless::HeadlessBackend backend{headless::HeadlessOptions{}};
    engine::Runtime runtime{backend};
    engine::Files files{dir.path(), dir / "documents"};
    engine::Audio audio{backend.audio(), [this] { return backend.nowMs(); }};
    engine::HttpClient http;
    Platform platform{backend, runtime, files, audio, http, backend.deviceInfo(), kDeviceId, false, ""};
};

// The names of a request's header lines, in order.
std::vector<std::string> headerNames(const std::string& head) {
    std::vector<std::string> names;
    // Walks from one line end to the next. In "Host: a\r\nAccept: b" the first line ends at 7 and
    // the next starts at 9. The last line has no line end, so it stops at the end of the text, and
    // the step of 2 past that ends the loop.
    for (size_t at = 0; at < head.size();) {
        size_t end = head.find("\r\n", at);
        if (end == std::string::npos) end = head.size();
        names.push_back(head.substr(at, head.find(':', at) - at));
        at = end + 2;
    }
    return names;
}

std::string targetOf(const LoopbackCollector::Request& r) {
    // Takes what lies between the first and the last space: "POST /collect?v=1 HTTP/1.1" gives
    // "/collect?v=1".
    const size_t a = r.line.find(' ') + 1;
    return r.line.substr(a, r.line.rfind(' ') - a);
}

// The four pairs that every hit begins with. Their order counts, because the tests compare lists
// and not sets.
Pairs common(const std::string& cid = kDeviceId) {
    return {{"v", "1"}, {"tid", "UA-00000000-01"}, {"cid", cid}, {"an", "com.brightfen.algebra"}};
}

// The left list is taken by value, so appending changes a copy and the pairs a caller passes in
// stay as they were.
Pairs operator+(Pairs a, const Pairs& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Analytics, EachHitArrivesAsOneBodilessPostWithItsKeysInOrder) {
    struct Case {
        const char* what;
        std::string deviceId;
        std::function<void()> send;
        std::string target;           // exactly as on the wire
        Pairs decoded;                // as the collector reads it
        std::vector<std::string> before;  // console lines before the answer's
    };
    const std::string id = kDeviceId;
    // The name holds characters that mean something in a query, a percent sign, a tilde that must
    // stay as it is, and letters of two and three bytes. The expected address writes the space as
    // %20 and not as a plus.
    const std::string oddName = "Big & small = x?/%#~ \xC3\xBC\xE6\x95\xB0";  // ends in "ü数"
    const std::string base = "/collect?v=1&tid=UA-00000000-01&cid=" + id + "&an=com.brightfen.algebra";
    const Case cases[] = {
        {"screen view", id, [] { gAnalytics::track("Home"); }, base + "&t=appview&av=2.0.0&cd=Home",
         common() + Pairs{{"t", "appview"}, {"av", "2.0.0"}, {"cd", "Home"}}, {}},
        {"end of session", id, [] { gAnalytics::endSession(); }, base + "&t=appview&cd=app&sc=end",
         common() + Pairs{{"t", "appview"}, {"cd", "app"}, {"sc", "end"}},
         {"ENTERING ---------------------------"}},
        {"values needing encoding", "dev ice+1", [&] { gAnalytics::track(oddName); },
         "/collect?v=1&tid=UA-00000000-01&cid=dev%20ice%2B1&an=com.brightfen.algebra&t=appview&av=2.0.0"
         "&cd=Big%20%26%20small%20%3D%20x%3F%2F%25%23~%20%C3%BC%E6%95%B0",
         common("dev ice+1") + Pairs{{"t", "appview"}, {"av", "2.0.0"}, {"cd", oddName}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own collector, so request 0 is surely the hit of this case.
        LoopbackCollector collector({200, "collected"});
        platform.analyticsHost = collector.host();
        platform.deviceId = c.deviceId;
        const size_t hitsBefore = analyticsHits().size();
        ConsoleCapture console;
        c.send();
        settle();

        ASSERT_THAT(collector.requests(), SizeIs(1));
        const LoopbackCollector::Request r = collector.requests()[0];
        EXPECT_EQ(r.line, "POST " + c.target + " HTTP/1.1");
        // The exact line above fixes the encoding, and decoding it again shows that the collector
        // gets back the values that were put in.
        EXPECT_EQ(testing::decodeQuery(targetOf(r)), c.decoded);
        // No header of the app's own: no form Content-Type on the empty body.
        EXPECT_THAT(headerNames(r.head), ElementsAre("Host", "Accept", "Content-Length"));
        EXPECT_THAT(r.head, HasSubstr("Content-Length: 0"));
        EXPECT_THAT(r.body, IsEmpty());

        const std::string url = "http://" + collector.host() + c.target;
        std::vector<std::string> lines = c.before;
        // The order is part of the check: what the call prints first, then the address, then the
        // two lines from the answer's handler, the last being the body.
        lines.insert(lines.end(), {url, "Tracking sent to GA....", "collected"});
        EXPECT_THAT(console.lines(), ElementsAreArray(lines));
        ASSERT_EQ(analyticsHits().size(), hitsBefore + 1);
        EXPECT_EQ(analyticsHits().back().url, url);
        EXPECT_EQ(analyticsHits().back().time, runtime.now());
    }
}

TEST_F(Analytics, TheEditionsHostServesWhenNoOverrideIsGiven) {
    LoopbackCollector collector;
    Analytics_Host = collector.host();  // the next test's setConfiguration puts it back
    // An empty override means that the edition's host is used.
    platform.analyticsHost.clear();
    ConsoleCapture console;
    gAnalytics::track("levels");
    settle();
    ASSERT_THAT(collector.requests(), SizeIs(1));
    EXPECT_THAT(console.lines()[0], HasSubstr("http://" + collector.host() + "/collect?v=1&"));
}

// The web page: the edition's loopback collector would be the visitor's own machine.
TEST_F(Analytics, OnThePageALoopbackEditionHostGetsNoHitsWhileANamedOrRemoteCollectorDoes) {
    platform.loopbackCollectorRefused = true;
    LoopbackCollector collector;
    // The port is kept with its colon, ready to be put after another host name.
    const std::string port = collector.host().substr(collector.host().rfind(':'));
    const size_t hitsBefore = analyticsHits().size();
    for (const std::string& edition : {collector.host(), "LocalHost" + port, "[::1]" + port, "127.8.9.10" + port}) {
        SCOPED_TRACE(edition);
        Analytics_Host = edition;  // the next test's setConfiguration puts it back
        platform.analyticsHost.clear();
        ConsoleCapture console;
        gAnalytics::checkHost();
        gAnalytics::track("Home");
        gAnalytics::endSession();
        settle();
        // Three calls give one line: a refusal is told once for a given host. The next host in the
        // loop is a new one and is told again.
        EXPECT_THAT(console.lines(), ElementsAre("No usage-analytics hits are sent: no analytics-host names a "
                                                 "collector, and the edition's ('" + edition +
                                                 "') is a loopback address"));
    }
    EXPECT_THAT(collector.requests(), IsEmpty());
    // Refused hits are not recorded either, so the list shows only what was handed to the client.
    EXPECT_EQ(analyticsHits().size(), hitsBefore);

    // A collector named by analytics-host gets the hits, on the loopback address too.
    platform.analyticsHost = collector.host();
    gAnalytics::track("Home");
    settle();
    EXPECT_THAT(collector.requests(), SizeIs(1));

    // So does an edition collector elsewhere (the client stopped: nothing leaves here).
    http.stop();
    Analytics_Host = "collector.example.org:8080";
    platform.analyticsHost.clear();
    ConsoleCapture console;
    gAnalytics::track("Home");
    // One hit went to the named collector and one to this host. The second is recorded although
    // the client has been stopped, since recording does not wait for an answer.
    ASSERT_THAT(analyticsHits().size(), hitsBefore + 2);
    EXPECT_THAT(analyticsHits().back().url, HasSubstr("http://collector.example.org:8080/collect?v=1&"));
}

TEST_F(Analytics, AHostThatWouldReshapeTheRequestIsRefusedOnceAndGetsNoHits) {
    LoopbackCollector collector;
    const std::string host = collector.host();
    const std::string bad[] = {
        host + "#x",                          // would post to "/" without the query
        host + "/elsewhere",                  // would move the path
        host + "/%0d%0aX-Injected:%201",      // would carry a header into the path
        "http://" + host,                     // a whole address
    };
    const size_t hitsBefore = analyticsHits().size();
    // Each setting must bring exactly one warning, however often the host is checked or a hit is
    // tried. Changing the setting makes the warning due again.
    for (const std::string& setting : bad) {
        SCOPED_TRACE(setting);
        platform.analyticsHost = setting;
        ConsoleCapture console;
        gAnalytics::checkHost();
        gAnalytics::track("Home");
        gAnalytics::endSession();
        // This check comes after the hits to show that it does not repeat the warning.
        gAnalytics::checkHost();
        settle();
        ASSERT_THAT(console.lines(), SizeIs(1));
        EXPECT_THAT(console.lines()[0], HasSubstr("WARNING: the analytics host '" + setting + "' is refused ("));
        EXPECT_THAT(console.lines()[0], HasSubstr("no usage-analytics hits are sent"));
    }
    // The edition's own host is held to the same rule.
    platform.analyticsHost.clear();
    Analytics_Host = host + "/x";  // the next test's setConfiguration puts it back
    ConsoleCapture console;
    gAnalytics::track("levels");
    settle();
    // checkHost() is not called here, so track() alone must check the host and give the warning.
    EXPECT_THAT(console.lines(), ElementsAre(HasSubstr("WARNING: the analytics host '" + host + "/x' is refused")));
    EXPECT_THAT(collector.requests(), IsEmpty());
    EXPECT_THAT(analyticsHits(), SizeIs(hitsBefore));
}

TEST_F(Analytics, AnUnreachableCollectorOnlyWritesTheFailureLineWithTheReason) {
    // Connections to this socket's address are refused, so each hit fails for a reason that is
    // known beforehand.
    LoopbackSocket closed(false);
    platform.analyticsHost = closed.host();
    const size_t hitsBefore = analyticsHits().size();
    ConsoleCapture console;
    gAnalytics::track("Settings");
    gAnalytics::endSession();
    settle();
    ASSERT_THAT(analyticsHits(), SizeIs(hitsBefore + 2));
    const std::string& view = analyticsHits()[hitsBefore].url;
    const std::string& end = analyticsHits()[hitsBefore + 1].url;
    // Both hits are sent before any answer is handled, so the two failure lines come last, after
    // both addresses.
    EXPECT_THAT(console.lines(), ElementsAre(view, "ENTERING ---------------------------", end,
                                             "GA Tracking unsuccessful: connection refused",
                                             "GA Tracking unsuccessful: connection refused"));
    EXPECT_EQ(http.pending(), 0);
}

TEST_F(Analytics, OnlyA2xxAnswerIsCollectedAndShowsTheStartOfItsBody) {
    // The three-byte character sits at offsets 198 to 200, so a cut at 200 bytes would split it,
    // and the text shown falls back to 198. The body is 100201 bytes long, but the client keeps 64
    // KiB, so the length reported is 65536.
    const std::string big = std::string(198, 'a') + "\xE6\x95\xB0" + std::string(100000, 'b');  // 数 across byte 200
    struct Case {
        LoopbackCollector::Answer answer;
        std::vector<std::string> lines;  // after the address
    };
    // The image body is given with its length of 11 because it contains a zero byte, at which a
    // plain literal would end. Its two control bytes vanish and its two invalid bytes become one
    // U+FFFD each.
    const Case cases[] = {
        {{200, ""}, {"Tracking sent to GA....", ""}},
        {{204, ""}, {"Tracking sent to GA....", ""}},
        // An image answer: what is not UTF-8 shows as U+FFFD, control bytes not at all.
        {{200, std::string("GIF89a\x01\x00\x80\xFF;", 11)},
         {"Tracking sent to GA....", "GIF89a\xEF\xBF\xBD\xEF\xBF\xBD;"}},
        // A long answer: its start, never cut inside a character, and its length.
        {{200, big}, {"Tracking sent to GA....", std::string(198, 'a') + " ... (65536 bytes)"}},
        {{404, "no such property"}, {"GA Tracking unsuccessful: HTTP 404"}},
        {{500, "oops"}, {"GA Tracking unsuccessful: HTTP 500"}},
        // A redirect is not followed: it is the answer, and not a 2xx one.
        {{302, "moved", "Location: /elsewhere\r\n"}, {"GA Tracking unsuccessful: HTTP 302"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.status);
        LoopbackCollector collector(c.answer);
        platform.analyticsHost = collector.host();
        ConsoleCapture console;
        gAnalytics::track("Stats");
        settle();
        std::vector<std::string> lines = console.lines();
        // The client's own note on the answer it cut at 64 KiB is not the handler's.
        std::erase_if(lines, [](const std::string& l) { return l.starts_with("WARNING: answer from"); });
        // The extra line is the address printed when the hit was sent. It comes first and is
        // skipped in the comparison below.
        ASSERT_THAT(lines, SizeIs(c.lines.size() + 1));
        EXPECT_THAT(std::vector<std::string>(lines.begin() + 1, lines.end()), ElementsAreArray(c.lines));
        // One request in all: for the 302 answer this proves that the client did not go on to the
        // new location.
        ASSERT_THAT(collector.requests(), SizeIs(1));
        EXPECT_THAT(collector.requests()[0].line, HasSubstr("/collect?"));
    }
}

TEST_F(Analytics, AHitBeyondFourInFlightIsDroppedAtOnceAndCountsAsFailed) {
    LoopbackCollector collector;
    platform.analyticsHost = collector.host();
    // While the collector holds its answers, the requests stay in flight, which makes the limit of
    // four certain to be reached.
    collector.hold();
    ConsoleCapture console;
    for (const char* screen : {"s1", "s2", "s3", "s4", "s5"}) gAnalytics::track(screen);
    // The fifth hit is recorded like the others even though the client drops it, so the last entry
    // gives its address.
    const std::string dropped = analyticsHits().back().url;
    // Five addresses and one warning. The warning has index 5 because the client drops the request
    // as it is being sent, after its address was printed.
    EXPECT_THAT(console.lines(), SizeIs(6));
    EXPECT_EQ(console.lines()[5],
              "WARNING: request to " + dropped + " dropped: 4 requests already in flight");

    // Only the dropped hit has an answer by now, so exactly one handler runs while the other four
    // are still held.
    EXPECT_EQ(http.drain(), 1) << "the dropped hit's answer is ready before any other";
    EXPECT_EQ(console.lines().back(), "GA Tracking unsuccessful: too many requests in flight");

    collector.release();
    settle();
    std::vector<std::string> got;
    // The screen name is the last pair of a screen view's query, so the last value tells which hit
    // this was.
    for (const auto& r : collector.requests()) got.push_back(testing::decodeQuery(targetOf(r)).back().second);
    EXPECT_THAT(got, ElementsAre("s1", "s2", "s3", "s4"));
    const std::vector<std::string> lines = console.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Tracking sent to GA...."), 4);

    gAnalytics::track("s6");  // room again once the others are done
    settle();
    // Four held hits and "s6" make five. The dropped "s5" is not sent again later.
    EXPECT_THAT(collector.requests(), SizeIs(5));
    EXPECT_EQ(console.lines().back(), "ok");
}

TEST_F(Analytics, TheListOfHitsKeepsOnlyTheLatestAndCountsTheOthers) {
    LoopbackSocket closed(false);
    platform.analyticsHost = closed.host();
    // Kept and dropped hits together give the number sent since the program started, whichever
    // tests ran before this one.
    const size_t sentBefore = analyticsHits().size() + analyticsHitsDropped();
    // Three more than the list can hold push out everything older as well as s0 to s2, so s3 is at
    // the front whatever was in the list before.
    const size_t count = kAnalyticsHitsKept + 3;
    ConsoleCapture console;
    for (size_t i = 0; i < count; ++i) gAnalytics::track("s" + std::to_string(i));
    settle();
    ASSERT_EQ(analyticsHits().size(), kAnalyticsHitsKept);
    // If 10 hits were sent earlier, the total is 10 + kept + 3, and the dropped count must be 13.
    EXPECT_EQ(analyticsHitsDropped(), sentBefore + count - kAnalyticsHitsKept);
    EXPECT_THAT(analyticsHits().front().url, ::testing::EndsWith("&cd=s3"));
    EXPECT_THAT(analyticsHits().back().url, ::testing::EndsWith("&cd=s" + std::to_string(count - 1)));
}

}  // namespace
}  // namespace game
