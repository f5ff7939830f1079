#include "engine/io/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/console.h"

namespace engine {

int FileSystemCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileSystemCalls::read(int fd, void* buf, size_t size) { return ::read(fd, buf, size); }
ssize_t FileSystemCalls::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int FileSystemCalls::fsync(int fd) { return ::fsync(fd); }
int FileSystemCalls::close(int fd) { return ::close(fd); }
int FileSystemCalls::link(const char* from, const char* to) { return ::link(from, to); }
int FileSystemCalls::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileSystemCalls::unlink(const char* path) { return ::unlink(path); }

namespace {

FileSystemCalls systemCalls;
FileSystemCalls* installed = nullptr;

FileSystemCalls& sys() { return installed ? *installed : systemCalls; }

constexpr int kWriteFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;

// Writes every byte, going on after short writes and interruptions. False with errno
// set when the system refuses.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = sys().write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {  // no progress and no reason: give up rather than spin
            errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

int syncFile(int fd) {
    int r;
    do r = sys().fsync(fd);
    while (r != 0 && errno == EINTR);
    return r;
}

// True when link() failed because the file system has no hard links (FAT, some
// network shares) rather than for a reason that a copy would run into as well.
bool linksUnsupported(int err) { return err == EPERM || err == EOPNOTSUPP || err == ENOTSUP || err == EMLINK; }

// The whole of `from` copied to `to` and flushed. False with errno set.
bool copyFlushed(const std::string& from, const std::string& to) {
    const int in = sys().open(from.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (in < 0) return false;
    const int out = sys().open(to.c_str(), kWriteFlags, 0666);
    if (out < 0) {
        const int err = errno;
        sys().close(in);
        errno = err;
        return false;
    }
    bool ok = true;
    char buf[16384];
    for (;;) {
        const ssize_t n = sys().read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!writeAll(out, std::string_view(buf, static_cast<size_t>(n)))) {
            ok = false;
            break;
        }
    }
    ok = ok && syncFile(out) == 0;
    int err = errno;
    sys().close(in);
    if (sys().close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    errno = err;
    return ok;
}

// Makes `backup` another name of the file at `path`, replacing an older backup. True
// when there was nothing to keep (a first save).
bool keepBackup(const std::string& path, const std::string& backup) {
    int r = sys().link(path.c_str(), backup.c_str());
    if (r != 0 && errno == EEXIST) {
        sys().unlink(backup.c_str());
        r = sys().link(path.c_str(), backup.c_str());
    }
    if (r == 0 || errno == ENOENT) return true;
    if (!linksUnsupported(errno)) return false;
    return copyFlushed(path, backup) || errno == ENOENT;
}

std::string folderOf(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

}  // namespace

std::string tempPathFor(const std::string& path) { return path + std::string(kTempFileSuffix); }
std::string backupPathFor(const std::string& path) { return path + std::string(kBackupFileSuffix); }

void setFileSystemCalls(FileSystemCalls* calls) { installed = calls; }

bool replaceFileAtomically(const std::string& path, std::string_view data) {
    const std::string temp = tempPathFor(path);
    const auto fail = [&](const char* step, int err) {
        sys().unlink(temp.c_str());
        core::print("WARNING: could not save " + path + ": " + step + " failed: " + std::strerror(err));
        return false;
    };

    const int fd = sys().open(temp.c_str(), kWriteFlags, 0666);
    if (fd < 0) return fail("creating the temporary file", errno);
    const char* failedStep = !writeAll(fd, data) ? "writing the temporary file"
                             : syncFile(fd) != 0 ? "flushing the temporary file"
                                                 : nullptr;
    if (failedStep) {
        const int err = errno;
        sys().close(fd);
        return fail(failedStep, err);
    }
    if (sys().close(fd) != 0) return fail("closing the temporary file", errno);

    if (!keepBackup(path, backupPathFor(path))) return fail("keeping the backup", errno);
    if (sys().rename(temp.c_str(), path.c_str()) != 0) return fail("renaming the temporary file", errno);

    // The rename is durable only once the folder's entries are on disk.
    const int dir = sys().open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    int err = 0;
    if (dir < 0) {
        err = errno;
    } else {
        if (syncFile(dir) != 0 && errno != EINVAL) err = errno;  // EINVAL: not supported here
        sys().close(dir);
    }
    if (err != 0) {
        core::print("WARNING: saved " + path + " but flushing its folder failed: " + std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace engine
