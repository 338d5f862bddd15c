#include "dos/host_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "dos/critical.h"
#include "dos/dir_cache.h"
#include "dos/dos_names.h"
#include "dos/faults.h"
#include "dos/host_at.h"

namespace dos {

namespace {

constexpr std::size_t dosPathLimit = 64;

std::array<Drive, 26> drives;
int current = 2;

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

std::vector<std::string_view> splitComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (pos < path.size()) {
        std::size_t end = pos;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        if (end > pos) parts.push_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    return parts;
}

void popHost(std::string& directory) {
    std::size_t slash = directory.rfind('/');
    directory.erase(slash == 0 ? 1 : slash);
}

void popDos(std::string& dosDirectory) {
    std::size_t slash = dosDirectory.rfind('\\');
    dosDirectory.erase(slash == std::string::npos ? 0 : slash);
}

void appendDos(std::string& dosDirectory, std::string_view name) {
    if (!dosDirectory.empty()) dosDirectory += '\\';
    dosDirectory += name;
}

struct Found {
    std::string host;
    std::string dos;
    std::uint8_t type = 0;
};

// A component that cannot be a DOS name ("binutils-doc", "My Documents"):
// it may name a host entry by its own name.
bool typedAsHostName(std::string_view component) {
    return component != "." && component != ".." && !isShortName(component) &&
           !isShortDotName(component) && !hasWildcards(component);
}

// Finds a component in a host directory by the DOS name it reads as, else,
// when it cannot be a DOS name, as the host entry of exactly that name; -1
// with errno when neither is there.
int lookUp(const std::string& directory, int drive, std::string_view component, Found& found) {
    auto snapshot = driveDirectory(directory, drive);
    if (!snapshot) {
        if (errno == ENOTDIR) errno = ENOENT;
        return -1;
    }
    int index = snapshot->findDos(normaliseComponent(component));
    if (index < 0 && typedAsHostName(component)) index = snapshot->findHost(component);
    if (index < 0) {
        errno = ENOENT;
        return -1;
    }
    found.host = snapshot->host(index);
    found.dos = snapshot->dos(index);
    found.type = snapshot->type(index);
    return 0;
}

bool mayBeDirectory(std::uint8_t type) {
    return type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN;
}

// Lexically normal absolute form: no ".", "..", doubled or closing "/".
std::string normalHostPath(const std::string& path) {
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/') {
        std::string here = hostWorkingDirectory();
        if (here.empty()) return {};
        absolute = here + "/" + path;
    }
    std::string out;
    for (std::string_view part : splitComponents(absolute)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!out.empty()) out.erase(out.rfind('/'));
            continue;
        }
        out += '/';
        out += part;
    }
    return out.empty() ? "/" : out;
}

// The part of `path` below `root`, or false when it is not below it.
bool below(const std::string& path, const std::string& root, std::string_view& rest) {
    if (root == "/") {
        rest = std::string_view(path).substr(1);
        return true;
    }
    if (path.compare(0, root.size(), root) != 0) return false;
    if (path.size() > root.size() && path[root.size()] != '/') return false;
    rest = std::string_view(path).substr(std::min(path.size(), root.size() + 1));
    return true;
}

// The DOS directory of host components under a drive root, or false.
bool dosComponents(const std::string& root, std::string_view rest, std::string& dos) {
    std::string directory = root;
    for (std::string_view part : splitComponents(rest)) {
        auto snapshot = directorySnapshot(directory);
        if (!snapshot) return false;
        int index = snapshot->findHost(part);
        if (index < 0) return false;
        appendDos(dos, snapshot->dos(index));
        directory = joinHost(directory, part);
    }
    return true;
}

// The mapped drive whose root holds `path` with the longest root, by the
// literal roots or by the resolved ones.
int owningDrive(const std::string& path, bool real, std::string_view& rest) {
    int best = -1;
    std::size_t bestLength = 0;
    for (int i = 0; i < 26; ++i) {
        if (!drives[i].mapped) continue;
        const std::string& root = real ? drives[i].realRoot : drives[i].root;
        std::string_view candidate;
        if (below(path, root, candidate) && (best < 0 || root.size() > bestLength)) {
            best = i;
            bestLength = root.size();
            rest = candidate;
        }
    }
    return best;
}

std::string dosPathIn(int drive, std::string_view rest, bool real) {
    std::string dos;
    const std::string& root = real ? drives[drive].realRoot : drives[drive].root;
    if (!dosComponents(root, rest, dos)) return {};
    std::string path = std::string(1, static_cast<char>('A' + drive)) + ":\\" + dos;
    return path.size() <= dosPathLimit ? path : std::string();
}

}  // namespace

Drive& driveAt(int index) {
    return drives[index];
}
int currentDriveIndex() {
    return current;
}
void setCurrentDriveIndex(int index) {
    current = index;
}

int mappedDriveIndex(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return -1;
    return drives[letter - 'A'].mapped ? letter - 'A' : -1;
}

std::string joinHost(const std::string& directory, std::string_view name) {
    std::string out;
    out.reserve(directory.size() + name.size() + 1);
    out = directory;
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string newHostName(std::string_view dosName) {
    std::string out(dosName);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::shared_ptr<const DirSnapshot> driveDirectory(const std::string& directory, int drive) {
    for (;;) {
        auto snapshot = directorySnapshot(directory);
        if (snapshot || !retryDeviceError(drive, false)) return snapshot;
    }
}

int driveReady(int drive) {
    for (;;) {
        struct stat st;
        if (!faultHit(HostCall::Stat) && statHost(drives[drive].root, st) == 0) {
            if (S_ISDIR(st.st_mode)) return 0;
            errno = ENOTDIR;
        }
        if (errno != ENOENT && errno != ENOTDIR) return -1;
        if (!askCriticalHandler(drive, errorNotReady, false)) {
            errno = ENOENT;
            return -1;
        }
    }
}

int resolveDosPath(const char* path, Resolved& out, Last last) {
    std::string_view text(path);
    int drive = current;
    if (text.size() >= 2 && text[1] == ':') {
        drive = mappedDriveIndex(text[0]);
        if (drive < 0) {
            errno = ENOENT;
            return -1;
        }
        text.remove_prefix(2);
    }
    if (!drives[drive].mapped || driveReady(drive) != 0) {
        if (!drives[drive].mapped) errno = ENOENT;
        return -1;
    }
    const Drive& d = drives[drive];
    bool absolute = !text.empty() && isSeparator(text[0]);
    std::string directory = absolute ? d.root : d.currentHost;
    std::string dosDirectory = absolute ? std::string() : d.currentDos;
    std::vector<std::string_view> parts = splitComponents(text);
    std::string_view lastPart;
    bool trailing = !text.empty() && isSeparator(text.back());
    if (last == Last::Pattern) {
        if (!trailing && !parts.empty()) {
            lastPart = parts.back();
            parts.pop_back();
        }
    } else if (!parts.empty() && parts.back() != "." && parts.back() != "..") {
        lastPart = parts.back();
        parts.pop_back();
    }
    for (std::string_view part : parts) {
        if (part == ".") continue;
        if (part == "..") {
            if (dosDirectory.empty()) {
                errno = ENOENT;
                return -1;
            }
            popHost(directory);
            popDos(dosDirectory);
            continue;
        }
        Found entry;
        if (hasWildcards(normaliseComponent(part))) {
            errno = ENOENT;
            return -1;
        }
        if (lookUp(directory, drive, part, entry) != 0) return -1;
        if (!mayBeDirectory(entry.type)) {
            errno = ENOENT;
            return -1;
        }
        directory = joinHost(directory, entry.host);
        appendDos(dosDirectory, entry.dos);
    }
    out = Resolved{};
    out.drive = drive;
    if (last == Last::Pattern) {
        out.directory = std::move(directory);
        out.dosDirectory = std::move(dosDirectory);
        out.dosName = normaliseComponent(lastPart);
        return 0;
    }
    if (lastPart.empty()) {
        // The path names a directory reached by the walk: split off its name.
        out.exists = true;
        out.type = DT_DIR;
        if (dosDirectory.empty()) {
            out.directory = std::move(directory);
            return 0;
        }
        std::size_t slash = directory.rfind('/');
        out.name = directory.substr(slash + 1);
        popHost(directory);
        std::size_t backslash = dosDirectory.rfind('\\');
        out.dosName = dosDirectory.substr(backslash == std::string::npos ? 0 : backslash + 1);
        popDos(dosDirectory);
        out.directory = std::move(directory);
        out.dosDirectory = std::move(dosDirectory);
        return 0;
    }
    out.dosName = normaliseComponent(lastPart);
    if (hasWildcards(out.dosName)) {
        errno = ENOENT;
        return -1;
    }
    Found entry;
    if (lookUp(directory, drive, lastPart, entry) == 0) {
        out.exists = true;
        out.name = std::move(entry.host);
        out.dosName = std::move(entry.dos);
        out.type = entry.type;
    } else if (errno == ENOENT && driveDirectory(directory, drive)) {
        out.name = newHostName(out.dosName);
    } else {
        return -1;
    }
    out.directory = std::move(directory);
    out.dosDirectory = std::move(dosDirectory);
    return 0;
}

int resolveExistingEntry(const char* path, Resolved& out) {
    if (resolveDosPath(path, out) != 0) return -1;
    errno = !out.exists ? ENOENT : out.isRoot() ? EACCES : 0;
    return errno == 0 ? 0 : -1;
}

std::string absoluteHostPath(const std::string& hostPath) {
    return normalHostPath(hostPath);
}

std::string dosPathOfHost(const std::string& hostPath) {
    std::string path = normalHostPath(hostPath);
    if (path.empty()) return {};
    std::string_view rest;
    int drive = owningDrive(path, false, rest);
    if (drive >= 0) {
        std::string dos = dosPathIn(drive, rest, false);
        if (!dos.empty()) return dos;
    }
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real)) return {};
    std::string resolved = real;
    drive = owningDrive(resolved, true, rest);
    if (drive < 0) return {};
    return dosPathIn(drive, rest, true);
}

}  // namespace dos
