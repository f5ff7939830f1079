#pragma once
// Lines from a file descriptor (a script on standard input), taken as they arrive: the
// writer of a pipe may take its time between lines, and a caller that has frames to run
// meanwhile asks again after each.
#include <string>

namespace app {

class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}

    enum class Status {
        Line,     // `line` holds the next line, without its line feed
        Pending,  // no whole line has come within the time given
        End,      // the input has ended and every line has been given
    };
    // The next line. Waits up to `timeoutMs` for more input when no whole line has come
    // yet (-1: as long as it takes, 0: not at all). At the end of the input its last piece
    // is a line too when it has no line feed.
    Status next(std::string& line, int timeoutMs);

private:
    bool takeLine(std::string& line);

    int fd_;
    std::string buffer_;  // input read and not given yet
    bool ended_ = false;
};

}  // namespace app
