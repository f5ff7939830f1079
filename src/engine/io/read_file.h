#pragma once
// The one way the game reads a file it did not write in this run: progress, backup,
// legacy tables, the item overlay, the device identifier and the category list.
//
// readRegularFile opens the path without blocking (so a FIFO or a device at that name
// cannot stall start-up), checks on the open descriptor that it is a regular file (so
// a link to /dev/zero or a folder is refused rather than read without end), and reads
// at most `cap` bytes; a longer file is refused as too large. The calls go through
// FileSystemCalls (engine/io/atomic_file.h), so tests can make the open fail with a
// chosen error.
#include <cstddef>
#include <string>

namespace engine {

enum class ReadStatus {
    ok,
    missing,     // nothing at the path (or a dangling link)
    denied,      // there but not ours to read: permissions
    notRegular,  // a folder, FIFO, device or socket
    tooLarge,    // more than the cap
    failed,      // the open or a read failed for another reason (EIO, ...)
};

struct FileRead {
    ReadStatus status = ReadStatus::failed;
    std::string data;  // the whole file when status is ok, else empty
    int error = 0;     // errno of the failed call, when there was one

    bool ok() const { return status == ReadStatus::ok; }
    // A short reason for a console line: "it is not a regular file", "permission
    // denied", "larger than 4 MiB", ...
    std::string why(size_t cap) const;
};

// The default cap of Files::readFile: far above any file the game keeps or ships.
inline constexpr size_t kDefaultReadCap = 64u << 20;

FileRead readRegularFile(const std::string& path, size_t cap);

// "4 MiB", "512 KiB" or "100 bytes": a cap as a console line names it.
std::string sizeText(size_t bytes);

}  // namespace engine
