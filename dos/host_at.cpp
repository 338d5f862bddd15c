#include "dos/host_at.h"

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
