/*
 * Handles the setup menus: each command reads the hot letter or asks in an input box, then updates
 * the settings record. Sort and extra-information choices only change the record and the menu
 * marks, while the two input dialogs go on to offer a write when the value really changed.
 * installSetupCommands ties the handlers to their menu items.
 */
#include "setup/setup_menu.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "config/config_file.h"
#include "config/settings.h"
#include "filewin/windows.h"
#include "setup/color_setup.h"
#include "setup/settings_io.h"
#include "setup/setup_changed.h"
#include "setup/table_dialogs.h"
#include "ui/box.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"

namespace setup {

namespace {

using config::settings;

// The marks of Sort Options by hot letter: five keys, then the two orders.
constexpr char sortLetters[] = "NEDSUAc";
// Letters from this index on give the order: A at 5 becomes 0, ascending, and c at 6 becomes 1,
// descending.
constexpr int orderMarks = 5;

constexpr const char* maxFilesText = "2515";
// Keeps the text shown in the prompt and the refusal in step with the real limit.
static_assert(config::maxFilesPerWindow == 2515);
constexpr int filesFieldLength = 4;
// The last byte stays free for the terminator.
constexpr int treeDrivesLength = sizeof settings.treeDrives - 1;

// A decimal number as the dialogs read it: leading blanks, a sign, digits;
// text that is not a number is 0.
int decimalValue(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return 0;
    bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    long value = 0;
    // Stops at the first character that is not a digit, so "12x" gives 12. There is no overflow
    // check; the caller's four-character field keeps the value small.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return static_cast<int>(negative ? -value : value);
}

// The number of files the user asks for, or nothing after Esc or an empty
// answer; out-of-range answers are refused and asked again.
std::optional<std::uint16_t> askFilesPerWindow() {
    for (;;) {
        std::string present = std::to_string(settings.filesPerWindow);
        std::optional<std::string> answer = ui::inputBox(
            "Set # files per window",
            std::string("Enter # files per window (max of ") + maxFilesText + "): ", present,
            static_cast<int>(present.size()), filesFieldLength);
        if (!answer || answer->empty()) return std::nullopt;
        // A negative number wraps to a large one and fails the upper limit: -1 becomes 65535.
        auto value = static_cast<std::uint16_t>(decimalValue(*answer));
        if (value >= config::minFilesPerWindow && value <= config::maxFilesPerWindow) return value;
        ui::messageBox(0, 0, {"# files per window must be >= 100 and <= ", maxFilesText});
    }
}

}  // namespace

void sortOptionCommand() {
    const char* letter = std::strchr(sortLetters, ui::currentHotLetter());
    // strchr also matches the terminator, so a hot letter of 0 would give a pointer to the end of
    // the string; the second test rejects it.
    if (letter == nullptr || *letter == '\0') return;
    int index = static_cast<int>(letter - sortLetters);
    if (index < orderMarks)
        settings.sortKey = static_cast<std::uint8_t>(index);
    else
        settings.sortDescending = static_cast<std::uint8_t>(index - orderMarks);
    // The marks are rebuilt from the settings before the menu is redrawn, so the two can't
    // disagree. The current window's own sort is not touched here.
    setStartupMarks();
    ui::redrawPullDown();
}

void extraInfoCommand() {
    int chosen = ui::currentHotLetter() == '2' ? 1 : 0;
    std::uint8_t* marks = ui::extraInfoMarks;
    // Choosing a marked item clears it, and setting one clears the other, so at most one stays on.
    // From mode 1, choosing the second item gives mode 2; choosing it again gives 0.
    marks[chosen] = marks[chosen] ? 0 : 1;
    if (marks[chosen]) marks[1 - chosen] = 0;
    settings.extraInfoMode = marks[0] ? 1 : marks[1] ? 2 : 0;
    ui::redrawPullDown();
}

void nameExtCommand() {
    settings.nameExtColumns = settings.nameExtColumns ? 0 : 1;
    // Only leaves a request; nothing is drawn here.
    filewin::windows.refreshRequest = -1;
}

void filesPerWindowDialog() {
    setupChanged = false;
    std::optional<std::uint16_t> value = askFilesPerWindow();
    // Esc, an empty answer or the same number leaves setupChanged clear, and the offer below does
    // nothing.
    if (value && *value != settings.filesPerWindow) {
        settings.filesPerWindow = *value;
        setupChanged = true;
        ui::messageBox(ui::withoutAlert, 0, {"Note: current windows still use the old # files."});
    }
    offerWriteIfChanged();
}

void treeDrivesDialog() {
    std::optional<std::string> answer =
        ui::inputBox("Select Drives to Always Write",
                     "Enter Drives to always write DIR TREE data to: ", settings.treeDrives,
                     static_cast<int>(std::strlen(settings.treeDrives)), treeDrivesLength);
    // Only Esc leaves the list alone; an empty answer goes on and clears it.
    if (!answer) return;
    // Capitals come before the comparison, so typing "cd" over a stored "CD" counts as no change.
    for (char& c : *answer)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (*answer == settings.treeDrives) return;
    // Zeroing the whole field removes the tail of a longer old list and leaves the new one
    // terminated, since the copy stops one byte short of the end.
    std::memset(settings.treeDrives, 0, sizeof settings.treeDrives);
    std::memcpy(settings.treeDrives, answer->data(),
                std::min(answer->size(), static_cast<std::size_t>(treeDrivesLength)));
    // Offered directly, without setupChanged, as this point is reached only after a real change.
    offerWriteSettings();
}

void installSetupCommands() {
    ui::setMenuAction(ui::setupMenu, "Screen Colors", startColorSetup);
    ui::setMenuAction(ui::setupMenu, "# Files per Window", filesPerWindowDialog);
    ui::setMenuAction(ui::setupMenu, "Point and Go Setup         Alt-P", tableDialog);
    ui::setMenuAction(ui::setupMenu, "User Defined Keys          Alt-U", tableDialog);
    // One handler serves all seven items and tells them apart by hot letter, so sortLetters must
    // match the letters of these items.
    for (const char* item :
         {"by Name", "by Ext", "by Date", "by Size", "Unsorted", "Ascending", "Descending"})
        ui::setMenuAction(ui::sortOptionsMenu, item, sortOptionCommand);
    ui::setMenuAction(ui::startupMenu, "Extra File Info (1 col)", extraInfoCommand);
    ui::setMenuAction(ui::startupMenu, "Extra File Info (2 col)", extraInfoCommand);
    ui::setMenuAction(ui::otherOptionsMenu, "Display files as NAME    EXT", nameExtCommand);
    ui::setMenuAction(ui::treeOptionsMenu, "Select Drives to Always Write", treeDrivesDialog);
    for (const char* item : {"Accept", "Reset", "Quit"})
        ui::setMenuAction(ui::colorSetupBar, item, colorSetupChoice);
}

}  // namespace setup
