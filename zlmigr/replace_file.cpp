#include "zlmigr/replace_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace zlmigr {

namespace {

using Outcome = ReplaceResult::Outcome;
using Bytes = std::vector<std::uint8_t>;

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
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// Writes all of `bytes` at `offset`; a write that makes no progress counts as
// a full disk. The result is errno or 0.
int writeAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int readAll(int fd, Bytes& bytes, std::size_t size) {
    bytes.assign(size, 0);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return 0;
}

// The names of the extended attributes that `list` (listxattr's form) gives;
// none where the file system keeps none.
template <class List>
std::vector<std::string> attributeNames(List list) {
    std::string names;
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size <= 0) return {};
        names.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = list(names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return {};
    }
    std::vector<std::string> out;
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = std::min(names.find('\0', at), names.size());
        out.push_back(names.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

bool copyAttribute(const std::string& from, int to, const std::string& name) {
    for (;;) {
        const ssize_t size = getxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return false;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = getxattr(from.c_str(), name.c_str(), value.data(), value.size());
        if (got >= 0)
            return fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) == 0;
        if (errno != ERANGE) return false;
    }
}

// Gives the new file the old one's owner, group, mode and extended
// attributes (and none it lacks); false when any of them cannot be given.
bool takeOverIdentity(int fd, const std::string& old, const struct stat& st) {
    if (fchown(fd, st.st_uid, st.st_gid) != 0) return false;
    if (fchmod(fd, st.st_mode & 07777) != 0) return false;
    const std::vector<std::string> names = attributeNames(
        [&](char* list, std::size_t size) { return listxattr(old.c_str(), list, size); });
    for (const std::string& name : names)
        if (!copyAttribute(old, fd, name)) return false;
    const std::vector<std::string> own =
        attributeNames([&](char* list, std::size_t size) { return flistxattr(fd, list, size); });
    for (const std::string& name : own)
        if (std::find(names.begin(), names.end(), name) == names.end() &&
            fremovexattr(fd, name.c_str()) != 0)
            return false;
    return true;
}

// The new bytes over the old ones in the same file. The space for the new
// length is taken first (reserved, then the part beyond the old end is
// written), so a full disk or a file-size limit stops the rewrite before an
// old byte is touched; should the overwrite itself fail, the old bytes go back.
int overwrite(int fd, const Bytes& old, std::span<const std::uint8_t> bytes) {
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        bytes.size() > limit.rlim_cur)
        return EFBIG;  // the limit holds for overwritten bytes too
    const std::size_t head = std::min(old.size(), bytes.size());
    if (bytes.size() > old.size()) {
        int error = writeAllAt(fd, bytes.subspan(head), static_cast<off_t>(head));
        if (error != 0) {
            if (ftruncate(fd, static_cast<off_t>(old.size())) != 0) {
                // The tail beyond the old end stays; the old bytes are whole.
            }
            return error;
        }
    }
    int error = writeAllAt(fd, bytes.first(head), 0);
    if (error == 0 && bytes.size() < old.size() &&
        ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        error = errno;
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (error != 0 && writeAllAt(fd, old, 0) == 0 &&
        ftruncate(fd, static_cast<off_t>(old.size())) == 0 && fsync(fd) == 0) {
        // The old contents are back.
    }
    return error;
}

// Rewrites the file itself: what is left when no new file can stand in for it.
ReplaceResult rewriteInPlace(const std::string& target, std::span<const std::uint8_t> bytes) {
    const int fd = open(target.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failure(Outcome::cannotOpen, errno);
    struct stat st;
    Bytes old;
    int error = fstat(fd, &st) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(st.st_mode)) error = EINVAL;
    if (error == 0) error = readAll(fd, old, static_cast<std::size_t>(st.st_size));
    if (error == 0) error = overwrite(fd, old, bytes);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return failure(Outcome::writeFailed, error);
    return {Outcome::replaced, 0};
}

// Fills the open temporary file and closes it; the result is errno or 0.
int fillAndClose(int fd, std::span<const std::uint8_t> bytes) {
    int error = writeAllAt(fd, bytes, 0);
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

ReplaceResult replaceFileContents(const char* path, std::span<const std::uint8_t> bytes) {
    const std::string target = resolvedPath(path);
    struct stat old;
    if (stat(target.c_str(), &old) != 0) return failure(Outcome::cannotOpen, errno);
    if (!S_ISREG(old.st_mode)) return failure(Outcome::cannotOpen, EINVAL);
    if (!isWritable(target)) return failure(Outcome::cannotOpen, errno);
    // Every name of the file is to show the new bytes.
    if (old.st_nlink > 1) return rewriteInPlace(target, bytes);

    std::string temp = directoryOf(target) + "/.zlmigr-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM)) return rewriteInPlace(target, bytes);
    if (fd < 0) return failure(Outcome::cannotOpen, errno);
    if (!takeOverIdentity(fd, target, old)) {
        close(fd);
        unlink(temp.c_str());
        return rewriteInPlace(target, bytes);
    }

    int error = fillAndClose(fd, bytes);
    if (error == 0 && std::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temp.c_str());
        return failure(Outcome::writeFailed, error);
    }
    return {Outcome::replaced, 0};
}

}  // namespace zlmigr
