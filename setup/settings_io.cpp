/*
 * Carries the settings record to the running program and to disk. At start-up loadSettings reads
 * the file and applySettings passes the values to the live colours, the current window and the
 * menu marks. For writing, writeSettings finds the file or asks for a directory, has the config
 * layer write it, lets the file windows know, and reports the outcome last.
 */
#include "setup/settings_io.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "config/config_file.h"
#include "config/settings.h"
#include "dos/files.h"
#include "dos/find.h"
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

}  // namespace

void setStartupMarks() {
    // All marks are cleared first, so exactly one key and one order remain. Marks 0 to 4 are the
    // keys, 5 ascending and 6 descending: sortKey 2 with sortDescending set marks 2 and 6.
    std::memset(ui::sortMarks, 0, sizeof ui::sortMarks);
    ui::sortMarks[settings.sortKey] = 1;
    ui::sortMarks[settings.sortDescending ? 6 : 5] = 1;
    std::memset(ui::extraInfoMarks, 0, sizeof ui::extraInfoMarks);
    // Modes 1 and 2 use marks 0 and 1; mode 0 marks neither.
    if (settings.extraInfoMode != 0) ui::extraInfoMarks[settings.extraInfoMode - 1] = 1;
}

namespace {

// Where ZL.CFG is to be created when none exists; empty when the user declines.
std::string pathInNamedDirectory() {
    std::string prompt = std::string("Can't find ") + settingsFileName +
                         ", enter target directory (ENTER = current, ESC to quit):";
    std::string current = dos::currentDirectory();
    std::optional<std::string> answer =
        ui::inputBox("", prompt, current, static_cast<int>(current.size()), directoryFieldLength);
    // Esc and an emptied field both count as declining. Plain Enter returns the current directory,
    // which the field starts with.
    if (!answer || answer->empty()) return {};
    return filewin::joinPath(*answer, settingsFileName);
}

void reportWrite(const config::SettingsWrite& result, bool found) {
    using config::keptSettingsFileName;
    // Set just before the boxes that show the error text. A keep error takes precedence, matching
    // the order of the tests below.
    errno = result.keepError != 0 ? result.keepError : result.writeError;
    if (result.keepError != 0)
        ui::messageBox(ui::withErrorText, 0,
                       {"Can't keep ", settingsFileName, " as ", keptSettingsFileName,
                        " - parameters not written: "});
    else if (result.writeError != 0 && !found)
        ui::messageBox(0, 0, {"Can't open ", settingsFileName, " - parameters not written"});
    else if (result.writeError != 0)
        ui::messageBox(ui::withErrorText, 0, {"Error writing ", settingsFileName, ": "});
    // Outside the chain above, so the user learns of the renamed file even when writing the new
    // one failed.
    if (result.keptOld)
        ui::messageBox(0, 0, {"Unsupported ", settingsFileName, " kept as ", keptSettingsFileName});
}

// The windows that show the directory of the file written list it at once,
// as they would a copied file.
void reportWrittenFile(const std::string& path) {
    std::string directory, name;
    std::string full = filewin::resolveTarget(dos::currentDirectory(), settingsFileName, path,
                                              false, &directory, &name);
    dos::FindRecord found;
    // The search attributes admit hidden and system files as well as ordinary ones. If the file
    // can't be found, no window is told.
    if (full.empty() || !dos::findFirst(full.c_str(), dos::attrHidden | dos::attrSystem, found))
        return;
    filewin::FileEntry entry{};
    std::memcpy(entry.name, found.name, sizeof entry.name);
    entry.attributes = static_cast<std::uint8_t>(found.attributes & 0x3F);
    entry.date = found.date;
    entry.time = found.time;
    entry.size = static_cast<std::int32_t>(found.size);
    filewin::noteFileAdded(directory.c_str(), found.name, entry);
}

}  // namespace

void loadSettings() {
    // Only an unsupported version gets a message here; the settings are applied whatever the
    // result.
    if (config::loadSettings() == config::LoadResult::Unsupported)
        ui::messageBox(0, 0,
                       {"Unsupported version of ", settingsFileName, " found, defaults used"});
    applySettings();
}

void applySettings() {
    std::memcpy(config::liveColors, config::displayColors(ui::displayMode()),
                sizeof config::liveColors);
    filewin::FileWindow& window = filewin::current;
    window.selectionAttributes = config::selectionAttributesOf(settings);
    window.compare = filewin::comparisonForSortKey(settings.sortKey);
    window.sortOrder = settings.sortDescending ? filewin::sortDescending : filewin::sortAscending;
    // Read before the mode is overwritten, so the calls below run only on a change: 0 to 1 joins,
    // 1 to 2 leaves, 1 to 1 does neither.
    bool wasOneColumn = window.extraInfo == 1;
    window.extraInfo = settings.extraInfoMode;
    if (window.extraInfo == 1 && !wasOneColumn) filewin::joinExtraInfo();
    if (window.extraInfo != 1 && wasOneColumn) filewin::leaveExtraInfo();
    setStartupMarks();
}

void offerWriteSettings() {
    runtime::KeyCode answer = ui::yesNoPrompt("Write changed parameters to disk? (y/N): ");
    // Any other answer skips the write, but the changed settings stay in force in memory.
    if (answer == 'Y' || answer == 'y') writeSettings();
}

void writeSettings() {
    std::string path;
    // Opened only to locate the file: "r+b" never creates one. It is closed again before
    // writeSettingsFile gets the path.
    std::FILE* file = config::locateProgramFile(settingsFileName, "r+b", &path);
    bool found = file != nullptr;
    if (file) std::fclose(file);
    if (!found) path = pathInNamedDirectory();
    if (path.empty()) return;
    config::SettingsWrite result = config::writeSettingsFile(path, ui::displayMode());
    // The kept file is listed even if the write then failed; the new one only when both steps
    // succeeded. The error codes travel in result, so the DOS calls made here can't disturb the
    // later report.
    if (result.keptOld) reportWrittenFile(result.keptPath);
    if (result.keepError == 0 && result.writeError == 0) reportWrittenFile(path);
    reportWrite(result, found);
}

void installSettingsCommands() {
    ui::setMenuAction(ui::mainBar, "Write Setup To Disk", writeSettings);
}

}  // namespace setup
