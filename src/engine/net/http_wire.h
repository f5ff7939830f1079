#pragma once
// What HttpClient says and hears on the wire, apart from the sockets: the address it
// accepts, the request it sends, and the parser of the answer, fed the bytes as they
// arrive.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace engine::http {

// The parts of an address "http://host[:port][/path][?query]".
struct Url {
    std::string host;    // a name, an IPv4 literal, or an IPv6 literal without its brackets
    int port = 80;
    std::string authority;  // "host[:port]" as the Host header carries it (brackets kept)
    std::string target;     // "/path?query"; "/" when the address has no path
};

struct UrlParse {
    Url url;
    std::string error;  // why the address cannot be sent ("bad URL: ..."); empty when fine
    bool ok() const { return error.empty(); }
};

// Only plain HTTP; a fragment ("#...") is never sent. Refused: another scheme, user
// information ("user@"), an empty or malformed host, a port outside 1..65535, and any
// control character or space anywhere in the address.
UrlParse parseUrl(std::string_view address);

// A server given as "host[:port]" alone (a setting, an option): a host name, an IPv4
// address or a bracketed IPv6 address, with an optional port 1..65535 (80 without one).
// Anything more (a scheme, a path, a query, a fragment, user information, a space or a
// control character) is refused, so that the text cannot reshape the request it goes
// into; so is a malformed name.
struct HostParse {
    std::string host;  // as in Url
    int port = 80;
    std::string error;  // why the text is no host, in a few words; empty when fine
    bool ok() const { return error.empty(); }
};
HostParse parseHost(std::string_view text);

// The POST with an empty body: the request line, Host, Accept and Content-Length: 0.
std::string postRequest(const Url& url);

// Reads one answer to a request: the interim 1xx answers are passed over, then the
// status line, the headers (at most kMaxHeadBytes in all) and the body, delimited by
// Content-Length, by the chunked transfer coding, or by the end of the connection. At
// most `maxBodyBytes` of the body are kept: once a byte beyond them is known to exist
// the answer is done, marked cut. Bytes may be fed in pieces of any size.
class AnswerParser {
public:
    static constexpr size_t kMaxHeadBytes = 16 * 1024;

    enum class State { More, Done, Failed };

    explicit AnswerParser(size_t maxBodyBytes) : maxBody_(maxBodyBytes) {}

    // Takes the next bytes; what follows a finished answer is ignored.
    State feed(std::string_view bytes);
    // The connection ended: the end of a body that runs to it, else an answer cut short.
    State end();

    State state() const { return state_; }
    long status() const { return status_; }
    const std::string& body() const { return body_; }
    std::string takeBody() { return std::move(body_); }
    bool cut() const { return cut_; }
    // When Failed, why in a few words: "bad answer: ...", "closed without an answer".
    const std::string& error() const { return error_; }

private:
    enum class Step { StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, ToEnd };

    // Takes one line of the head or of the chunked coding, without its line ending.
    void line(std::string_view text);
    void statusLine(std::string_view text);
    void header(std::string_view text);
    void endOfHead();
    void chunkSize(std::string_view text);
    // Keeps body bytes up to the cap; true when all fitted.
    bool keep(std::string_view bytes);
    // Ends the answer, cut, when the body is full and `length_` more bytes are known to come.
    void cutIfFull();
    void fail(std::string why);
    void done() { state_ = State::Done; }
    static constexpr size_t kMaxChunkLine = 4096;  // a chunk size with its extensions

    const size_t maxBody_;
    State state_ = State::More;
    Step step_ = Step::StatusLine;
    std::string line_;        // the line being read
    size_t headBytes_ = 0;    // of the head so far, interim answers included
    size_t trailerBytes_ = 0;
    bool gotAnything_ = false;
    bool interim_ = false;    // reading the headers of a 1xx answer
    long status_ = 0;
    bool haveLength_ = false;
    bool chunked_ = false;        // Transfer-Encoding ends in "chunked"
    bool otherCoding_ = false;    // Transfer-Encoding ends in another coding: read to the end
    unsigned long long length_ = 0;  // Content-Length, then what is left of the body or chunk
    std::string body_;
    bool cut_ = false;
    std::string error_;
};

}  // namespace engine::http
