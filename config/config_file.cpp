#include "config/config_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "dos/environment.h"
#include "dos/files.h"
#include "dos/whole_file.h"

namespace config {

namespace {

constexpr int monochromeMode = 7;

// A directory of ZLFILES or PATH and a file name in it.
std::string inDirectory(std::string_view directory, const char* name) {
    std::string path(directory);
    if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':')
        path += '\\';
    return path + name;
}

std::FILE* openAt(std::string path, const char* mode, std::string* openedPath) {
    std::FILE* file = dos::openStream(path.c_str(), mode);
    if (file && openedPath) *openedPath = std::move(path);
    return file;
}

std::FILE* openJoined(std::string_view directory, const char* name, const char* mode,
                      std::string* openedPath) {
    return openAt(inDirectory(directory, name), mode, openedPath);
}

std::FILE* searchPath(const char* name, const char* mode, std::string* openedPath) {
    const char* path = dos::getEnv("PATH");
    if (!path) return nullptr;
    std::string_view rest = path;
    while (!rest.empty()) {
        std::size_t end = rest.find(';');
        std::string_view entry = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (entry.empty()) continue;
        if (inDirectory(entry, name).size() >= composedPathSize) continue;
        if (std::FILE* file = openJoined(entry, name, mode, openedPath)) return file;
    }
    return nullptr;
}

// The whole file, or nothing when it cannot be read.
std::string fileBytes(const std::string& path) {
    std::string bytes;
    std::FILE* file = dos::openStream(path.c_str(), "rb");
    if (!file) return bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

bool refusedAtStartUp(const std::string& bytes) {
    return !bytes.empty() && bytes[0] != 7 && bytes[0] != static_cast<char>(settingsVersion);
}

// The path of a file beside the one at `path` (a DOS path).
std::string beside(const std::string& path, const char* name) {
    std::size_t end = path.find_last_of("\\/:");
    return (end == std::string::npos ? std::string() : path.substr(0, end + 1)) + name;
}

}  // namespace

std::FILE* locateProgramFile(const char* name, const char* mode, std::string* openedPath) {
    if (const char* directory = dos::getEnv("ZLFILES"))
        if (std::FILE* file = openJoined(directory, name, mode, openedPath)) return file;
    if (std::FILE* file = openAt(name, mode, openedPath)) return file;
    return searchPath(name, mode, openedPath);
}

LoadResult loadSettings() {
    std::FILE* file = locateProgramFile(settingsFileName, "rb");
    if (!file) return LoadResult::Missing;
    std::uint8_t bytes[settingsSize];
    std::size_t size = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    return applySettingsBytes(settings, bytes, size);
}

std::uint8_t* displayColors(int displayMode) {
    return displayMode == monochromeMode ? settings.monoColors : settings.colorColors;
}

SettingsWrite writeSettingsFile(const std::string& path, int displayMode) {
    SettingsWrite result;
    std::string old = fileBytes(path);
    if (refusedAtStartUp(old)) {
        // A ZL.OLD that holds these very bytes is the one kept by a write
        // that failed after it; any other is not replaced.
        std::string kept = beside(path, keptSettingsFileName);
        if (fileBytes(kept) != old && dos::writeWholeFile(kept.c_str(), old.data(), old.size(),
                                                          dos::ExistingFile::Refuse) != 0) {
            result.keepError = errno;
            return result;
        }
        result.keptOld = true;
        result.keptPath = kept;
    }
    std::memcpy(displayColors(displayMode), liveColors, sizeof liveColors);
    settings.version = settingsVersion;
    // The record goes over the file's first bytes; what a longer file holds
    // beyond it stays, as a write from the first byte leaves it.
    std::string contents(reinterpret_cast<const char*>(&settings), settingsSize);
    if (!result.keptOld && old.size() > settingsSize) contents += old.substr(settingsSize);
    if (dos::writeWholeFile(path.c_str(), contents.data(), contents.size()) != 0)
        result.writeError = errno;
    return result;
}

}  // namespace config
