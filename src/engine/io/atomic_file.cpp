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
int FileSystemCalls::rmdir(const char* path) { return ::rmdir(path); }
int FileSystemCalls::fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int FileSystemCalls::lstat(const char* path, struct stat* st) { return ::lstat(path, st); }

namespace {

FileSystemCalls systemCalls;
FileSystemCalls* installed = nullptr;

FileSystemCalls& sys() { return installed ? *installed : systemCalls; }

// O_NONBLOCK: a FIFO that appeared at the name fails the open instead of waiting for a reader.
constexpr int kWriteFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

// The type bits of what stands at `path` (not following a link); 0 when nothing does.
mode_t typeAt(const std::string& path) {
    struct stat st {};
    return sys().lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Makes room for the temporary file: a stale regular file is simply truncated by the
// open, anything else at the name is cleared. False with errno set when it stays.
bool clearTemp(const std::string& temp) {
    const mode_t type = typeAt(temp);
    if (type == 0 || type == S_IFREG) return true;
    if (type == S_IFDIR) {
        if (sys().rmdir(temp.c_str()) == 0) {
            core::print("WARNING: removed an empty folder at " + temp + ", the save's temporary name");
            return true;
        }
        const std::string aside = moveAside(temp);
        if (aside.empty()) return false;
        core::print("WARNING: a folder stood at " + temp + ", the save's temporary name; moved it to " + aside);
        return true;
    }
    if (sys().unlink(temp.c_str()) != 0) return false;
    core::print("WARNING: removed a link or special file at " + temp + ", the save's temporary name");
    return true;
}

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
    const mode_t type = typeAt(backup);
    if (type != 0 && type != S_IFREG) {  // a folder or FIFO there would refuse every link
        const std::string aside = moveAside(backup);
        if (aside.empty()) return false;
        core::print("WARNING: the backup slot " + backup + " was not a regular file; moved it to " + aside);
    }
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

FileSystemCalls& fileSystemCalls() { return sys(); }

std::string moveAside(const std::string& path) {
    struct stat st {};
    for (int n = 1; n < 100000; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        if (sys().lstat(aside.c_str(), &st) == 0) continue;
        return sys().rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
    }
    return {};
}

bool replaceFileAtomically(const std::string& path, std::string_view data) {
    const std::string temp = tempPathFor(path);
    const auto fail = [&](const char* step, int err) {
        sys().unlink(temp.c_str());
        core::print("WARNING: could not save " + path + ": " + step + " failed: " + std::strerror(err));
        return false;
    };

    if (!clearTemp(temp)) return fail("clearing the temporary name", errno);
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
