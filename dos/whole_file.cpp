#include "dos/whole_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "dos/critical.h"
#include "dos/dir_cache.h"
#include "dos/dos_names.h"
#include "dos/faults.h"
#include "dos/find.h"
#include "dos/host_attributes.h"
#include "dos/host_paths.h"

namespace dos {

namespace {

using Bytes = std::span<const std::uint8_t>;

int failWith(int error) {
    errno = error;
    return -1;
}

struct Target {
    int drive = -1;
    std::string listed;     // host directory of the DOS path, as listings see it
    std::string real;       // the host file written: a symbolic link followed
    std::string directory;  // the directory that holds `real`
    bool exists = false;
    struct stat st {};
    std::uint8_t attributes = 0;
};

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int findTarget(const char* path, ExistingFile existing, Target& target) {
    Resolved where;
    if (resolveDosPath(path, where) != 0) return -1;
    if (where.isRoot()) return failWith(EACCES);
    if (!where.exists && !isCreatableName(where.dosName)) return failWith(EINVAL);
    target.drive = where.drive;
    target.listed = where.directory;
    target.exists = where.exists;
    target.real = where.host();
    if (where.exists) {
        if (existing == ExistingFile::Refuse) return failWith(EEXIST);
        char resolved[PATH_MAX];
        if (realpath(target.real.c_str(), resolved) != nullptr) target.real = resolved;
        if (faultHit(HostCall::Stat) || stat(target.real.c_str(), &target.st) != 0) return -1;
        // Directories and special files are never written.
        if (!S_ISREG(target.st.st_mode)) return failWith(EACCES);
        target.attributes = attributesOf(target.real, target.st);
        if (target.attributes & attrReadOnly) return failWith(EACCES);
    }
    target.directory = directoryOf(target.real);
    return 0;
}

// Writes all the bytes at `offset`, retrying short writes; a write that makes
// no progress counts as a full disk. 0, or errno.
int writeAllAt(int fd, Bytes bytes, off_t offset, int drive) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = faultHit(HostCall::Write) ? -1
                                              : pwrite(fd, bytes.data() + done, bytes.size() - done,
                                                       offset + static_cast<off_t>(done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) return ENOSPC;
        if (errno == EINTR) continue;
        if (!retryDeviceError(drive, true)) return errno;
    }
    return 0;
}

int flushAndClose(int fd, int error) {
    if (error == 0 && (faultHit(HostCall::Write) || fsync(fd) != 0)) error = errno;
    if ((faultHit(HostCall::Close) || ::close(fd) != 0) && error == 0) error = errno;
    return error;
}

// The names of the extended attributes that `list` (listxattr's form) gives.
template <class List>
std::vector<std::string> attributeNames(List list) {
    std::string names;
    for (;;) {
        ssize_t size = list(nullptr, 0);
        if (size <= 0) return {};
        names.assign(static_cast<std::size_t>(size), '\0');
        ssize_t got = list(names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return {};
    }
    std::vector<std::string> out;
    for (std::size_t at = 0; at < names.size();) {
        std::size_t end = std::min(names.find('\0', at), names.size());
        out.push_back(names.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

bool copyAttribute(const std::string& from, int to, const std::string& name) {
    for (;;) {
        ssize_t size = getxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return false;
        std::string value(static_cast<std::size_t>(size), '\0');
        ssize_t got = getxattr(from.c_str(), name.c_str(), value.data(), value.size());
        if (got >= 0)
            return fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) == 0;
        if (errno != ERANGE) return false;
    }
}

// The new file becomes the old one in all but its bytes: owner, group, mode
// and extended attributes (and none it lacks). False when one cannot be had.
bool takeOverIdentity(int fd, const Target& target) {
    if (fchown(fd, target.st.st_uid, target.st.st_gid) != 0) return false;
    if (fchmod(fd, target.st.st_mode & 07777) != 0) return false;
    std::vector<std::string> names = attributeNames(
        [&](char* list, std::size_t size) { return listxattr(target.real.c_str(), list, size); });
    for (const std::string& name : names)
        if (!copyAttribute(target.real, fd, name)) return false;
    for (const std::string& name :
         attributeNames([&](char*list, std::size_t size) { return flistxattr(fd, list, size); }))
        if (std::find(names.begin(), names.end(), name) == names.end() &&
            fremovexattr(fd, name.c_str()) != 0)
            return false;
    return true;
}

// A file of its own beside the target, named ".zl" and six letters (a dot
// name: file windows do not list it); -1 with errno.
int createBeside(const Target& target, std::string& name) {
    static std::mt19937 random{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target.directory + "/.zl";
        for (int i = 0; i < 6; ++i)
            name += letters[random() % (sizeof letters - 1)];
        int fd =
            faultHit(HostCall::Open)
                ? -1
                : ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Where the temporary file cannot stand in for the old one.
constexpr int needsInPlace = -2;

int replaceByRename(const Target& target, Bytes bytes) {
    std::string temp;
    int fd;
    for (;;) {
        fd = createBeside(target, temp);
        if (fd >= 0) break;
        if (target.exists && (errno == EACCES || errno == EPERM)) return needsInPlace;
        if (!retryDeviceError(target.drive, true)) return -1;
    }
    if (target.exists && !takeOverIdentity(fd, target)) {
        ::close(fd);
        unlink(temp.c_str());
        return needsInPlace;
    }
    int error = flushAndClose(fd, writeAllAt(fd, bytes, 0, target.drive));
    if (error == 0 && target.exists && !(target.attributes & attrArchive) &&
        setHostAttributes(temp, target.attributes | attrArchive, target.drive) != 0)
        error = errno;
    while (error == 0 &&
           (faultHit(HostCall::Rename) || std::rename(temp.c_str(), target.real.c_str()) != 0)) {
        if (!retryDeviceError(target.drive, true)) error = errno;
    }
    if (error != 0) {
        unlink(temp.c_str());
        return failWith(error);
    }
    return 0;
}

int readAllAt(int fd, std::vector<std::uint8_t>& bytes, std::size_t size) {
    bytes.assign(size, 0);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return 0;
}

// The new bytes over the old ones. The space of the new length is reserved,
// and the part beyond the old end is written first, so that a full disk or a
// file-size limit stops the rewrite before an old byte is touched; should the
// overwrite itself fail, the old bytes go back.
int overwrite(int fd, const std::vector<std::uint8_t>& old, Bytes bytes, int drive) {
    if (!bytes.empty() &&
        fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        bytes.size() > limit.rlim_cur)
        return EFBIG;  // the limit holds for overwritten bytes too
    std::size_t head = std::min(old.size(), bytes.size());
    if (bytes.size() > old.size()) {
        if (int error = writeAllAt(fd, bytes.subspan(head), static_cast<off_t>(head), drive)) {
            if (ftruncate(fd, static_cast<off_t>(old.size())) != 0) {
                // What went beyond the old end stays there; the old bytes are whole.
            }
            return error;
        }
    }
    int error = writeAllAt(fd, bytes.first(head), 0, drive);
    if (error == 0 && bytes.size() < old.size() &&
        ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        error = errno;
    if (error == 0 && (faultHit(HostCall::Write) || fsync(fd) != 0)) error = errno;
    if (error != 0 && writeAllAt(fd, old, 0, drive) == 0 &&
        ftruncate(fd, static_cast<off_t>(old.size())) == 0 && fsync(fd) == 0) {
        // The old contents are back.
    }
    return error;
}

int rewriteInPlace(const Target& target, Bytes bytes) {
    if (!(target.attributes & attrArchive))
        setHostAttributes(target.real, target.attributes | attrArchive, target.drive);
    int fd = ::open(target.real.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    std::vector<std::uint8_t> old;
    int error = fstat(fd, &st) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(st.st_mode)) error = EACCES;
    if (error == 0) error = readAllAt(fd, old, static_cast<std::size_t>(st.st_size));
    if (error == 0) error = overwrite(fd, old, bytes, target.drive);
    if ((faultHit(HostCall::Close) || ::close(fd) != 0) && error == 0) error = errno;
    return error == 0 ? 0 : failWith(error);
}

}  // namespace

int writeWholeFile(const char* path, const void* bytes, std::size_t size, ExistingFile existing) {
    Target target;
    if (findTarget(path, existing, target) != 0) return -1;
    Bytes contents(static_cast<const std::uint8_t*>(bytes), size);
    // Every name of a file with other hard links is to show the new bytes.
    int result =
        target.exists && target.st.st_nlink > 1 ? needsInPlace : replaceByRename(target, contents);
    if (result == needsInPlace) result = rewriteInPlace(target, contents);
    int error = errno;
    forgetDirectory(target.listed);
    forgetDirectory(target.directory);
    errno = error;
    return result;
}

}  // namespace dos
