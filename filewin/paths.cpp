/*
 * Turns typed paths and targets into full DOS paths, and makes a path current. resolveTarget and
 * isDirectoryTarget both convert slashes, choose a starting directory with baseFor and let
 * resolvePath apply the typed part to it. resolvePath works on text alone and separates components
 * only at backslashes, which is why the conversion comes first. changeToPath changes the DOS
 * current drive and directory, and leaves the reason for a failure in errno.
 */
#include "filewin/paths.h"

#include <cctype>
#include <cerrno>

#include "dos/drives.h"
#include "dos/environment.h"
#include "dos/files.h"
#include "dos/find.h"

namespace filewin {

namespace {

// Limit on resolvePath's buffer as a component is added, counting the closing backslash that is
// later dropped.
constexpr std::size_t resolutionLimit = 67;

bool hasDriveLetter(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void toUpper(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

// currentDirectory, or the named drive's own current directory when the
// target names another drive.
std::string baseFor(std::string_view currentDirectory, std::string_view target) {
    if (hasDriveLetter(target) &&
        (currentDirectory.empty() || upper(target[0]) != upper(currentDirectory[0]))) {
        char letter = upper(target[0]);
        // Drives are numbered from 1 here: A is 1, C is 3.
        return std::string{letter, ':', '\\'} + dos::currentDirectoryOf(letter - 'A' + 1);
    }
    return std::string(currentDirectory);
}

// A host directory typed as a path ("/home/ann/src") that is no directory
// of the current drive: the same directory on the drive that holds it.
int changeToHostDirectory(std::string_view hostPath) {
    std::string path = dos::dosPath(std::string(hostPath).c_str());
    if (path.empty()) return -1;
    char remembered = dos::currentDrive();
    dos::selectDrive(path[0]);
    if (dos::changeDirectory(path.c_str()) == 0) return 0;
    // The drive was switched before the directory was tried, so a failure has to switch it back.
    dos::selectDrive(remembered);
    return -1;
}

}  // namespace

std::string joinPath(std::string_view directory, std::string_view name) {
    if (directory.empty()) return std::string(name);
    std::string joined(directory);
    char last = directory.back();
    if (last != '\\' && last != '/' && last != ':') joined += '\\';
    joined += name;
    return joined;
}

std::string_view fileNamePart(std::string_view path) {
    std::size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void normaliseSlashes(std::string& text) {
    for (char& c : text)
        if (c == '/') c = '\\';
}

void cutToShortName(std::string& name) {
    std::size_t dot = name.find('.');
    if (dot == std::string::npos) {
        if (name.size() > 8) name.resize(8);
        return;
    }
    // Saved before the resize, which would discard it: "longfilename.text" becomes "longfile" plus
    // ".tex".
    std::string extension = name.substr(dot, 4);
    name.resize(std::min<std::size_t>(dot, 8));
    name += extension;
}

// The buffer starts as the root, such as "C:\", and ends in a backslash between components. Any
// drive letter in relative is dropped, so base must already be on that drive; baseFor sees to this
// for the callers here. Example: "C:\A\B" with "..\X" goes from "C:\A\B\" to "C:\A\" to "C:\A\X\",
// and the result is "C:\A\X".
std::string resolvePath(std::string_view base, std::string_view relative) {
    std::string buffer(base.substr(0, 3));
    if (hasDriveLetter(relative)) relative.remove_prefix(2);
    if (!relative.empty() && relative.front() == '\\') {
        relative.remove_prefix(1);
    } else {
        if (base.size() > 3) buffer += base.substr(3);
        if (buffer.empty() || buffer.back() != '\\') buffer += '\\';
    }
    while (!relative.empty()) {
        std::size_t slash = relative.find('\\');
        std::string_view component = relative.substr(0, slash);
        relative =
            slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            // Removes the closing backslash so that rfind meets the one before the last component.
            // At the root "C:" remains, which has none, and the result is empty.
            buffer.pop_back();
            std::size_t last = buffer.rfind('\\');
            if (last == std::string::npos) return std::string();
            buffer.resize(last + 1);
            continue;
        }
        if (buffer.size() + component.size() + 1 > resolutionLimit) return std::string();
        buffer += component;
        buffer += '\\';
    }
    // A bare root of three characters keeps its backslash, since "C:" would mean the drive's
    // current directory.
    if (buffer.size() > 3 && buffer.back() == '\\') buffer.pop_back();
    return buffer;
}

std::string resolveTarget(std::string currentDirectory, std::string_view defaultName,
                          std::string target, bool targetIsDirectory, std::string* directoryOut,
                          std::string* nameOut) {
    normaliseSlashes(currentDirectory);
    toUpper(currentDirectory);
    normaliseSlashes(target);
    toUpper(target);
    // Chosen from the whole target, before the split, because its drive letter decides whose
    // current directory applies.
    std::string base = baseFor(currentDirectory, target);
    std::string directoryPart;
    std::string name;
    bool hasDirectoryPart = true;
    if (targetIsDirectory) {
        directoryPart = target;
        name = defaultName;
    } else if (std::size_t slash = target.rfind('\\'); slash != std::string::npos) {
        directoryPart = target.substr(0, slash + 1);
        name = target.substr(slash + 1);
    } else if (std::size_t colon = target.rfind(':'); colon != std::string::npos) {
        // For "D:FILE.TXT" the directory part is "D:". resolvePath strips the letter, finds
        // nothing left to apply and gives back base, the current directory of D.
        directoryPart = target.substr(0, colon + 1);
        name = target.substr(colon + 1);
    } else {
        hasDirectoryPart = false;
        name = target;
    }
    cutToShortName(name);
    std::string directory = hasDirectoryPart ? resolvePath(base, directoryPart) : base;
    std::string result = directory;
    if (result.empty() || result.back() != '\\') result += '\\';
    result += name;
    // Moved out only now, after result has been built from both parts.
    if (directoryOut != nullptr) *directoryOut = std::move(directory);
    if (nameOut != nullptr) *nameOut = std::move(name);
    return result;
}

bool isDirectoryTarget(std::string_view currentDirectory, std::string target) {
    normaliseSlashes(target);
    if (target.empty()) return false;
    // These forms can only mean a directory, so the disk is not asked and the directory need not
    // exist.
    if (target.back() == '\\' || target.back() == ':' || target == "." || target == "..")
        return true;
    std::string path = resolvePath(baseFor(currentDirectory, target), target);
    if (path.empty()) return false;
    dos::FindRecord record;
    // A DOS search with the directory attribute also finds ordinary files, so the attribute of the
    // match has to be tested.
    return dos::findFirst(path.c_str(), dos::attrDirectory, record) &&
           (record.attributes & dos::attrDirectory) != 0;
}

int changeToPath(std::string_view path) {
    bool namedDrive = hasDriveLetter(path);
    char remembered = dos::currentDrive();
    if (namedDrive) {
        char letter = upper(path[0]);
        dos::selectDrive(letter);
        if (dos::currentDrive() != letter) {
            // Selecting a drive reports nothing; the caller shows errno's text.
            errno = ENODEV;
            return -1;
        }
        path.remove_prefix(2);
    }
    // A drive alone, such as "D:", is complete once the drive is selected.
    if (path.empty()) return 0;
    if (dos::changeDirectory(std::string(path).c_str()) == 0) return 0;
    // Kept because the calls that follow may overwrite errno, and the caller should see why the
    // first attempt failed.
    int error = errno;
    if (namedDrive) dos::selectDrive(remembered);
    if (!namedDrive && path.front() == '/' && changeToHostDirectory(path) == 0) return 0;
    errno = error;
    return -1;
}

}  // namespace filewin
