#include "setup/settings_io.h"

#include <cstring>
#include <optional>
#include <string>

#include "config/config_file.h"
#include "config/settings.h"
#include "dos/files.h"
#include "filewin/file_window.h"
#include "filewin/paths.h"
#include "filewin/sorting.h"
#include "filewin/windows.h"
#include "runtime/keys.h"
#include "ui/box.h"
#include "ui/menu_tables.h"
#include "ui/screen_stack.h"

namespace setup {

namespace {

using config::settings;
using config::settingsFileName;

constexpr int directoryFieldLength = 65;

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
    std::string path = filewin::joinPath(*answer, settingsFileName);
    std::FILE* file = dos::openStream(path.c_str(), "w+b");
    if (!file) ui::messageBox(0, 0, {"Can't open ", settingsFileName, " - parameters not written"});
    return file;
}

}  // namespace

void loadSettings() {
    if (config::loadSettings() == config::LoadResult::Unsupported)
        ui::messageBox(0, 0,
                       {"Unsupported version of ", settingsFileName, " found, defaults used"});
    applySettings();
}

void applySettings() {
    std::memcpy(config::liveColors, config::displayColors(ui::displayMode()),
                sizeof config::liveColors);
    filewin::FileWindow& window = filewin::current;
    window.selectionAttributes = selectionAttributesFromSettings();
    window.compare = filewin::comparisonForSortKey(settings.sortKey);
    window.sortOrder = settings.sortDescending ? filewin::sortDescending : filewin::sortAscending;
    bool wasOneColumn = window.extraInfo == 1;
    window.extraInfo = settings.extraInfoMode;
    if (window.extraInfo == 1 && !wasOneColumn) filewin::joinExtraInfo();
    if (window.extraInfo != 1 && wasOneColumn) filewin::leaveExtraInfo();
    setStartupMarks();
}

void offerWriteSettings() {
    runtime::KeyCode answer = ui::yesNoPrompt("Write changed parameters to disk? (y/N): ");
    if (answer == 'Y' || answer == 'y') writeSettings();
}

void writeSettings() {
    std::FILE* file = config::locateProgramFile(settingsFileName, "r+b");
    if (!file) file = createInNamedDirectory();
    if (!file) return;
    if (!config::writeSettingsFile(file, ui::displayMode()))
        ui::messageBox(ui::withErrorText, 0, {"Error writing ", settingsFileName, ": "});
}

void installSettingsCommands() {
    ui::setMenuAction(ui::mainBar, "Write Setup To Disk", writeSettings);
}

}  // namespace setup
