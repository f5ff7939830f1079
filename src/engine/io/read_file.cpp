/*
 * Reads a whole file into memory under a size cap and words the outcome for a console line.
 * readRegularFile goes through open, fstat and a read loop on one descriptor, closing it on each
 * way out once it is open. The errno it keeps is what FileRead::why later spells out, and data is
 * handed over just with status ok.
 */
#include "engine/io/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/io/atomic_file.h"

namespace engine {

// Picks the largest unit that divides evenly: 4194304 gives "4 MiB", while 1536 stays "1536
// bytes".
std::string sizeText(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string FileRead::why(size_t cap) const {
    switch (status) {
        case ReadStatus::ok: return "read";
        case ReadStatus::missing: return "it does not exist";
        case ReadStatus::denied: return std::string("it cannot be opened: ") + std::strerror(error);
        case ReadStatus::notRegular: return "it is not a regular file";
        case ReadStatus::tooLarge: return "larger than " + sizeText(cap);
        case ReadStatus::failed: break;
    }
    return std::string("it cannot be read: ") + std::strerror(error);
}

FileRead readRegularFile(const std::string& path, size_t cap) {
    FileSystemCalls& calls = fileSystemCalls();
    // The status starts as failed, so the fstat and read errors below need to set just the errno.
    FileRead out;
    const int fd = calls.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) {
        out.error = errno;
        out.status = out.error == ENOENT || out.error == ENOTDIR ? ReadStatus::missing
                     : out.error == EACCES || out.error == EPERM ? ReadStatus::denied
                     : out.error == ENXIO || out.error == EISDIR ? ReadStatus::notRegular
                                                                  : ReadStatus::failed;
        return out;
    }
    struct stat st {};
    if (calls.fstat(fd, &st) != 0) {
        // Copied before close, which may overwrite errno.
        out.error = errno;
        calls.close(fd);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        calls.close(fd);
        out.status = ReadStatus::notRegular;
        return out;
    }
    // Refuses early on the reported size; the loop below still counts what really arrives.
    if (st.st_size > 0 && static_cast<uintmax_t>(st.st_size) > cap) {
        calls.close(fd);
        out.status = ReadStatus::tooLarge;
        return out;
    }
    // Read one byte past the cap, so a file that grew since fstat is still caught.
    std::string data;
    char buf[16384];
    for (;;) {
        // data.size() is at most cap here, so `want` is at least 1 and a read of 0 means end of
        // file. With a cap of 100 and 100 bytes held, `want` is 1: one more byte makes 101 and
        // tooLarge, none ends the loop.
        const size_t want = std::min(sizeof buf, cap + 1 - data.size());
        const ssize_t n = calls.read(fd, buf, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.error = errno;
            calls.close(fd);
            return out;
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
        if (data.size() > cap) {
            calls.close(fd);
            out.status = ReadStatus::tooLarge;
            return out;
        }
    }
    calls.close(fd);
    out.status = ReadStatus::ok;
    out.data = std::move(data);
    return out;
}

}  // namespace engine
