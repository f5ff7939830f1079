#include "engine/net/http_wire.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace engine::http {
namespace {

using ::testing::HasSubstr;
using State = AnswerParser::State;

struct Parsed {
    State beforeEnd;  // after the last byte, before the connection ends
    State state;      // once it has ended
    long status;
    std::string body;
    bool cut;
    std::string error;
};

// Feeds `bytes` in pieces of `piece` bytes (0: all at once), then ends the connection
// unless the answer was already over.
Parsed parse(const std::string& bytes, size_t cap, size_t piece) {
    AnswerParser p(cap);
    const size_t step = piece ? piece : bytes.size() + 1;
    for (size_t at = 0; at < bytes.size(); at += step) p.feed(std::string_view(bytes).substr(at, step));
    const State before = p.state();
    if (before == State::More) p.end();
    return {before, p.state(), p.status(), p.body(), p.cut(), p.error()};
}

const std::string kOk = "HTTP/1.1 200 OK\r\n";
const std::string kChunked = kOk + "Transfer-Encoding: chunked\r\n\r\n";

TEST(NetHttpWire, AnswersAreReadTheSameWhetherFedWholeOrByteByByte) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t cap;
        State beforeEnd;
        long status;
        std::string body;
        bool cut;
    };
    const Case cases[] = {
        {"by length", kOk + "Content-Length: 5\r\n\r\nhello", 100, State::Done, 200, "hello", false},
        {"by length, bytes after it ignored", kOk + "content-length:  5 \r\n\r\nhelloHTTP/1.1", 100, State::Done,
         200, "hello", false},
        {"equal lengths listed", kOk + "Content-Length: 3, 3\r\n\r\nabc", 100, State::Done, 200, "abc", false},
        {"chunked, extensions and trailers",
         kChunked + "5;name=value\r\nhello\r\n6 ; x\r\n world\r\nA\r\n0123456789\r\n0\r\nExpires: never\r\n\r\n", 100,
         State::Done, 200, "hello world0123456789", false},
        {"chunked wins over a length", kOk + "Content-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
         100, State::Done, 200, "ok", false},
        {"to the end of the connection", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nuntil the end", 100, State::More, 200,
         "until the end", false},
        {"another coding runs to the end", kOk + "Transfer-Encoding: gzip\r\nContent-Length: 1\r\n\r\nabc", 100,
         State::More, 200, "abc", false},
        {"100 Continue, then the answer",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + kOk +
             "Content-Length: 2\r\n\r\nok",
         100, State::Done, 200, "ok", false},
        {"no body for 204 whatever it says", "HTTP/1.1 204 No Content\r\nContent-Length: 7\r\n\r\n", 100, State::Done,
         204, "", false},
        {"a redirect is an answer", "HTTP/1.1 302\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n", 100, State::Done, 302,
         "", false},
        {"bare line feeds", "HTTP/1.1 404 Not Found\nContent-Length: 2\n\nno", 100, State::Done, 404, "no", false},
        // The cap: a byte beyond it, once known to exist, ends the answer cut.
        {"length at the cap", kOk + "Content-Length: 4\r\n\r\nabcd", 4, State::Done, 200, "abcd", false},
        {"length beyond the cap", kOk + "Content-Length: 10\r\n\r\nabcd", 4, State::Done, 200, "abcd", true},
        {"nothing kept", kOk + "Content-Length: 10\r\n\r\n", 0, State::Done, 200, "", true},
        {"chunks at the cap", kChunked + "2\r\nab\r\n2\r\ncd\r\n0\r\n\r\n", 4, State::Done, 200, "abcd", false},
        {"chunks beyond the cap", kChunked + "3\r\nabc\r\n3\r\ndef\r\n", 4, State::Done, 200, "abcd", true},
        {"a chunk after a full body", kChunked + "4\r\nabcd\r\n1\r\n", 4, State::Done, 200, "abcd", true},
        {"to the end beyond the cap", "HTTP/1.1 200 OK\r\n\r\nabcdef", 4, State::Done, 200, "abcd", true},
    };
    for (const Case& c : cases) {
        for (size_t piece : {0, 1, 3}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            const Parsed p = parse(c.bytes, c.cap, piece);
            EXPECT_EQ(p.beforeEnd, c.beforeEnd);
            ASSERT_EQ(p.state, State::Done) << p.error;
            EXPECT_EQ(p.status, c.status);
            EXPECT_EQ(p.body, c.body);
            EXPECT_EQ(p.cut, c.cut);
        }
    }
}

TEST(NetHttpWire, AMalformedOrUnfinishedAnswerIsAnErrorWithItsReason) {
    const std::string longHeader = kOk + "X-Filler: " + std::string(AnswerParser::kMaxHeadBytes, 'a') + "\r\n\r\n";
    std::string endlessInterim;
    while (endlessInterim.size() <= AnswerParser::kMaxHeadBytes) endlessInterim += "HTTP/1.1 100 Continue\r\n\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        State beforeEnd;
        std::string reason;
    };
    const Case cases[] = {
        {"no status line", "hello\r\n\r\n", State::Failed, "bad answer"},
        {"another version", "HTTP/2 200 OK\r\n\r\n", State::Failed, "bad answer"},
        {"a short status", "HTTP/1.1 20 OK\r\n\r\n", State::Failed, "bad answer"},
        {"a status out of range", "HTTP/1.1 700 Odd\r\n\r\n", State::Failed, "bad answer"},
        {"no space after the status", "HTTP/1.1 200OK\r\n\r\n", State::Failed, "bad answer"},
        {"a protocol switch", "HTTP/1.1 101 Switching\r\n\r\n", State::Failed, "bad answer"},
        {"a header without a colon", kOk + "Content-Length 5\r\n\r\n", State::Failed, "bad answer"},
        {"a space before the colon", kOk + "Content-Length : 5\r\n\r\n", State::Failed, "bad answer"},
        {"a folded header", kOk + "X: a\r\n b\r\n\r\n", State::Failed, "bad answer"},
        {"a length that is no number", kOk + "Content-Length: 5a\r\n\r\n", State::Failed, "bad answer"},
        {"a negative length", kOk + "Content-Length: -1\r\n\r\n", State::Failed, "bad answer"},
        {"two lengths", kOk + "Content-Length: 5\r\nContent-Length: 6\r\n\r\n", State::Failed, "bad answer"},
        {"a length past 64 bits", kOk + "Content-Length: 99999999999999999999\r\n\r\n", State::Failed,
         "bad answer"},
        {"a chunk size that is no number", kChunked + "zz\r\n", State::Failed, "bad answer"},
        {"an empty chunk size", kChunked + "\r\n", State::Failed, "bad answer"},
        {"a chunk size past 64 bits", kChunked + "1FFFFFFFFFFFFFFFF\r\n", State::Failed, "bad answer"},
        {"a chunk longer than its size", kChunked + "2\r\nabc\r\n0\r\n\r\n", State::Failed, "bad answer"},
        {"an endless chunk size line", kChunked + "1;" + std::string(5000, 'x'), State::Failed, "bad answer"},
        {"a huge header block", longHeader, State::Failed, "header block too large"},
        {"endless interim answers", endlessInterim, State::Failed, "header block too large"},
        {"closed in the head", kOk + "Content-Len", State::More, "closed before the answer ended"},
        {"closed in the body", kOk + "Content-Length: 10\r\n\r\nabc", State::More, "closed before the answer ended"},
        {"closed in a chunk", kChunked + "5\r\nab", State::More, "closed before the answer ended"},
        {"closed before the last chunk", kChunked + "2\r\nab\r\n", State::More, "closed before the answer ended"},
        {"closed at once", "", State::More, "closed without an answer"},
    };
    for (const Case& c : cases) {
        for (size_t piece : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            const Parsed p = parse(c.bytes, 1000, piece);
            EXPECT_EQ(p.beforeEnd, c.beforeEnd);
            EXPECT_EQ(p.state, State::Failed);
            EXPECT_THAT(p.error, HasSubstr(c.reason));
            EXPECT_EQ(p.status, 0);
            EXPECT_EQ(p.body, "");
        }
    }
}

TEST(NetHttpWire, AnAcceptedAddressGivesTheEmptyPostWithItsHost) {
    struct Case {
        const char* url;
        std::string host;
        int port;
        std::string request;
    };
    const auto post = [](const std::string& target, const std::string& host) {
        return "POST " + target + " HTTP/1.1\r\nHost: " + host + "\r\nAccept: */*\r\nContent-Length: 0\r\n\r\n";
    };
    const Case cases[] = {
        {"http://collector.test/collect?v=1&cd=Home", "collector.test", 80,
         post("/collect?v=1&cd=Home", "collector.test")},
        {"http://127.0.0.1:8080", "127.0.0.1", 8080, post("/", "127.0.0.1:8080")},
        {"http://[::1]:9/a/b", "::1", 9, post("/a/b", "[::1]:9")},
        {"HTTP://Host_1.test?q=1", "Host_1.test", 80, post("/?q=1", "Host_1.test")},
        {"http://h.test:80/p#top", "h.test", 80, post("/p", "h.test:80")},
        {"http://h.test:00081/", "h.test", 81, post("/", "h.test:81")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const UrlParse r = parseUrl(c.url);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.url.host, c.host);
        EXPECT_EQ(r.url.port, c.port);
        EXPECT_EQ(postRequest(r.url), c.request);
    }
}

TEST(NetHttpWire, AnAddressThatCannotBeSentIsRefusedWithItsReason) {
    const struct {
        std::string url, reason;
    } cases[] = {
        {"https://collector.test/collect", "only http://"},
        {"ftp://collector.test/", "only http://"},
        {"collector.test/collect", "not an http:// address"},
        {"http://", "no host"},
        {"http:///collect", "no host"},
        {"http://:80/", "no host"},
        {"http://h.test:0/", "bad port"},
        {"http://h.test:65536/", "bad port"},
        {"http://h.test:8a/", "bad port"},
        {"http://h.test:/", "bad port"},
        {"http://h.test:-1/", "bad port"},
        {"http://user:secret@h.test/", "user information"},
        {"http://h$t.test/", "bad host"},
        {"http://[::1/", "unclosed"},
        {"http://[::1]x/", "bad host"},
        {"http://[no.v6]/", "bad IPv6"},
        {"http://h.test/a b", "control character or space"},
        {"http://h.test/a\r\nX-Injected: 1", "control character or space"},
        {std::string("http://h.test/\0", 15), "control character or space"},
        {"http://h.test/\x7f", "control character or space"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const UrlParse r = parseUrl(c.url);
        EXPECT_FALSE(r.ok());
        EXPECT_THAT(r.error, HasSubstr("bad URL: " + c.reason));
    }
}

TEST(NetHttpWire, AHostSettingIsAHostAndAPortAndNothingMore) {
    const struct {
        std::string text, host;
        int port;
    } accepted[] = {
        {"collector.test", "collector.test", 80},
        {"localhost:8080", "localhost", 8080},
        {"127.0.0.1:65535", "127.0.0.1", 65535},
        {"[::1]:1", "::1", 1},
        {"[2001:db8::7]", "2001:db8::7", 80},
        {"a-b.c3.example.", "a-b.c3.example.", 80},
        {"4chan.example", "4chan.example", 80},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.text);
        const HostParse r = parseHost(c.text);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.host, c.host);
        EXPECT_EQ(r.port, c.port);
    }
    // What would reshape the request, or is no host at all.
    const struct {
        std::string text, reason;
    } refused[] = {
        {"127.0.0.1:8080#x", "'#' is no part of a host"},
        {"h.test/admin", "'/' is no part of a host"},
        {"h.test/%0d%0aX-Injected:%201", "'/' is no part of a host"},
        {"h.test%0d%0a", "bad host"},
        {"h.test?v=2", "'?' is no part of a host"},
        {"user@h.test", "'@' is no part of a host"},
        {"https://h.test", "a whole address"},
        {"http://h.test:80", "a whole address"},
        {"h.test\r\nX: 1", "a space or control character"},
        {"h test", "a space or control character"},
        {"", "no host"},
        {":8080", "no host"},
        {"h.test:0", "bad port"},
        {"h.test:65536", "bad port"},
        {"h.test:", "bad port"},
        {"h.test:+80", "bad port"},
        {"::1", "an IPv6 address goes in brackets"},
        {"[::1", "unclosed IPv6 address"},
        {"[h.test]", "bad IPv6 address"},
        {"-h.test", "not a host name"},
        {"h..test", "not a host name"},
        {"h_1.test", "not a host name"},
        {"h" + std::string(64, 'x') + ".test", "not a host name"},
        {std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(63, 'd'),
         "not a host name"},  // 255 characters
        {"127.1", "not a host name or an IPv4 address"},
        {"256.0.0.1", "not a host name or an IPv4 address"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        const HostParse r = parseHost(c.text);
        EXPECT_FALSE(r.ok());
        EXPECT_THAT(r.error, HasSubstr(c.reason));
    }
}

}  // namespace
}  // namespace engine::http
