/*
 * Carries out DOS file and directory calls on the host. A path is resolved to a host entry,
 * checked against the DOS rules, and handed to a host call that is repeated for as long as
 * retryDeviceError asks; calls that add, remove or rename an entry then bring the directory
 * snapshots up to date. Handles are host descriptors, and a table beside them remembers their
 * drives for device errors. Streams are laid over the same handles, so their reads and writes take
 * the same route. Reads, writes, seeks and closes first settle what copyBlock moved ahead.
 */
#include "dos/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dos/critical.h"
#include "dos/dir_cache.h"
#include "dos/dos_names.h"
#include "dos/faults.h"
#include "dos/file_handles.h"
#include "dos/find.h"
#include "dos/frontend.h"
#include "dos/host_at.h"
#include "dos/host_attributes.h"
#include "dos/host_paths.h"

namespace dos {

namespace {

// The drive each open handle is on, for device errors; -1 when unknown.
std::vector<signed char> handleDrives;

}  // namespace

void recordHandle(int fd, int drive) {
    if (fd < 0) return;
    // Grows with room to spare: handle 20 on an empty table makes 36 entries, so handles up to 35
    // need no further growth. New entries start as -1, meaning unknown.
    if (static_cast<std::size_t>(fd) >= handleDrives.size()) handleDrives.resize(fd + 16, -1);
    handleDrives[fd] = static_cast<signed char>(drive);
}

int driveOfHandle(int fd) {
    return fd >= 0 && static_cast<std::size_t>(fd) < handleDrives.size() ? handleDrives[fd] : -1;
}

int failWith(int error) {
    errno = error;
    return -1;
}

int statEntry(const std::string& host, struct stat& st) {
    // An injected fault ends the call here; falling through to lstatHost could succeed and hide
    // it.
    if (faultHit(HostCall::Stat)) return -1;
    if (statHost(host, st) == 0) return 0;
    return lstatHost(host, st);
}

int checkOpenable(const std::string& host, bool writing, struct stat& st,
                  std::uint8_t& attributes) {
    if (statEntry(host, st) != 0) return -1;
    // Directories and special files are never opened: a FIFO would block.
    if (!S_ISREG(st.st_mode)) return failWith(EACCES);
    // The attributes go back to the caller too, so that openResolved can test the archive bit
    // without reading them again.
    attributes = attributesOf(host, st);
    if (writing && (attributes & attrReadOnly)) return failWith(EACCES);
    return 0;
}

namespace {

constexpr std::size_t dosPathLimit = 64;

// O_TRUNC counts as writing even with O_RDONLY, because it cuts the file; such an open must also
// be refused for a read-only file.
bool writes(int flags) {
    return (flags & O_ACCMODE) != O_RDONLY || (flags & O_TRUNC);
}

// Opens a resolved path under DOS rules. The caller's O_CREAT and O_EXCL are not passed on:
// whether the entry existed when resolved decides between opening it and creating it exclusively.
// Failures give -1 with errno; success records the handle's drive.
int openResolved(const Resolved& target, int flags) {
    if (target.isRoot()) return failWith(EACCES);
    bool writing = writes(flags);
    int hostFlags = (flags & (O_ACCMODE | O_TRUNC | O_APPEND)) | O_NOCTTY | O_CLOEXEC;
    std::string host = target.host();
    if (target.exists) {
        if ((flags & O_CREAT) && (flags & O_EXCL)) return failWith(EEXIST);
        struct stat st;
        std::uint8_t attributes = 0;
        if (checkOpenable(host, writing, st, attributes) != 0) return -1;
        // Opening for writing already marks the file as changed, even if nothing is written later.
        // A failure to set the bit does not stop the open.
        if (writing && !(attributes & attrArchive))
            setHostAttributes(host, attributes | attrArchive, target.drive);
        // If the entry has become a FIFO since the check, the open must not wait for its other
        // end; the fstat below then turns it away.
        hostFlags |= O_NONBLOCK;
    } else {
        if (!(flags & O_CREAT)) return failWith(ENOENT);
        hostFlags |= O_CREAT | O_EXCL;
    }
    int fd;
    for (;;) {
        fd = faultHit(HostCall::Open) ? -1 : openHost(host, hostFlags, 0666);
        if (fd >= 0) break;
        // O_EXCL met a file that appeared after the path was resolved. It is refused, not cut or
        // overwritten, and the DOS side sees access denied.
        if (errno == EEXIST && !target.exists) return failWith(EACCES);
        if (!retryDeviceError(target.drive, writing || !target.exists)) return -1;
    }
    if (target.exists) {
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return failWith(EACCES);
        }
        // The flag was needed for the open alone; reads and writes are to wait as usual.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    } else {
        noteEntryAdded(target.directory, target.name, DT_REG);
    }
    recordHandle(fd, target.drive);
    return fd;
}

// The name rule applies to new entries alone, so an existing file can be opened whatever its name.
int resolveForCreate(const char* path, Resolved& target) {
    if (resolveDosPath(path, target) != 0) return -1;
    if (!target.exists && !isCreatableName(target.dosName)) return failWith(EINVAL);
    return 0;
}

// Looks at the first letter and at a plus sign anywhere, so "rb+" and "r+b" both give O_RDWR. An
// unknown first letter gives -1, which the callers turn into EINVAL.
int modeFlags(const char* mode) {
    bool plus = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
        case 'r':
            return plus ? O_RDWR : O_RDONLY;
        case 'w':
            return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        case 'a':
            return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        default:
            return -1;
    }
}

// A read with device errors retried: the bytes read, or -1 with errno.
ssize_t readHandle(int handle, void* buffer, unsigned count) {
    settleCopyAhead(handle);
    maybePresent();
    for (;;) {
        ssize_t got = faultHit(HostCall::Read) ? -1 : ::read(handle, buffer, count);
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        if (!retryDeviceError(driveOfHandle(handle), false)) return -1;
    }
}

// Goes to readHandle instead of dos::read, which gives 0 for a failure; the stream would take that
// for the end of the file.
ssize_t streamRead(void* cookie, char* buffer, std::size_t size) {
    return readHandle(static_cast<int>(reinterpret_cast<std::intptr_t>(cookie)), buffer,
                      static_cast<unsigned>(size));
}

ssize_t streamWrite(void* cookie, const char* buffer, std::size_t size) {
    int put = dos::write(static_cast<int>(reinterpret_cast<std::intptr_t>(cookie)), buffer,
                         static_cast<unsigned>(size));
    // A cookie write function must report an error as 0, never as a negative number.
    return put < 0 ? 0 : put;
}

int streamSeek(void* cookie, off64_t* offset, int whence) {
    long position = dos::seek(static_cast<int>(reinterpret_cast<std::intptr_t>(cookie)),
                              static_cast<long>(*offset), whence);
    if (position < 0) return -1;
    *offset = position;
    return 0;
}

int streamClose(void* cookie) {
    return dos::close(static_cast<int>(reinterpret_cast<std::intptr_t>(cookie)));
}

// From here on the stream owns the handle, and fclose reaches dos::close through streamClose. If
// no stream can be made the handle is closed at once, since nobody else would. A negative handle
// passes through as nullptr with the errno of the failed open.
std::FILE* streamOver(int fd, const char* mode) {
    if (fd < 0) return nullptr;
    cookie_io_functions_t functions{streamRead, streamWrite, streamSeek, streamClose};
    std::FILE* stream =
        fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)), mode, functions);
    if (!stream) dos::close(fd);
    return stream;
}

// A new target that keeps the DOS name of an existing source takes the
// source's host name, unless that host name is taken in the target's
// directory.
void keepSourceName(Resolved& target, const char* sourcePath) {
    if (target.exists || !sourcePath) return;
    Resolved source;
    if (resolveDosPath(sourcePath, source) != 0 || !source.exists || source.isRoot()) return;
    if (source.dosName != target.dosName) return;
    // Without a snapshot there is no telling whether the name is taken, so the target keeps its
    // own.
    auto snapshot = driveDirectory(target.directory, target.drive);
    if (snapshot && snapshot->findHost(source.name) < 0) target.name = source.name;
}

bool isCurrentDirectoryOfADrive(const std::string& host) {
    for (int i = 0; i < 26; ++i)
        if (driveAt(i).mapped && driveAt(i).currentHost == host) return true;
    return false;
}

// A directory that holds some drive's current directory (or is it).
bool holdsACurrentDirectory(const std::string& host) {
    // A matching prefix is not enough: for "/a/b" the current directory "/a/bc" has a 'c' after
    // the prefix and does not count, while "/a/b/c" has a slash there and does.
    for (int i = 0; i < 26; ++i) {
        const std::string& current = driveAt(i).currentHost;
        if (!driveAt(i).mapped || current.compare(0, host.size(), host) != 0) continue;
        if (current.size() == host.size() || current[host.size()] == '/') return true;
    }
    return false;
}

// After a failure the snapshot may no longer match the disk, so it is dropped instead of edited.
void noteRemoval(const Resolved& target, int result) {
    if (result == 0)
        noteEntryRemoved(target.directory, target.name);
    else
        forgetDirectory(target.directory);
}

// Repeats a host call that gives 0 for success until it succeeds or retryDeviceError declines;
// errno then tells the reason. An injected fault takes the place of the call. The whole callable
// runs again on each attempt, including any checks inside it.
template <class Call>
int withRetry(int drive, bool writing, HostCall kind, Call call) {
    for (;;) {
        if (!faultHit(kind) && call() == 0) return 0;
        if (!retryDeviceError(drive, writing)) return -1;
    }
}

}  // namespace

int open(const char* path, int flags) {
    Resolved target;
    if (((flags & O_CREAT) ? resolveForCreate(path, target) : resolveDosPath(path, target)) != 0)
        return -1;
    return openResolved(target, flags);
}

int openCopyTarget(const char* path, int flags, const char* sourcePath) {
    Resolved target;
    if (resolveDosPath(path, target) != 0) return -1;
    std::string ownName = target.name;
    keepSourceName(target, sourcePath);
    // A host name taken over from the source is exempt from the check for creatable names, as it
    // already stands for a valid entry there.
    if (!target.exists && target.name == ownName && !isCreatableName(target.dosName))
        return failWith(EINVAL);
    int fd = openResolved(target, flags | O_CREAT);
    // Only a file made here is noted: discardUnfinishedCopies deletes noted files that are still
    // open at the end, which must not happen to one that existed before.
    if (fd >= 0 && !target.exists) noteNewCopyTarget(fd, target.host());
    return fd;
}

int close(int handle) {
    settleCopyAhead(handle);
    if (faultHit(HostCall::Close)) return -1;
    // The records go before the host closes the descriptor, because the host may hand out the same
    // number at the next open.
    forgetCopyHandle(handle);
    if (handle >= 0 && static_cast<std::size_t>(handle) < handleDrives.size())
        handleDrives[handle] = -1;
    return ::close(handle);
}

// Settling comes first because SEEK_CUR counts from the host's position. When a copy from offset 0
// has moved 4194304 bytes but the caller was told of 65536, the seek must start at 65536.
// Positions above 0x7FFFFFFF give EOVERFLOW.
long seek(int handle, long offset, int whence) {
    settleCopyAhead(handle);
    if (faultHit(HostCall::Seek)) return -1;
    off_t position = lseek(handle, offset, whence);
    if (position > 0x7FFFFFFF) return failWith(EOVERFLOW);
    return static_cast<long>(position);
}

std::int64_t seek64(int handle, std::int64_t offset, int whence) {
    if (faultHit(HostCall::Seek)) return -1;
    return lseek(handle, static_cast<off_t>(offset), whence);
}

// A failed read gives 0, just like the end of the file, so errno alone tells them apart; copyBlock
// clears it before such a read.
int read(int handle, void* buffer, unsigned count) {
    ssize_t got = readHandle(handle, buffer, count);
    return got < 0 ? 0 : static_cast<int>(got);
}

int write(int handle, const void* buffer, unsigned count) {
    settleCopyAhead(handle);
    maybePresent();
    for (;;) {
        ssize_t put;
        if (faultHit(HostCall::Write)) {
            put = -1;
        } else if (count == 0) {
            // A write of nothing cuts the file at the current position.
            off_t here = lseek(handle, 0, SEEK_CUR);
            // When the position lies past the end, the same call lengthens the file with zero
            // bytes.
            put = here < 0 || ftruncate(handle, here) != 0 ? -1 : 0;
        } else {
            put = ::write(handle, buffer, count);
        }
        // A short write is returned as it is, not continued; the caller compares the count to
        // notice a full disk.
        if (put >= 0) return static_cast<int>(put);
        if (errno == EINTR) continue;
        if (!retryDeviceError(driveOfHandle(handle), true)) return -1;
    }
}

std::FILE* openStream(const char* path, const char* mode) {
    int flags = modeFlags(mode);
    if (flags < 0) {
        errno = EINVAL;
        return nullptr;
    }
    return streamOver(open(path, flags), mode);
}

std::FILE* openStreamCopyTarget(const char* path, const char* mode, const char* sourcePath) {
    int flags = modeFlags(mode);
    if (flags < 0) {
        errno = EINVAL;
        return nullptr;
    }
    return streamOver(openCopyTarget(path, flags, sourcePath), mode);
}

// Renames or moves a file or directory within one drive and never replaces another entry. Naming
// the source itself as the target succeeds without a host call.
int rename(const char* from, const char* to) {
    Resolved source, target;
    if (resolveDosPath(from, source) != 0) return -1;
    if (!source.exists) return failWith(ENOENT);
    if (resolveDosPath(to, target) != 0) return -1;
    if (source.drive != target.drive) return failWith(EXDEV);
    if (source.isRoot() || target.isRoot()) return failWith(EACCES);
    std::string from_host = source.host();
    // The drives keep their current directories as host path texts, which would name nothing once
    // a directory above them was renamed.
    if (holdsACurrentDirectory(from_host)) return failWith(EACCES);
    if (target.exists) return target.host() == from_host ? 0 : failWith(EACCES);
    // The same DOS name with no such target means a move to another directory, so the host name
    // goes along unless it is taken there.
    if (target.dosName == source.dosName) {
        auto snapshot = driveDirectory(target.directory, target.drive);
        if (snapshot && snapshot->findHost(source.name) < 0) target.name = source.name;
    } else if (!isCreatableName(target.dosName)) {
        return failWith(EINVAL);
    }
    std::string to_host = target.host();
    int result = withRetry(source.drive, true, HostCall::Rename, [&] {
        int done = renameHost(from_host, to_host, RENAME_NOREPLACE);
        // A file system that does not know RENAME_NOREPLACE answers EINVAL. The target is then
        // looked up by hand before a plain rename, which would replace it silently.
        if (done != 0 && errno == EINVAL) {
            struct stat st;
            if (lstatHost(to_host, st) == 0) return failWith(EACCES);
            done = renameHost(from_host, to_host);
        } else if (done != 0 && errno == EEXIST) {
            errno = EACCES;
        }
        return done;
    });
    if (result != 0) {
        forgetDirectory(source.directory);
        forgetDirectory(target.directory);
    } else if (source.directory == target.directory) {
        noteEntryRenamed(source.directory, source.name, target.name, source.type);
    } else {
        noteEntryRemoved(source.directory, source.name);
        noteEntryAdded(target.directory, target.name, source.type);
    }
    return result;
}

int remove(const char* path) {
    Resolved target;
    if (resolveExistingEntry(path, target) != 0) return -1;
    std::string host = target.host();
    struct stat st;
    if (statEntry(host, st) != 0) return -1;
    // The stat follows links, so a link to a directory is refused here as well, while a dangling
    // link is judged as itself and can be removed.
    if (S_ISDIR(st.st_mode)) return failWith(EACCES);
    if (attributesOf(host, st) & attrReadOnly) return failWith(EACCES);
    int result = withRetry(target.drive, true, HostCall::Remove, [&] { return unlinkHost(host); });
    noteRemoval(target, result);
    return result;
}

int makeDirectory(const char* path) {
    Resolved target;
    if (resolveDosPath(path, target) != 0) return -1;
    if (target.exists) return failWith(EEXIST);
    if (!isCreatableName(target.dosName)) return failWith(EINVAL);
    std::string host = target.host();
    int result = withRetry(target.drive, true, HostCall::MakeDir,
                           [&] { return makeHostDirectory(host, 0777); });
    if (result == 0)
        noteEntryAdded(target.directory, target.name, DT_DIR);
    else
        forgetDirectory(target.directory);
    return result;
}

int removeDirectory(const char* path) {
    Resolved target;
    if (resolveExistingEntry(path, target) != 0) return -1;
    std::string host = target.host();
    struct stat st;
    if (statEntry(host, st) != 0) return -1;
    if (!S_ISDIR(st.st_mode)) return failWith(ENOTDIR);
    // Tests for an exact match alone, unlike rename, which also refuses when a current directory
    // lies further down.
    if (isCurrentDirectoryOfADrive(host)) return failWith(EACCES);
    int result = withRetry(target.drive, true, HostCall::RemoveDir,
                           [&] { return removeHostDirectory(host); });
    noteRemoval(target, result);
    // The parent's snapshot was handled above; this drops the one of the directory itself, so that
    // a new directory of that name does not show old entries.
    forgetDirectory(host);
    return result;
}

// Each drive has its own current directory, but the host process has one, which follows the
// current drive. For another drive the change is merely recorded. The record is written last, so a
// failure leaves the old directory in force.
int changeDirectory(const char* path) {
    Resolved target;
    if (resolveDosPath(path, target) != 0) return -1;
    if (!target.exists) return failWith(ENOENT);
    std::string host = target.host();
    struct stat st;
    if (faultHit(HostCall::Stat) || statHost(host, st) != 0) return -1;
    if (!S_ISDIR(st.st_mode)) return failWith(ENOTDIR);
    std::string dos = target.dosDirectory;
    if (!target.isRoot()) {
        if (!dos.empty()) dos += '\\';
        dos += target.dosName;
    }
    // The 3 stands for drive letter, colon and backslash: 61 characters after them make 64 and
    // pass, 62 are refused.
    if (3 + dos.size() > dosPathLimit) return failWith(ENAMETOOLONG);
    if (target.drive == currentDriveIndex() &&
        (faultHit(HostCall::ChangeDir) || chdirHost(host) != 0))
        return -1;
    Drive& drive = driveAt(target.drive);
    drive.currentHost = host;
    drive.currentDos = dos;
    return 0;
}

std::string currentDirectory() {
    int index = currentDriveIndex();
    // currentDos has no leading backslash, so the prefix supplies it: index 2 with an empty
    // currentDos gives "C:\".
    std::string path = std::string(1, static_cast<char>('A' + index)) + ":\\";
    return path + driveAt(index).currentDos;
}

int setFileDateTime(int handle, std::uint16_t time, std::uint16_t date) {
    // Settling later could cut the target file, and that would replace the date set here with the
    // present time.
    settleCopyAhead(handle);
    timespec times[2];
    times[0].tv_sec = 0;
    // The access time is left as it is; DOS sets one date and time here.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = unpackDateTime(date, time);
    times[1].tv_nsec = 0;
    return withRetry(driveOfHandle(handle), true, HostCall::SetTime,
                     [&] { return futimens(handle, times); });
}

int getAttributes(const char* path) {
    Resolved target;
    if (resolveDosPath(path, target) != 0) return -1;
    // The root has no directory entry to take attributes from, so it is reported as not found.
    if (!target.exists || target.isRoot()) return failWith(ENOENT);
    std::string host = target.host();
    struct stat st;
    if (statEntry(host, st) != 0) return -1;
    return attributesOf(host, st);
}

int setAttributes(const char* path, std::uint8_t attributes) {
    Resolved target;
    if (resolveExistingEntry(path, target) != 0) return -1;
    return setHostAttributes(target.host(), attributes, target.drive);
}

}  // namespace dos
