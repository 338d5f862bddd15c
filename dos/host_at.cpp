#include "dos/host_at.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace dos {

namespace {

// The *at forms of the extended attribute calls came with Linux 6.13; the
// C library may not know them yet.
#if defined(__x86_64__) || defined(__aarch64__) || defined(__riscv)
constexpr long setxattratCall = 463;
constexpr long getxattratCall = 464;
#else
constexpr long setxattratCall = -1;
constexpr long getxattratCall = -1;
#endif

struct XattrArguments {
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
};

std::atomic<bool> attributeCallsAt{getxattratCall >= 0};

bool unavailable(long result) {
    if (result >= 0 || errno != ENOSYS) return false;
    attributeCallsAt = false;
    return true;
}

// The path by which the host reaches `name` without the *at calls.
const char* fallbackPath(int directory, const char* name, const char* fullPath, char* buffer,
                         std::size_t size) {
    if (fullPath && std::strlen(fullPath) < PATH_MAX) return fullPath;
    if (directory == AT_FDCWD) return name;
    std::snprintf(buffer, size, "/proc/self/fd/%d/%s", directory, name);
    return buffer;
}

// The name under which the directory open as `directory` holds the entry
// whose identity is `child`; empty (errno set, or 0 when it is not there).
std::string nameIn(int directory, const struct stat& child) {
    int fd = ::dup(directory);
    if (fd < 0) return {};
    DIR* dir = fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return {};
    }
    std::string found;
    // The directory read gives the inode of what a mount point covers, so
    // where that misses each entry is looked at.
    for (int pass = 0; pass < 2 && found.empty(); ++pass) {
        rewinddir(dir);
        errno = 0;
        while (dirent* entry = readdir(dir)) {
            if (pass == 0 && entry->d_ino != child.st_ino) continue;
            if (pass == 1 && entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
            struct stat st;
            if (fstatat(directory, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                st.st_dev == child.st_dev && st.st_ino == child.st_ino) {
                found = entry->d_name;
                break;
            }
        }
    }
    int error = errno;
    closedir(dir);
    errno = error;
    return found;
}

}  // namespace

HostAt::HostAt(const std::string& path) : directory_(AT_FDCWD), rest_(path.c_str()) {
    if (path.size() < PATH_MAX) return;
    // Whole components at a time, each step shorter than the kernel's limit.
    std::size_t at = 0;
    if (path[0] == '/') {
        directory_ = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        at = 1;
    }
    while (ok_ && path.size() - at >= PATH_MAX) {
        std::size_t cut = path.rfind('/', at + PATH_MAX - 2);
        if (cut == std::string::npos || cut <= at) {
            errno = ENAMETOOLONG;
            ok_ = false;
            break;
        }
        std::string step = path.substr(at, cut - at);
        int next = ::openat(directory_, step.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0) ok_ = false;
        if (directory_ != AT_FDCWD) ::close(directory_);
        directory_ = next < 0 ? AT_FDCWD : next;
        at = cut + 1;
    }
    tail_ = at < path.size() ? path.substr(at) : std::string(".");
    rest_ = tail_.c_str();
}

HostAt::~HostAt() {
    if (directory_ != AT_FDCWD) ::close(directory_);
}

int statHost(const std::string& path, struct stat& st) {
    HostAt at(path);
    return at.ok() ? fstatat(at.directory(), at.rest(), &st, 0) : -1;
}

int lstatHost(const std::string& path, struct stat& st) {
    HostAt at(path);
    return at.ok() ? fstatat(at.directory(), at.rest(), &st, AT_SYMLINK_NOFOLLOW) : -1;
}

int openHost(const std::string& path, int flags, mode_t mode) {
    HostAt at(path);
    return at.ok() ? ::openat(at.directory(), at.rest(), flags, mode) : -1;
}

int unlinkHost(const std::string& path) {
    HostAt at(path);
    return at.ok() ? ::unlinkat(at.directory(), at.rest(), 0) : -1;
}

int makeHostDirectory(const std::string& path, mode_t mode) {
    HostAt at(path);
    return at.ok() ? ::mkdirat(at.directory(), at.rest(), mode) : -1;
}

int removeHostDirectory(const std::string& path) {
    HostAt at(path);
    return at.ok() ? ::unlinkat(at.directory(), at.rest(), AT_REMOVEDIR) : -1;
}

int renameHost(const std::string& from, const std::string& to, unsigned flags) {
    HostAt source(from), target(to);
    if (!source.ok() || !target.ok()) return -1;
    return ::renameat2(source.directory(), source.rest(), target.directory(), target.rest(), flags);
}

int chmodHost(const std::string& path, mode_t mode) {
    HostAt at(path);
    return at.ok() ? ::fchmodat(at.directory(), at.rest(), mode, 0) : -1;
}

int chdirHost(const std::string& path) {
    if (path.size() < PATH_MAX) return ::chdir(path.c_str());
    int fd = openHost(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int done = ::fchdir(fd);
    int error = errno;
    ::close(fd);
    errno = error;
    return done;
}

int statvfsHost(const std::string& path, struct statvfs& fs) {
    if (path.size() < PATH_MAX) return ::statvfs(path.c_str(), &fs);
    int fd = openHost(path, O_PATH | O_CLOEXEC);
    if (fd < 0) return -1;
    int done = ::fstatvfs(fd, &fs);
    int error = errno;
    ::close(fd);
    errno = error;
    return done;
}

int setAttributeOf(const std::string& path, const char* attribute, const void* value,
                   std::size_t size) {
    HostAt at(path);
    return at.ok() ? setAttributeAt(at.directory(), at.rest(), nullptr, attribute, value, size)
                   : -1;
}

std::string hostWorkingDirectory() {
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer)) return buffer;
    if (errno != ERANGE && errno != ENAMETOOLONG) return {};
    // Deeper than the kernel names: climb, finding each directory's name in
    // its parent by its identity.
    struct stat root, here;
    if (::stat("/", &root) != 0) return {};
    int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &here) != 0) {
        if (fd >= 0) ::close(fd);
        return {};
    }
    std::string path;
    while (here.st_dev != root.st_dev || here.st_ino != root.st_ino) {
        int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        if (parent < 0) return {};
        fd = parent;
        std::string name = nameIn(fd, here);
        if (name.empty() || fstat(fd, &here) != 0) {
            ::close(fd);
            if (name.empty() && errno == 0) errno = ENOENT;
            return {};
        }
        path.insert(0, "/" + name);
    }
    ::close(fd);
    return path.empty() ? "/" : path;
}

ssize_t getAttributeAt(int directory, const char* name, const char* fullPath, const char* attribute,
                       void* buffer, std::size_t size) {
    if (attributeCallsAt) {
        XattrArguments arguments{reinterpret_cast<std::uintptr_t>(buffer),
                                 static_cast<std::uint32_t>(size), 0};
        long got =
            syscall(getxattratCall, directory, name, 0, attribute, &arguments, sizeof arguments);
        if (!unavailable(got) && !(got < 0 && errno == EPERM)) return got;
    }
    char path[64 + NAME_MAX];
    return getxattr(fallbackPath(directory, name, fullPath, path, sizeof path), attribute, buffer,
                    size);
}

int setAttributeAt(int directory, const char* name, const char* fullPath, const char* attribute,
                   const void* value, std::size_t size) {
    if (attributeCallsAt) {
        XattrArguments arguments{reinterpret_cast<std::uintptr_t>(value),
                                 static_cast<std::uint32_t>(size), 0};
        long done =
            syscall(setxattratCall, directory, name, 0, attribute, &arguments, sizeof arguments);
        if (!unavailable(done) && !(done < 0 && errno == EPERM)) return static_cast<int>(done);
    }
    char path[64 + NAME_MAX];
    return setxattr(fallbackPath(directory, name, fullPath, path, sizeof path), attribute, value,
                    size, 0);
}

}  // namespace dos
