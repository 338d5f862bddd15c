// Directories deeper than the kernel takes a path (PATH_MAX), made and
// removed a component at a time through descriptors.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace harness {

// The name of one level of a deep chain: some 210 bytes.
inline std::string deepLevelName(int level) {
    return "level " + std::to_string(level) + " " + std::string(200, 'x');
}

// Makes `levels` nested directories below `base` (which exists) and gives
// the host path of the deepest; with `enter`, the process's working
// directory ends there. Empty when a step fails.
inline std::string makeDeepChain(const std::string& base, int levels, bool enter = false) {
    int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string path = base;
    for (int level = 0; fd >= 0 && level < levels; ++level) {
        std::string name = deepLevelName(level);
        int next = ::mkdirat(fd, name.c_str(), 0755) == 0
                       ? ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                       : -1;
        ::close(fd);
        fd = next;
        path += "/" + name;
    }
    if (fd < 0) return {};
    bool entered = !enter || ::fchdir(fd) == 0;
    ::close(fd);
    return entered ? path : std::string();
}

// The deepest directory of a chain made by makeDeepChain, open (the caller
// closes it); -1 when it cannot be reached.
inline int openDeepEnd(const std::string& base, int levels) {
    int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; fd >= 0 && level < levels; ++level) {
        int next = ::openat(fd, deepLevelName(level).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

// Writes a file, or makes a directory when `name` ends in "/", in the
// directory open as `directory`.
inline bool makeAt(int directory, std::string name, const std::string& text = "") {
    if (!name.empty() && name.back() == '/') {
        name.pop_back();
        return ::mkdirat(directory, name.c_str(), 0755) == 0;
    }
    int file = ::openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) return false;
    bool written = ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(file);
    return written;
}

// Removes everything below the directory open as `fd`, at any depth.
inline void emptyDirectoryAt(int fd) {
    int own = ::dup(fd);
    DIR* dir = own < 0 ? nullptr : fdopendir(own);
    if (!dir) {
        if (own >= 0) ::close(own);
        return;
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (::unlinkat(fd, name.c_str(), 0) == 0) continue;
        int inner = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner < 0) continue;
        ::fchmod(inner, 0755);
        emptyDirectoryAt(inner);
        ::close(inner);
        ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
    closedir(dir);
}

// Removes a directory and everything below it, at any depth.
inline void removeDeep(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    emptyDirectoryAt(fd);
    ::close(fd);
    ::rmdir(path.c_str());
}

}  // namespace harness
