/*
 * Splits a textual address into the parts of a request, writes the request's bytes, and reads the
 * answer with an incremental state machine. Inside the parser, feed() cuts the head and chunk
 * lines out of the incoming bytes and passes them to line(), which calls the method for the
 * current step_; that method chooses the next step. Body bytes skip line() and go through keep().
 * length_ is shared: Content-Length fills it, each chunk size overwrites it, and feed() counts it
 * down. The caller must report the close of the connection through end(), because a body without a
 * stated length finishes only there or at the cap.
 */
#include "engine/net/http_wire.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

namespace engine::http {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The cast comes first because std::tolower is undefined for negative values other than EOF, which
// a plain char can hold for bytes from 0x80 up.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool sameLetters(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

std::string_view trimmed(std::string_view s) {
    // The result is a view into the caller's characters, so it lives no longer than they do. Once
    // one non-blank is found, the search from the back must succeed too.
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The characters of a header name (RFC 9110's token).
bool isTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// Letters, digits, '-', '.' and '_': what a host name is made of.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

// A whole number of decimal digits, without overflow.
bool parseDecimal(std::string_view s, unsigned long long& out) {
    if (s.empty()) return false;
    unsigned long long v = 0;
    for (char c : s) {
        if (!isDigit(c)) return false;
        const unsigned d = static_cast<unsigned>(c - '0');
        // True exactly when v * 10 + d would pass ULLONG_MAX. With 64 bits and v =
        // 1844674407370955161, a final 5 still fits, while a 6 gives the bound 1844674407370955160
        // and is refused.
        if (v > (ULLONG_MAX - d) / 10) return false;
        v = v * 10 + d;
    }
    // Written only on success, so a refused text leaves the caller's value as it was.
    out = v;
    return true;
}

bool isControlOrSpace(char c) {
    // Compared as unsigned, so that bytes from 0x80 up do not turn negative and count as control
    // characters.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
}

// Reads "host[:port]" into the host, port and authority of `url`; why it cannot, or
// nullptr. A bracketed host must be an IPv6 literal; any other is made of name characters.
const char* readAuthority(std::string_view authority, Url& url) {
    // Every check comes before the first write to url, so a refused authority leaves it with its
    // defaults, port 80 included.
    std::string_view host, port;
    bool hasPort = false;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return "unclosed IPv6 address";
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return "bad host";
            hasPort = true;
            port = after.substr(1);
        }
        in6_addr a6{};
        if (::inet_pton(AF_INET6, std::string(host).c_str(), &a6) != 1) return "bad IPv6 address";
    } else {
        // The host ends at the first colon, so a second one lands in the port text and fails there
        // as "bad port".
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            hasPort = true;
            port = authority.substr(colon + 1);
        }
        if (!std::all_of(host.begin(), host.end(), isNameChar)) return "bad host";
    }
    if (host.empty()) return "no host";
    if (hasPort) {
        unsigned long long n = 0;
        // An empty port fails as well, so "host:" is refused and does not fall back to 80.
        if (!parseDecimal(port, n) || n < 1 || n > 65535) return "bad port";
        url.port = static_cast<int>(n);
    }
    url.host = std::string(host);
    // Cuts the port and its colon off the end, which keeps the brackets that host has lost. The
    // port is then written back from its number: "[::1]:0080" gives shownHost "[::1]" and
    // authority "[::1]:80".
    const std::string_view shownHost = authority.substr(0, authority.size() - (hasPort ? port.size() + 1 : 0));
    url.authority = std::string(shownHost) + (hasPort ? ":" + std::to_string(url.port) : "");
    return nullptr;
}

// A host name as DNS has it: labels of letters, digits and inner hyphens, each 1 to 63
// characters, 253 in all, with one final dot allowed. A name whose last label is a
// number is an IPv4 address, and must be a whole one.
bool isHostName(std::string_view name) {
    // Only one dot is taken off: "a.." still ends in an empty label and is refused below, and "."
    // alone becomes empty.
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    if (name.empty() || name.size() > 253) return false;
    std::string_view last;
    for (std::string_view rest = name;;) {
        const size_t dot = rest.find('.');
        const std::string_view label = rest.substr(0, dot);
        const bool letterDigitHyphen = std::all_of(label.begin(), label.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
        });
        if (label.empty() || label.size() > 63 || !letterDigitHyphen || label.front() == '-' || label.back() == '-')
            return false;
        last = label;
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    if (!std::all_of(last.begin(), last.end(), isDigit)) return true;
    in_addr a4{};
    return ::inet_pton(AF_INET, std::string(name).c_str(), &a4) == 1;
}

}  // namespace

UrlParse parseUrl(std::string_view address) {
    UrlParse r;
    auto refuse = [&r](const char* why) {
        r.error = std::string("bad URL: ") + why;
        return r;
    };
    // Runs over the whole address before it is split, fragment included. postRequest() copies
    // target as it stands, so a line break let through here would end the request line early.
    if (std::any_of(address.begin(), address.end(), isControlOrSpace)) return refuse("control character or space");
    constexpr std::string_view scheme = "http://";
    if (address.size() < scheme.size() || !sameLetters(address.substr(0, scheme.size()), scheme)) {
        return refuse(address.find("://") == std::string_view::npos ? "not an http:// address"
                                                                     : "only http:// is spoken");
    }
    std::string_view rest = address.substr(scheme.size());
    rest = rest.substr(0, rest.find('#'));  // the fragment stays here
    const size_t authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view target = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    // Looks at the authority alone, so an '@' in the path or query is accepted.
    if (authority.find('@') != std::string_view::npos) return refuse("user information in the address");
    if (const char* why = readAuthority(authority, r.url)) return refuse(why);
    r.url.target = target.empty() || target[0] != '/' ? "/" + std::string(target) : std::string(target);
    return r;
}

HostParse parseHost(std::string_view text) {
    HostParse r;
    auto refuse = [&r](std::string why) {
        r.error = std::move(why);
        return r;
    };
    if (std::any_of(text.begin(), text.end(), isControlOrSpace)) return refuse("a space or control character");
    if (text.find("://") != std::string_view::npos) return refuse("a whole address; give the host alone");
    if (const size_t at = text.find_first_of("/?#@"); at != std::string_view::npos) {
        return refuse(std::string("'") + text[at] + "' is no part of a host");
    }
    const bool bracketed = !text.empty() && text[0] == '[';
    // Caught before readAuthority(), which would cut "::1" at its first colon and answer with a
    // less helpful "bad port".
    if (!bracketed && std::count(text.begin(), text.end(), ':') > 1) return refuse("an IPv6 address goes in brackets");
    Url url;
    if (const char* why = readAuthority(text, url)) return refuse(why);
    // Stricter than parseUrl(): readAuthority() admits underscores and empty labels, so "my_host"
    // is accepted within an address but refused here.
    if (!bracketed && !isHostName(url.host)) return refuse("not a host name or an IPv4 address");
    r.host = std::move(url.host);
    r.port = url.port;
    return r;
}

std::string postRequest(const Url& url) {
    // Both parts go in unescaped, so url should come from a successful parseUrl().
    return "POST " + url.target + " HTTP/1.1\r\nHost: " + url.authority +
           "\r\nAccept: */*\r\nContent-Length: 0\r\n\r\n";
}

AnswerParser::State AnswerParser::feed(std::string_view bytes) {
    if (!bytes.empty()) gotAnything_ = true;
    while (state_ == State::More && !bytes.empty()) {
        switch (step_) {
            case Step::Body:
            case Step::ChunkData: {
                const size_t n = static_cast<size_t>(std::min<unsigned long long>(bytes.size(), length_));
                const bool fitted = keep(bytes.substr(0, n));
                bytes.remove_prefix(n);
                length_ -= n;
                // With a cap of 4 and a Content-Length of 10, the piece "abcdef" stores "abcd" and
                // ends here as cut. The piece "abcd" fits exactly, leaves length_ at 6, and
                // cutIfFull() below ends the answer without waiting for more bytes.
                if (!fitted) {
                    cut_ = true;
                    done();
                } else if (length_ > 0) {
                    cutIfFull();
                } else if (step_ == Step::Body) {
                    done();
                } else {
                    step_ = Step::ChunkEnd;
                }
                break;
            }
            case Step::ToEnd:
                // A body that exactly fills the cap does not end here, as nothing yet shows that
                // more follows: either another byte marks it cut or end() completes it whole.
                if (!keep(bytes)) {
                    cut_ = true;
                    done();
                }
                bytes = {};
                break;
            default: {
                const size_t newline = bytes.find('\n');
                const std::string_view piece = bytes.substr(0, newline);
                const bool chunkLine = step_ == Step::ChunkSize || step_ == Step::ChunkEnd;
                size_t& count = step_ == Step::Trailers ? trailerBytes_ : headBytes_;
                // Counted piece by piece, line ending included, so a line that never ends still
                // reaches the limit. headBytes_ is not reset between answers, which also bounds a
                // run of 1xx answers.
                if (!chunkLine) count += piece.size() + (newline == std::string_view::npos ? 0 : 1);
                if (chunkLine ? line_.size() + piece.size() > kMaxChunkLine : count > kMaxHeadBytes) {
                    fail(chunkLine ? "bad answer: chunk size line too long" : "bad answer: header block too large");
                    break;
                }
                line_.append(piece);
                if (newline == std::string_view::npos) {
                    bytes = {};
                    break;
                }
                bytes.remove_prefix(newline + 1);
                // The '\r' is removed only once the line is complete, since it may have arrived in
                // an earlier piece than its '\n'. A bare '\n' is accepted as a line ending too.
                if (!line_.empty() && line_.back() == '\r') line_.pop_back();
                const std::string text = std::move(line_);
                // A moved-from string has an unspecified value, so it is cleared before the next
                // line is appended to it.
                line_.clear();
                line(text);
                break;
            }
        }
    }
    return state_;
}

AnswerParser::State AnswerParser::end() {
    if (state_ != State::More) return state_;
    // Only a body without a stated length may end this way; a Content-Length or chunked body that
    // stops early fails, and fail() discards the part already read.
    if (step_ == Step::ToEnd) {
        done();
    } else {
        fail(gotAnything_ ? "closed before the answer ended" : "closed without an answer");
    }
    return state_;
}

void AnswerParser::line(std::string_view text) {
    switch (step_) {
        case Step::StatusLine: statusLine(text); break;
        case Step::Headers:
            if (text.empty()) {
                endOfHead();
            } else {
                header(text);
            }
            break;
        case Step::ChunkSize: chunkSize(text); break;
        case Step::ChunkEnd:
            // The line ending after a chunk's data reads as an empty line; any text before it
            // means the data ran past the announced size.
            if (!text.empty()) {
                fail("bad answer: chunk longer than its size");
            } else {
                step_ = Step::ChunkSize;
            }
            break;
        case Step::Trailers:
            if (text.empty()) done();  // the trailer fields themselves are not used
            break;
        default: break;
    }
}

void AnswerParser::statusLine(std::string_view text) {
    // "HTTP/1.x NNN reason", the reason possibly empty.
    constexpr std::string_view version = "HTTP/1.";
    // "HTTP/1.1 200" is the shortest form, 12 characters: the minor version at index 7, the code
    // at 9 to 11. The length test comes first because the later ones index into the text.
    const bool wellFormed = text.size() >= 12 && text.substr(0, version.size()) == version && isDigit(text[7]) &&
                            text[8] == ' ' && text[9] >= '1' && text[9] <= '5' && isDigit(text[10]) &&
                            isDigit(text[11]) && (text.size() == 12 || text[12] == ' ');
    if (!wellFormed) {
        fail("bad answer: no status line");
        return;
    }
    const long code = (text[9] - '0') * 100 + (text[10] - '0') * 10 + (text[11] - '0');
    if (code == 101) {
        fail("bad answer: switching protocols");  // never asked for
        return;
    }
    interim_ = code < 200;
    // status_ stays 0 through interim answers, so it holds the final answer's code or nothing.
    if (!interim_) status_ = code;
    step_ = Step::Headers;
}

void AnswerParser::header(std::string_view text) {
    // text[0] exists because line() sends an empty line to endOfHead() instead.
    if (text[0] == ' ' || text[0] == '\t') {
        fail("bad answer: folded header line");
        return;
    }
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        !std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), isTokenChar)) {
        fail("bad answer: bad header line");
        return;
    }
    // Interim headers are checked for form but not used, else a length given in a 1xx answer would
    // carry over into the final one.
    if (interim_) return;
    const std::string_view name = text.substr(0, colon);
    std::string_view value = text.substr(colon + 1);
    if (sameLetters(name, "Content-Length")) {
        // A list of equal values ("5, 5") is one length; unequal ones are no length at all.
        while (true) {
            const size_t comma = value.find(',');
            unsigned long long n = 0;
            // haveLength_ outlasts this call, so a repeated Content-Length header must agree with
            // the first just as the members of a list must. An empty member, as in "5,", fails in
            // parseDecimal().
            if (!parseDecimal(trimmed(value.substr(0, comma)), n) || (haveLength_ && n != length_)) {
                fail("bad answer: bad Content-Length");
                return;
            }
            haveLength_ = true;
            length_ = n;
            if (comma == std::string_view::npos) break;
            value.remove_prefix(comma + 1);
        }
    } else if (sameLetters(name, "Transfer-Encoding")) {
        // Only the last coding decides how the body ends.
        const size_t comma = value.rfind(',');
        const std::string_view last = trimmed(comma == std::string_view::npos ? value : value.substr(comma + 1));
        if (last.empty()) return;
        // Both flags are set together, so a later Transfer-Encoding line replaces what an earlier
        // one decided.
        chunked_ = sameLetters(last, "chunked");
        otherCoding_ = !chunked_;
    }
}

void AnswerParser::endOfHead() {
    if (interim_) {
        interim_ = false;
        step_ = Step::StatusLine;
        return;
    }
    if (status_ == 204 || status_ == 304) {
        // Tested before the framing headers, so a Content-Length on such an answer does not leave
        // the parser waiting for bytes.
        done();  // never a body
    } else if (chunked_) {
        // Chunked wins over Content-Length when both are given; chunkSize() then overwrites
        // length_.
        step_ = Step::ChunkSize;
    } else if (otherCoding_ || !haveLength_) {
        step_ = Step::ToEnd;
    } else if (length_ == 0) {
        done();
    } else {
        step_ = Step::Body;
        // Matters when the cap is 0: a body is known to follow, so the answer ends as cut right
        // away.
        cutIfFull();
    }
}

void AnswerParser::chunkSize(std::string_view text) {
    unsigned long long size = 0;
    size_t i = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Tested before another digit is added: above this bound, multiplying by 16 would push
        // bits out of the top. Leading zeros do not count against it.
        if (size > (ULLONG_MAX >> 4)) {
            fail("bad answer: chunk too large");
            return;
        }
        const char c = lower(text[i]);
        // For "1a" this gives 1, then 1 * 16 + 10 = 26.
        size = size * 16 + static_cast<unsigned>(isDigit(c) ? c - '0' : c - 'a' + 10);
    }
    // Extensions (";name=value") are allowed after the size and ignored.
    const std::string_view after = trimmed(text.substr(i));
    if (i == 0 || (!after.empty() && after[0] != ';')) {
        fail("bad answer: bad chunk size");
        return;
    }
    // The zero chunk carries no data; the answer is done only at the empty line after any
    // trailers.
    if (size == 0) {
        step_ = Step::Trailers;
        return;
    }
    length_ = size;
    step_ = Step::ChunkData;
    // An earlier chunk may have filled the body exactly; this new non-zero size is the first proof
    // that more was to come.
    cutIfFull();
}

bool AnswerParser::keep(std::string_view bytes) {
    // Cannot wrap below zero, because this is the only place that appends to body_ and it stops at
    // maxBody_.
    const size_t room = maxBody_ - body_.size();
    body_.append(bytes.substr(0, std::min(room, bytes.size())));
    return bytes.size() <= room;
}

void AnswerParser::cutIfFull() {
    if (length_ > 0 && body_.size() >= maxBody_) {
        cut_ = true;
        done();
    }
}

void AnswerParser::fail(std::string why) {
    state_ = State::Failed;
    error_ = std::move(why);
    // Status, body and cut mark are reset so that a failed answer shows nothing of what had been
    // read before the error.
    status_ = 0;
    body_.clear();
    cut_ = false;
}

}  // namespace engine::http
