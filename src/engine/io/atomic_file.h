#pragma once
// Whole-file replacement that a crash, a kill or a full disk cannot leave half done.
//
// replaceFileAtomically(path, data):
//   1. writes `data` to "<path>.tmp" in the same folder (looping on short writes) and
//      flushes it to disk;
//   2. keeps the file now at `path`, if any, as "<path>.bak" (a hard link to it, or a
//      flushed copy where the file system has no hard links);
//   3. renames "<path>.tmp" over `path` and flushes the folder.
// At every moment `path` names either the whole previous content or the whole new one;
// it never goes missing once it exists. Any failed step leaves `path` as it was,
// removes the temporary file, writes one console line and gives false. (A failure of
// the final folder flush is reported too, though the new content is then already in
// place under the name.) A temporary file left by a process killed mid-write is
// simply overwritten by the next replacement.
//
// The writer owns "<path>.tmp" and "<path>.bak": whatever stands at either name that
// would block a save is cleared first. An empty folder at the temporary name is removed
// and anything else there that is not a regular file is unlinked (a folder with
// something in it is moved aside); a backup slot that is not a regular file is moved
// aside (moveAside). Each is reported in one console line.
//
// The folder of `path` must exist. The system calls go through FileSystemCalls, which
// tests replace to make a chosen step fail or write short.
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace engine {

inline constexpr std::string_view kTempFileSuffix = ".tmp";
inline constexpr std::string_view kBackupFileSuffix = ".bak";

std::string tempPathFor(const std::string& path);    // path + ".tmp"
std::string backupPathFor(const std::string& path);  // path + ".bak"

bool replaceFileAtomically(const std::string& path, std::string_view data);

// The POSIX calls the replacement makes, one virtual per call so that a test can
// override just the one it wants to fail. The defaults call the system.
class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t read(int fd, void* buf, size_t size);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int link(const char* from, const char* to);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
    virtual int rmdir(const char* path);
    virtual int fstat(int fd, struct stat* st);
    virtual int lstat(const char* path, struct stat* st);
};

// Routes replaceFileAtomically through `calls` until set back to nullptr (the system).
void setFileSystemCalls(FileSystemCalls* calls);
// The calls in use: the installed ones, else the system's.
FileSystemCalls& fileSystemCalls();

// Renames whatever is at `path` (a file, folder, FIFO, ...) to the first free
// "<path>.corrupt-<n>", never deleting it; that name, or empty when it could not be moved.
std::string moveAside(const std::string& path);

}  // namespace engine
