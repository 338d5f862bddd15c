#include "config/config_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "dos/environment.h"
#include "dos/files.h"
#include "filewin/paths.h"
#include "shell/shell.h"
#include "ui/box.h"
#include "ui/menu_tables.h"

namespace config {

namespace {

constexpr int monochromeMode = 7;
constexpr int directoryFieldLength = 65;

std::FILE* openJoined(std::string_view directory, const char* name, const char* mode) {
    std::string path = filewin::joinPath(directory, name);
    return dos::openStream(path.c_str(), mode);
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
        if (filewin::joinPath(entry, name).size() >= composedPathSize) continue;
        if (std::FILE* file = openJoined(entry, name, mode)) return file;
    }
    return nullptr;
}

std::uint8_t* displayColors() {
    return shell::state.displayMode == monochromeMode ? settings.monoColors : settings.colorColors;
}

std::uint8_t selectionAttributesFromSettings() {
    // clang-format off
    return static_cast<std::uint8_t>((settings.selNormal    ? 0x40 : 0) |
                                     (settings.selArchive   ? 0x20 : 0) |
                                     (settings.selDirectory ? 0x10 : 0) |
                                     (settings.selHidden    ? 0x02 : 0) |
                                     (settings.selReadOnly  ? 0x01 : 0) |
                                     (settings.selSystem    ? 0x04 : 0));
    // clang-format on
}

void setStartupMarks() {
    std::memset(ui::sortMarks, 0, sizeof ui::sortMarks);
    ui::sortMarks[settings.sortKey] = 1;
    ui::sortMarks[settings.sortDescending ? 6 : 5] = 1;
    std::memset(ui::extraInfoMarks, 0, sizeof ui::extraInfoMarks);
    if (settings.extraInfoMode != 0) ui::extraInfoMarks[settings.extraInfoMode - 1] = 1;
}

// Where ZL.CFG is to be created when none exists; nullptr when the user declines.
std::FILE* createInNamedDirectory() {
    std::string prompt = std::string("Can't find ") + settingsFileName +
                         ", enter target directory (ENTER = current, ESC to quit):";
    std::string current = dos::currentDirectory();
    std::optional<std::string> answer =
        ui::inputBox("", prompt, current, static_cast<int>(current.size()), directoryFieldLength);
    if (!answer || answer->empty()) return nullptr;
    std::FILE* file = openJoined(*answer, settingsFileName, "w+b");
    if (!file) ui::messageBox(0, 0, {"Can't open ", settingsFileName, " - parameters not written"});
    return file;
}

}  // namespace

std::FILE* locateProgramFile(const char* name, const char* mode) {
    if (const char* directory = dos::getEnv("ZLFILES"))
        if (std::FILE* file = openJoined(directory, name, mode)) return file;
    if (std::FILE* file = dos::openStream(name, mode)) return file;
    return searchPath(name, mode);
}

void loadSettings() {
    if (std::FILE* file = locateProgramFile(settingsFileName, "rb")) {
        std::uint8_t bytes[settingsSize];
        std::size_t size = std::fread(bytes, 1, sizeof bytes, file);
        std::fclose(file);
        if (applySettingsBytes(settings, bytes, size) == LoadResult::Unsupported)
            ui::messageBox(0, 0,
                           {"Unsupported version of ", settingsFileName, " found, defaults used"});
    }
    deriveRunTimeState();
}

void deriveRunTimeState() {
    std::memcpy(liveColors, displayColors(), sizeof liveColors);
    setStartupMarks();
    (void)selectionAttributesFromSettings;
}

void offerWriteSettings() {
    shell::KeyCode answer = ui::yesNoPrompt("Write changed parameters to disk? (y/N): ");
    if (answer == 'Y' || answer == 'y') writeSettings();
}

void writeSettings() {
    std::FILE* file = locateProgramFile(settingsFileName, "r+b");
    if (!file) file = createInNamedDirectory();
    if (!file) return;
    std::memcpy(displayColors(), liveColors, sizeof liveColors);
    settings.version = settingsVersion;
    bool written = std::fwrite(&settings, 1, settingsSize, file) == settingsSize;
    int error = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        errno = error;
        ui::messageBox(ui::withErrorText, 0, {"Error writing ", settingsFileName, ": "});
    }
}

void installConfigCommands() {
    ui::setMenuAction(ui::mainBar, "Write Setup To Disk", writeSettings);
}

}  // namespace config
