#include "config/config_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "dos/environment.h"
#include "dos/files.h"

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

std::FILE* openJoined(std::string_view directory, const char* name, const char* mode) {
    return dos::openStream(inDirectory(directory, name).c_str(), mode);
}

std::FILE* searchPath(const char* name, const char* mode) {
    const char* path = dos::getEnv("PATH");
    if (!path) return nullptr;
    std::string_view rest = path;
    while (!rest.empty()) {
        std::size_t end = rest.find(';');
        std::string_view entry = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (entry.empty()) continue;
        if (inDirectory(entry, name).size() >= composedPathSize) continue;
        if (std::FILE* file = openJoined(entry, name, mode)) return file;
    }
    return nullptr;
}

}  // namespace

std::FILE* locateProgramFile(const char* name, const char* mode) {
    if (const char* directory = dos::getEnv("ZLFILES"))
        if (std::FILE* file = openJoined(directory, name, mode)) return file;
    if (std::FILE* file = dos::openStream(name, mode)) return file;
    return searchPath(name, mode);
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

bool writeSettingsFile(std::FILE* file, int displayMode) {
    std::memcpy(displayColors(displayMode), liveColors, sizeof liveColors);
    settings.version = settingsVersion;
    bool written = std::fwrite(&settings, 1, settingsSize, file) == settingsSize;
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    errno = error;
    return written;
}

}  // namespace config
