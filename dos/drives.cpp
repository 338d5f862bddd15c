/*
 * Builds the table of drives from ZLDRIVES or two defaults, then answers calls about the current
 * drive, its directory, disk space and volume label from that table. startDrives empties the
 * table, maps the roots, picks a fallback current drive and lets the launch directory override it.
 * Choosing a drive also moves the process's working directory, so relative host paths follow it.
 * Disk space and label writing loop until they succeed or retryDeviceError gives up; label reading
 * tries once.
 */
#include "dos/drives.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "dos/critical.h"
#include "dos/dir_cache.h"
#include "dos/dos_names.h"
#include "dos/faults.h"
#include "dos/host_paths.h"

namespace dos {

namespace {

constexpr const char* labelFile = ".windows-label";
constexpr std::size_t dosPathLimit = 64;
bool verify = false;

// The size test keeps a lone "/" whole: "/srv//" becomes "/srv", while "/" stays as it is.
std::string withoutClosingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void mapDrive(int index, const std::string& hostRoot) {
    Drive& drive = driveAt(index);
    // The whole slot is replaced, so a letter listed twice keeps its last root.
    drive = Drive{};
    drive.mapped = true;
    drive.root = withoutClosingSlash(hostRoot);
    char real[PATH_MAX];
    // A root that realpath cannot resolve is still mapped, with its given spelling as the real
    // one.
    drive.realRoot = realpath(drive.root.c_str(), real) ? std::string(real) : drive.root;
    drive.currentHost = drive.root;
}

void mapDrivesFrom(std::string_view text) {
    std::size_t pos = 0;
    // For "C=/a;D=/b" (9 characters) pos goes 0, 5, 10 and the loop ends. A closing ";" yields one
    // empty item, which the length test below drops.
    while (pos <= text.size()) {
        std::size_t end = text.find(';', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view item = text.substr(pos, end - pos);
        pos = end + 1;
        // The shortest valid item is "C=/". A relative root such as "C=tmp" is skipped and the
        // items after it still count.
        if (item.size() < 3 || item[1] != '=' || item[2] != '/') continue;
        char letter = item[0];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        if (letter < 'A' || letter > 'Z') continue;
        mapDrive(letter - 'A', std::string(item.substr(2)));
    }
}

// Makes the directory the program started in current: on the drive that
// holds it, or on a drive of its own when it cannot be named there.
void adoptLaunchDirectory() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return;
    std::string launch = buffer;
    std::string dos = dosPathOfHost(launch);
    if (!dos.empty() && dos.size() <= dosPathLimit) {
        int index = dos[0] - 'A';
        Drive& drive = driveAt(index);
        drive.currentHost = launch;
        // Drops drive, colon and backslash: "C:\DOS\UTIL" is kept as "DOS\UTIL".
        drive.currentDos = dos.substr(3);
        setCurrentDriveIndex(index);
        return;
    }
    // The search starts at D, leaving A to C alone. With D to Z all mapped, the current drive
    // stays the one startDrives chose.
    for (int index = 3; index < 26; ++index) {
        if (driveAt(index).mapped) continue;
        mapDrive(index, launch);
        setCurrentDriveIndex(index);
        return;
    }
}

// DOS volume labels: the characters of names, blanks and a few others.
bool isLabelCharacter(unsigned char c) {
    return c == ' ' || isNameCharacter(c);
}

}  // namespace

void startDrives() {
    forgetAllDirectories();
    for (int i = 0; i < 26; ++i)
        driveAt(i) = Drive{};
    const char* map = std::getenv("ZLDRIVES");
    // An empty variable counts as unset. One with text but no valid item does not bring the
    // defaults back.
    if (map && *map) {
        mapDrivesFrom(map);
    } else {
        mapDrive(2, "/");
        const char* home = std::getenv("HOME");
        if (home && home[0] == '/') mapDrive(7, home);
    }
    setCurrentDriveIndex(2);
    // Without a C drive the first mapped letter becomes current. This must come before the launch
    // directory is adopted, which may return without choosing a drive.
    for (int i = 0; i < 26; ++i)
        if (driveAt(i).mapped && !driveAt(2).mapped) {
            setCurrentDriveIndex(i);
            break;
        }
    adoptLaunchDirectory();
    const Drive& drive = driveAt(currentDriveIndex());
    if (drive.mapped && chdir(drive.currentHost.c_str()) != 0) {
        // The launch directory went away: the host keeps whatever it has.
    }
}

char currentDrive() {
    return static_cast<char>('A' + currentDriveIndex());
}

void selectDrive(char letter) {
    int index = mappedDriveIndex(letter);
    if (index < 0) return;
    setCurrentDriveIndex(index);
    if (chdir(driveAt(index).currentHost.c_str()) != 0) {
        // A drive that is not ready is still selected, as DOS does.
    }
}

bool driveExists(char letter) {
    return mappedDriveIndex(letter) >= 0;
}

std::string currentDirectoryOf(int driveNumber) {
    // Number 0 is the current drive, 1 becomes index 0 (A) and 3 becomes index 2 (C).
    int index = driveNumber == 0 ? currentDriveIndex() : driveNumber - 1;
    if (index < 0 || index >= 26 || !driveAt(index).mapped) return {};
    return driveAt(index).currentDos;
}

DiskSpace diskSpace(char letter) {
    int index = mappedDriveIndex(letter);
    if (index < 0 || driveReady(index) != 0) return {};
    struct statvfs fs;
    for (;;) {
        // A fault hit skips the real call and takes the same retry path as a failed one.
        if (!faultHit(HostCall::DiskSpace) && statvfs(driveAt(index).root.c_str(), &fs) == 0) break;
        if (!retryDeviceError(index, false)) return {};
    }
    DiskSpace space;
    // statvfs counts blocks in fragments, so f_frsize is the unit; f_bsize serves only where that
    // is 0.
    unsigned long long unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    space.totalBytes = static_cast<std::uint64_t>(fs.f_blocks) * unit;
    space.freeBytes = static_cast<std::uint64_t>(fs.f_bavail) * unit;
    unsigned long cluster = fs.f_bsize ? fs.f_bsize : unit;
    // The field has 16 bits, so a 1 MB block is reported as 32768. The byte totals do not depend
    // on this cap.
    space.bytesPerCluster = static_cast<std::uint16_t>(cluster > 32768 ? 32768 : cluster);
    return space;
}

std::string readVolumeLabel() {
    int index = currentDriveIndex();
    if (!driveAt(index).mapped) return {};
    std::string path = joinHost(driveAt(index).root, labelFile);
    // O_NONBLOCK keeps the open from hanging should the name belong to a FIFO.
    int fd = faultHit(HostCall::Open) ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return {};
    char buffer[256];
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    std::string label;
    // A failed read gives -1, so the loop never runs and the label is empty. The limit of 11
    // counts characters kept, not bytes read.
    for (ssize_t i = 0; i < got && label.size() < 11; ++i) {
        unsigned char c = static_cast<unsigned char>(buffer[i]);
        if (c == '\n' || c == '\r') break;
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        if (isLabelCharacter(c)) label += static_cast<char>(c);
    }
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    return label;
}

int writeVolumeLabel(const std::string& label) {
    int index = currentDriveIndex();
    if (!driveAt(index).mapped || driveReady(index) != 0) return -1;
    std::string text;
    for (char c : label) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 'a' && u <= 'z') u = static_cast<unsigned char>(u - 'a' + 'A');
        if (isLabelCharacter(u) && text.size() < 11) text += static_cast<char>(u);
    }
    // Kept as given: a label padded to 11 characters is stored padded.
    text += '\n';
    std::string path = joinHost(driveAt(index).root, labelFile);
    for (;;) {
        // O_NOFOLLOW makes the open fail on a symbolic link instead of emptying the file it points
        // to. Each retry truncates again, so a partial earlier write leaves nothing behind.
        int fd = faultHit(HostCall::Open)
                     ? -1
                     : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            bool ok = !faultHit(HostCall::Write) &&
                      ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            // Saved because the close and the call after it may change errno before the retry
            // decision.
            int error = errno;
            ::close(fd);
            // Done after a failed write too, since the open may already have created the file.
            forgetDirectory(driveAt(index).root);
            if (ok) return 0;
            errno = error;
        }
        if (!retryDeviceError(index, true)) return -1;
    }
}

bool verifyFlag() {
    return verify;
}
void setVerifyFlag(bool on) {
    verify = on;
}

}  // namespace dos
