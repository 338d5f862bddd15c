#include "dos/file_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "dos/critical.h"
#include "dos/dir_cache.h"
#include "dos/faults.h"
#include "dos/file_handles.h"
#include "dos/files.h"
#include "dos/find.h"
#include "dos/frontend.h"
#include "dos/host_attributes.h"
#include "dos/host_paths.h"

namespace dos {

namespace {

// ---- One host file ----

bool hostStat(const char* path, struct stat& st) {
    Resolved resolved;
    if (resolveDosPath(path, resolved) != 0 || !resolved.exists) return false;
    return statEntry(resolved.host(), st) == 0;
}

// ---- Replacements ----

struct Replacement {
    std::string temporary;  // empty when the file is written in place
    std::string file;       // host path of the file replaced
    std::string directory;  // the host directory of both, as the drive reaches it
    int drive = -1;
};
std::map<int, Replacement> replacements;
unsigned replacementSerial = 0;
std::map<int, std::string> newCopyTargets;  // host paths by handle

std::string parentOf(const std::string& host) {
    std::size_t slash = host.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : host.substr(0, slash);
}

// A link is followed: the file it names is replaced and the link stays.
std::string fileBehind(const std::string& host) {
    struct stat st;
    char real[PATH_MAX];
    if (lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || !realpath(host.c_str(), real))
        return host;
    return real;
}

std::string_view nameIn(const std::string& host) {
    return std::string_view(host).substr(host.rfind('/') + 1);
}

// A new file beside `file`, named with a leading dot so that no listing
// shows it while it is written.
int createBeside(const std::string& file, int drive, std::string& temporary) {
    std::string directory = parentOf(file);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, ".zl%05x%04x.tmp",
                      static_cast<unsigned>(getpid()) & 0xFFFFF, ++replacementSerial & 0xFFFF);
        temporary = joinHost(directory, name);
        int fd = faultHit(HostCall::Open)
                     ? -1
                     : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                              0600);
        if (fd >= 0) return fd;
        if (errno == EEXIST) continue;
        if (!retryDeviceError(drive, true)) return -1;
    }
    return -1;
}

int renameInto(const Replacement& r) {
    for (;;) {
        if (!faultHit(HostCall::Rename) && ::rename(r.temporary.c_str(), r.file.c_str()) == 0)
            return 0;
        if (!retryDeviceError(r.drive, true)) return -1;
    }
}

// The directory snapshot follows what happened to the two files.
void noteGone(const Replacement& r, const std::string& host) {
    noteEntryRemoved(r.directory, nameIn(host));
}

// A new file is made with the owner's write permission unless the file
// mode mask takes it away (then it reads as read-only).
bool newFilesWritable() {
    static const bool writable = [] {
        mode_t mask = umask(0);
        umask(mask);
        return (mask & S_IWUSR) == 0;
    }();
    return writable;
}

// ---- Running ahead ----

// copyBlock moves the bytes in steps that end on this boundary of the source
// file, whatever the caller's count: host transfers of an odd size cost a
// third more, and large steps leave the host fewer calls.
constexpr off_t hostStep = 1 << 22;

struct Ahead {
    int source = -1;
    int target = -1;
    off_t bytes = 0;           // moved into the target beyond what the caller was told
    off_t sourcePosition = 0;  // host position of the source
    bool mayRunAhead = false;  // the target is being written at its end
    bool kernelCopy = true;
    bool reserved = false;  // room for the rest asked for once
    off_t reservedEnd = 0;  // the target's end when the reservation is used up
};
Ahead ahead;

// Once a copy proves larger than one step, the target's blocks for the rest
// are reserved at once, beyond its end, so that its size stays what the
// caller wrote; the host then lays the file out in one go. A disk without
// that room just copies on and meets its end as a short write.
void reserveRest() {
    ahead.reserved = true;
    struct stat st;
    if (fstat(ahead.source, &st) != 0 || st.st_size - ahead.sourcePosition <= hostStep) return;
    off_t at = lseek(ahead.target, 0, SEEK_CUR);
    off_t rest = st.st_size - ahead.sourcePosition;
    if (at >= 0 && fallocate(ahead.target, FALLOC_FL_KEEP_SIZE, at, rest) == 0)
        ahead.reservedEnd = at + rest;
}

// A copy left before its end gives back the room reserved past it.
void releaseReserve() {
    struct stat st;
    if (ahead.reservedEnd == 0 || fstat(ahead.target, &st) != 0 || st.st_size >= ahead.reservedEnd)
        return;
    // Cutting a file to its own size lets the blocks past its end go.
    if (ftruncate(ahead.target, st.st_size) != 0) {
        // The blocks stay the file's until it goes.
    }
    ahead.reservedEnd = 0;
}

void settle() {
    if (ahead.bytes == 0) return;
    int saved = errno;
    lseek(ahead.source, -ahead.bytes, SEEK_CUR);
    off_t here = lseek(ahead.target, -ahead.bytes, SEEK_CUR);
    if (here >= 0 && ftruncate(ahead.target, here) != 0) {
        // The bytes past the caller's position stay; the position is right.
    }
    ahead.sourcePosition -= ahead.bytes;
    ahead.bytes = 0;
    errno = saved;
}

void startPair(int source, int target) {
    if (ahead.source == source && ahead.target == target) return;
    settle();
    ahead = Ahead{};
    ahead.source = source;
    ahead.target = target;
    ahead.sourcePosition = lseek(source, 0, SEEK_CUR);
    struct stat st;
    off_t targetPosition = lseek(target, 0, SEEK_CUR);
    ahead.mayRunAhead =
        ahead.sourcePosition >= 0 && fstat(target, &st) == 0 && targetPosition == st.st_size;
}

// Through a page-aligned buffer of the layer's own, for hosts that cannot
// copy between the two files themselves. The bytes moved, or -1.
ssize_t bounceCopy(std::size_t want) {
    static void* bounce = std::aligned_alloc(4096, hostStep);
    if (!bounce) return failWith(ENOMEM);
    ssize_t got = ::read(ahead.source, bounce, want < hostStep ? want : hostStep);
    if (got <= 0) return got;
    ssize_t put = 0;
    while (put < got) {
        ssize_t n = ::write(ahead.target, static_cast<char*>(bounce) + put,
                            static_cast<std::size_t>(got - put));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        put += n;
    }
    if (put < got) {
        int error = errno;
        lseek(ahead.source, -(got - put), SEEK_CUR);
        if (put == 0) return failWith(error == 0 ? ENOSPC : error);
    }
    return put;
}

bool unsupportedCopy(int error) {
    return error == EXDEV || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS ||
           error == EBADF;
}

struct Moved {
    off_t bytes = 0;
    bool failed = false;
};

// Moves up to `length` bytes from the source to the target; stops early at
// the end of the source or at a failure.
Moved moveHostBytes(off_t length) {
    Moved moved;
    while (moved.bytes < length) {
        auto want = static_cast<std::size_t>(length - moved.bytes);
        ssize_t n;
        if (ahead.kernelCopy) {
            n = copy_file_range(ahead.source, nullptr, ahead.target, nullptr, want, 0);
            if (n < 0 && unsupportedCopy(errno)) {
                ahead.kernelCopy = false;
                continue;
            }
        } else {
            n = bounceCopy(want);
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) moved.failed = true;
        if (n <= 0) break;
        moved.bytes += n;
    }
    ahead.sourcePosition += moved.bytes;
    return moved;
}

// The caller's own read and write, for the rest of a call whose host copy
// failed (they tell a failing read from a failing write and ask the critical
// error handler about device errors) and while faults are injected.
int copyThroughBuffer(int source, int target, void* buffer, unsigned count, int& written) {
    written = 0;
    int got = read(source, buffer, count);
    if (got > 0) written = write(target, buffer, static_cast<unsigned>(got));
    return got;
}

}  // namespace

int setCopyAttributes(int handle, std::uint8_t attributes) {
    std::string host;
    bool fresh = true;
    if (auto made = newCopyTargets.find(handle); made != newCopyTargets.end()) {
        host = made->second;
    } else if (auto replacing = replacements.find(handle); replacing != replacements.end()) {
        fresh = !replacing->second.temporary.empty();
        host = fresh ? replacing->second.temporary : replacing->second.file;
    } else {
        return failWith(EBADF);
    }
    if (fresh &&
        (attributes & (attrReadOnly | attrHidden | attrSystem | attrArchive)) == attrArchive &&
        newFilesWritable())
        return 0;
    return setHostAttributes(host, attributes, driveOfHandle(handle));
}

bool sameHostFile(const char* a, const char* b) {
    int saved = errno;
    struct stat first, second;
    bool same = hostStat(a, first) && hostStat(b, second) && first.st_dev == second.st_dev &&
                first.st_ino == second.st_ino;
    errno = saved;
    return same;
}

int openReplacement(const char* path) {
    Resolved target;
    if (resolveExistingEntry(path, target) != 0) return -1;
    std::string host = target.host();
    struct stat st;
    std::uint8_t attributes = 0;
    if (checkOpenable(host, true, st, attributes) != 0) return -1;
    Replacement r;
    r.file = fileBehind(host);
    r.directory = r.file == host ? target.directory : parentOf(r.file);
    r.drive = target.drive;
    int fd = createBeside(r.file, r.drive, r.temporary);
    if (fd < 0) {
        if (errno != EACCES && errno != EPERM) return -1;
        fd = open(path, O_WRONLY | O_TRUNC);
        if (fd < 0) return -1;
        r.temporary.clear();
    } else {
        // Owner first: changing it may clear the set-id bits the mode restores.
        if (fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Only the superuser gives files away; the copy is the user's own.
        }
        fchmod(fd, st.st_mode & 07777);
        recordHandle(fd, r.drive);
        noteEntryAdded(r.directory, nameIn(r.temporary), DT_REG);
    }
    replacements[fd] = r;
    return fd;
}

int closeReplacement(int handle, bool keep) {
    auto it = replacements.find(handle);
    if (it == replacements.end()) return close(handle);
    Replacement r = it->second;
    replacements.erase(it);
    int closed = close(handle);
    int error = errno;
    if (r.temporary.empty()) {
        if (!keep) {
            ::unlink(r.file.c_str());
            noteGone(r, r.file);
            return 0;
        }
        return closed;
    }
    if (keep && closed == 0 && renameInto(r) == 0) {
        noteGone(r, r.temporary);
        return 0;
    }
    if (keep && closed == 0) error = errno;
    ::unlink(r.temporary.c_str());
    noteGone(r, r.temporary);
    if (!keep) return 0;
    errno = error;
    return -1;
}

int copyBlock(int source, int target, void* buffer, unsigned count, int& written) {
    if (faultPending(HostCall::Read) || faultPending(HostCall::Write))
        return copyThroughBuffer(source, target, buffer, count, written);
    int saved = errno;
    maybePresent();
    startPair(source, target);
    if (ahead.bytes < count) {
        off_t need = count - ahead.bytes;
        off_t length = need;
        if (ahead.mayRunAhead)
            length = (ahead.sourcePosition + need + hostStep - 1) / hostStep * hostStep -
                     ahead.sourcePosition;
        Moved moved = moveHostBytes(length);
        if (ahead.mayRunAhead && !ahead.reserved && moved.bytes == length) reserveRest();
        off_t total = ahead.bytes + moved.bytes;
        if (total < count) {
            ahead.bytes = 0;
            if (!moved.failed) {
                written = static_cast<int>(total);
                errno = saved;
                return static_cast<int>(total);  // the end of the file
            }
            // The host's copy failed: the rest goes through the buffer, and
            // the pair starts afresh at the next call.
            ahead.source = ahead.target = -1;
            errno = 0;
            int rest = copyThroughBuffer(source, target, buffer,
                                         count - static_cast<unsigned>(total), written);
            if (rest == 0 && errno != 0) {
                // A failed read: nothing of this call was read or written.
                int error = errno;
                lseek(source, -total, SEEK_CUR);
                off_t here = lseek(target, -total, SEEK_CUR);
                if (here >= 0 && ftruncate(target, here) != 0) {
                    // The position is the caller's; the file is deleted anyway.
                }
                errno = error;
                written = 0;
                return 0;
            }
            if (written == rest) errno = saved;
            written = written < 0 ? (total > 0 ? static_cast<int>(total) : -1)
                                  : static_cast<int>(total) + written;
            return static_cast<int>(total) + rest;
        }
        ahead.bytes = total;
    }
    ahead.bytes -= count;
    written = static_cast<int>(count);
    errno = saved;
    return static_cast<int>(count);
}

void settleCopyAhead(int handle) {
    if (handle != ahead.source && handle != ahead.target) return;
    settle();
    releaseReserve();
}

void forgetCopyHandle(int handle) {
    if (handle == ahead.source || handle == ahead.target) ahead = Ahead{};
    newCopyTargets.erase(handle);
}

void noteNewCopyTarget(int handle, const std::string& host) {
    newCopyTargets[handle] = host;
}

void discardUnfinishedCopies() {
    for (const auto& [handle, host] : newCopyTargets) {
        ::close(handle);
        ::unlink(host.c_str());
    }
    newCopyTargets.clear();
    for (const auto& [handle, r] : replacements) {
        ::close(handle);
        ::unlink((r.temporary.empty() ? r.file : r.temporary).c_str());
    }
    replacements.clear();
}

}  // namespace dos
