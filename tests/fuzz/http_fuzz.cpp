// The HTTP answer parser and the address reader. The first byte sets the body cap (in
// steps of 16 bytes), the second how the rest is cut into pieces; the rest is the answer
// (and, read as an address, the URL). An answer must be read the same whole, byte by
// byte and in uneven pieces, and keep to its cap; an accepted address must give a request
// of exactly four header lines that reads back as the same address; and a host accepted
// as a setting must leave the address it goes into with its own path and query.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/net/http_wire.h"
#include "fuzz_support.h"

namespace {

using engine::http::AnswerParser;

struct Read {
    AnswerParser::State state;
    long status;
    std::string body;
    bool cut;
    std::string error;
    bool operator==(const Read&) const = default;
};

Read readInPieces(std::string_view answer, size_t cap, uint8_t pattern) {
    AnswerParser p(cap);
    size_t at = 0;
    for (unsigned i = 0; at < answer.size(); ++i) {
        // 0: all at once; otherwise pieces of 1 to 8 bytes in a pattern set by the input.
        const size_t n = pattern == 0 ? answer.size() : 1 + ((pattern >> (i % 8)) & 7u);
        p.feed(answer.substr(at, n));
        at += n;
    }
    if (p.state() == AnswerParser::State::More) p.end();
    return {p.state(), p.status(), p.body(), p.cut(), p.error()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t cap = static_cast<size_t>(data[0]) * 16;
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

    const Read whole = readInPieces(rest, cap, 0);
    FUZZ_CHECK(whole.state != AnswerParser::State::More);
    FUZZ_CHECK(whole.body.size() <= cap);
    if (whole.state == AnswerParser::State::Done) {
        FUZZ_CHECK(whole.status >= 200 && whole.status <= 599 && whole.error.empty());
        if (whole.cut) FUZZ_CHECK(whole.body.size() == cap);
    } else {
        FUZZ_CHECK(whole.status == 0 && whole.body.empty() && !whole.cut && !whole.error.empty());
    }
    FUZZ_CHECK(readInPieces(rest, cap, 1) == whole);  // byte by byte
    FUZZ_CHECK(readInPieces(rest, cap, data[1] | 1u) == whole);

    const engine::http::UrlParse url = engine::http::parseUrl(rest);
    if (url.ok()) {
        const std::string request = engine::http::postRequest(url.url);
        // The request line, three headers and the empty line, and no other line break.
        FUZZ_CHECK(std::count(request.begin(), request.end(), '\n') == 5);
        FUZZ_CHECK(std::count(request.begin(), request.end(), '\r') == 5);
        FUZZ_CHECK(request.find_first_of(std::string_view("\0\n\r", 3)) == request.find("\r\n"));
        FUZZ_CHECK(url.url.port >= 1 && url.url.port <= 65535 && url.url.target[0] == '/');
        const engine::http::UrlParse again = engine::http::parseUrl("http://" + url.url.authority + url.url.target);
        FUZZ_CHECK(again.ok() && again.url.host == url.url.host && again.url.port == url.url.port &&
                   engine::http::postRequest(again.url) == request);
    } else {
        FUZZ_CHECK(url.error.starts_with("bad URL: "));
    }

    const engine::http::HostParse host = engine::http::parseHost(rest);
    if (host.ok()) {
        const engine::http::UrlParse hit = engine::http::parseUrl("http://" + std::string(rest) + "/collect?v=1#f");
        FUZZ_CHECK(hit.ok() && hit.url.host == host.host && hit.url.port == host.port &&
                   hit.url.target == "/collect?v=1");
    }
    return 0;
}
