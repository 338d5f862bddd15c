#include "zlmigr/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zlmigr {

namespace {

using Outcome = ReplaceResult::Outcome;

ReplaceResult failure(Outcome outcome, int error) {
    return {outcome, error};
}

// The file that is really replaced: the target of a symbolic link, else the
// path itself.
std::string resolvedPath(const char* path) {
    char resolved[PATH_MAX];
    if (realpath(path, resolved) != nullptr) return resolved;
    return path;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool isWritable(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// Writes all of `bytes`; a write that makes no progress counts as a full disk.
int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Fills the open temporary file and closes it; the result is errno or 0.
int fillAndClose(int fd, const struct stat& old, std::span<const std::uint8_t> bytes) {
    int error = 0;
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only a privileged user may give a file away; the mode still holds.
    }
    if (fchmod(fd, old.st_mode & 07777) != 0) error = errno;
    if (error == 0) error = writeAll(fd, bytes);
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Truncates the file and writes the bytes over it: what is left when no new
// file can be made beside it, as the file itself still takes writing.
ReplaceResult rewriteInPlace(const std::string& target, std::span<const std::uint8_t> bytes) {
    const int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failure(Outcome::cannotOpen, errno);
    int error = writeAll(fd, bytes);
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return failure(Outcome::writeFailed, error);
    return {Outcome::replaced, 0};
}

}  // namespace

ReplaceResult replaceFileContents(const char* path, std::span<const std::uint8_t> bytes) {
    const std::string target = resolvedPath(path);
    struct stat old;
    if (stat(target.c_str(), &old) != 0) return failure(Outcome::cannotOpen, errno);
    if (!isWritable(target)) return failure(Outcome::cannotOpen, errno);

    std::string temp = directoryOf(target) + "/.zlmigr-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM)) return rewriteInPlace(target, bytes);
    if (fd < 0) return failure(Outcome::cannotOpen, errno);

    int error = fillAndClose(fd, old, bytes);
    if (error == 0 && std::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temp.c_str());
        return failure(Outcome::writeFailed, error);
    }
    return {Outcome::replaced, 0};
}

}  // namespace zlmigr
