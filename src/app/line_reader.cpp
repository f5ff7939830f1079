#include "app/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace app {

bool LineReader::takeLine(std::string& line) {
    const std::size_t end = buffer_.find('\n');
    if (end == std::string::npos) {
        if (!ended_ || buffer_.empty()) return false;
        line = std::move(buffer_);
        buffer_.clear();
        return true;
    }
    line.assign(buffer_, 0, end);
    buffer_.erase(0, end + 1);
    return true;
}

LineReader::Status LineReader::next(std::string& line, int timeoutMs) {
    for (;;) {
        if (takeLine(line)) return Status::Line;
        if (ended_) return Status::End;
        // Only a descriptor that poll says is ready is read, so that read never blocks
        // (the descriptor keeps its blocking mode, which it shares with other processes).
        pollfd p{fd_, POLLIN, 0};
        const int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) return Status::Pending;
        if (ready == 0) return Status::Pending;
        char chunk[4096];
        const ssize_t n = ready < 0 ? -1 : read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) return Status::Pending;
        if (n <= 0) {
            ended_ = true;  // the end of the input, or input that cannot be read
            continue;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        // A piece of a line: whatever else is there is taken without waiting again.
        timeoutMs = 0;
    }
}

}  // namespace app
