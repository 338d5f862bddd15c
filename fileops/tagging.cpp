/*
 * Tags and untags files in the current window and controls which files it lists. The tagging
 * commands store their pattern, mask or date range in the shared criteria, then run one common
 * loop with a test function that reads them back. Tag bits, tagged count and tagged bytes change
 * together, and the totals are drawn after them. The selection commands instead change the
 * window's mask or attributes and reread it, because the new choice shows only after a reread.
 */
#include "fileops/tagging.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "config/settings.h"
#include "dos/bios.h"
#include "fileops/form_fields.h"
#include "filewin/cursor.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/entry_store.h"
#include "filewin/file_window.h"
#include "filewin/windows.h"
#include "ui/box.h"
#include "ui/menu_tables.h"

namespace fileops {

namespace {

using filewin::current;
using filewin::entryAt;
using filewin::FileEntry;

// The dates start blank and are filled when the form first opens. The times span a whole day:
// 12:00:00 A packs to 0 and 11:59:59 P to 49021.
TagCriteria initialCriteria() {
    TagCriteria c;
    std::strcpy(c.fromDate, "        ");
    std::strcpy(c.fromTime, "12:00:00");
    std::strcpy(c.fromAmPm, "A");
    std::strcpy(c.toDate, "        ");
    std::strcpy(c.toTime, "11:59:59");
    std::strcpy(c.toAmPm, "P");
    return c;
}

std::uint32_t sizeOf(const FileEntry& entry) {
    return static_cast<std::uint32_t>(entry.size);
}

void redrawIfVisible(int index) {
    if (filewin::isVisible(index)) filewin::drawEntryAt(index, index == current.cursor ? 1 : 0);
}

// Letters a to z in upper case; everything else as typed.
void copyUpperCase(char* field, const std::string& text, std::size_t limit) {
    // At most limit characters are copied and the terminator follows them, so the field must have
    // room for limit + 1.
    std::size_t n = std::min(text.size(), limit);
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        field[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    field[n] = '\0';
}

// One two-character group of a date or time text.
int groupValue(char* text, int at) {
    // A leading blank is turned into a zero in the buffer itself, so " 3" reads as 3 and the form
    // shows "03" when it opens again.
    if (text[at] == ' ') text[at] = '0';
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// The selection attributes and the toggles of "by Attribute" that show them.
struct CriteriaToggle {
    std::uint8_t* flag;
    std::uint8_t bit;
};
// clang-format off
const CriteriaToggle criteriaToggles[] = {
    {&ui::criteriaNormal,    0x40},
    {&ui::criteriaArchive,   0x20},
    {&ui::criteriaDirectory, 0x10},
    {&ui::criteriaHidden,    0x02},
    {&ui::criteriaReadOnly,  0x01},
    {&ui::criteriaSystem,    0x04},
};
// clang-format on

// The "Tag by Date/Time" form: screen row 10, column 24, 8 rows of 30.
// clang-format off
constexpr FormLabel dateTimeLabels[] = {
    {"MM/DD/YY HH:MM:SS Am/Pm", 1, 6},
    {"From",                    3, 1},
    {"To",                      5, 1},
    {"Press ESC to Quit",       7, 6},
};
// clang-format on

// Converts the form's texts into the date range; false after a message for
// each text that is not valid.
bool convertDateTimeForm() {
    // All four texts are checked even after a failure, so the user sees every invalid one at once.
    // An invalid text leaves 0 in its part of the range, but the false result keeps that range
    // from being used.
    TagCriteria& c = tagCriteria;
    bool failed = false;
    auto report = [&failed](bool& error, const char* label) {
        if (!error) return;
        ui::messageBox(0, 0, {"Invalid ", label});
        failed = true;
        // The parsers set the flag but do not clear it, so without this reset one bad text would
        // also be reported for those after it.
        error = false;
    };
    bool error = false;
    c.range.fromDate = parseDateField(c.fromDate, error);
    report(error, "from date");
    c.range.fromTime = parseTimeField(c.fromTime, c.fromAmPm, error);
    report(error, "from time");
    c.range.toDate = parseDateField(c.toDate, error);
    report(error, "to date");
    c.range.toTime = parseTimeField(c.toTime, c.toAmPm, error);
    report(error, "to time");
    return !failed;
}

}  // namespace

TagCriteria tagCriteria = initialCriteria();

void resetTagCriteria() {
    tagCriteria = initialCriteria();
}

void toggleTag(FileEntry& entry, int index) {
    // Directories are passed over, which keeps them out of the tagged count and bytes.
    if (filewin::isDirectory(entry)) return;
    entry.attributes ^= filewin::tagBit;
    filewin::FileWindow& w = current;
    // The bit has already been flipped, so this tests the new state: tagged now means the entry is
    // added to the figures.
    if (filewin::isTagged(entry)) {
        ++w.taggedCount;
        w.taggedBytes += sizeOf(entry);
    } else {
        --w.taggedCount;
        w.taggedBytes -= sizeOf(entry);
    }
    redrawIfVisible(index);
}

void tagMatching(TagPredicate predicate) {
    filewin::FileWindow& w = current;
    // The old count is kept so that the totals are drawn again only when something was tagged.
    std::int16_t before = w.taggedCount;
    for (int i = 0; i < w.count; ++i) {
        FileEntry& entry = entryAt(i);
        // Skipping entries already tagged keeps them from being counted twice, so repeated
        // commands add to the tags and never remove one.
        if ((entry.attributes & (filewin::tagBit | filewin::directoryBit)) != 0) continue;
        if (!predicate(entry)) continue;
        entry.attributes |= filewin::tagBit;
        redrawIfVisible(i);
        ++w.taggedCount;
        w.taggedBytes += sizeOf(entry);
    }
    if (w.taggedCount != before) filewin::drawListTotals();
}

int nameTest(const FileEntry& entry) {
    char name[13];
    return filewin::nameMatches(filewin::copyNameOut(name, entry), tagCriteria.namePattern) ? 1 : 0;
}

int attributeTest(const FileEntry& entry) {
    // One shared bit is enough: with mask 0x20 an entry of 0x21 matches and one of 0x01 does not.
    return (entry.attributes & tagCriteria.attributeMask) != 0 ? 1 : 0;
}

int dateRangeTest(const FileEntry& entry) {
    const DateRange& r = tagCriteria.range;
    // Both ends are inclusive, and the time matters only on the boundary dates. Packed dates and
    // times sort in calendar order, so plain number comparisons suffice.
    bool afterFrom =
        entry.date > r.fromDate || (entry.date == r.fromDate && entry.time >= r.fromTime);
    bool beforeTo = entry.date < r.toDate || (entry.date == r.toDate && entry.time <= r.toTime);
    return afterFrom && beforeTo ? 1 : 0;
}

std::uint16_t parseDateField(char* text, bool& error) {
    int month = groupValue(text, 0);
    int day = groupValue(text, 3);
    int year = groupValue(text, 6);
    if (month < 1 || month > 12 || day < 1 || day > 31 || text[2] != '/' || text[5] != '/') {
        error = true;
        return 0;
    }
    // Two-digit years cover 1980 to 2079: 80 to 99 fall in the 1900s, 00 to 79 in the 2000s. No
    // accepted year lies before 1980, where the packed date begins.
    year += year < 80 ? 2000 : 1900;
    // Day in bits 0 to 4, month in bits 5 to 8, years since 1980 above. 03/15/94 gives 14 * 512 +
    // 3 * 32 + 15 = 7279.
    return static_cast<std::uint16_t>((year - 1980) * 512 + month * 32 + day);
}

std::uint16_t parseTimeField(char* text, const char* amPm, bool& error) {
    int hour = groupValue(text, 0);
    int minute = groupValue(text, 3);
    int second = groupValue(text, 6);
    char letter = amPm[0] >= 'a' && amPm[0] <= 'z' ? static_cast<char>(amPm[0] - 32) : amPm[0];
    if (hour < 1 || hour > 12 || minute > 59 || second > 59 || text[2] != ':' || text[5] != ':' ||
        (letter != 'A' && letter != 'P')) {
        error = true;
        return 0;
    }
    // On a 12-hour clock 12 A is midnight, hour 0, while 12 P is noon and stays 12. The other P
    // hours gain 12, so 11 P becomes 23.
    if (hour == 12 && letter == 'A') hour = 0;
    if (hour < 12 && letter == 'P') hour += 12;
    // Seconds are stored in steps of two, so an odd second is rounded down. 11:59:59 P gives 23 *
    // 2048 + 59 * 32 + 29 = 49021.
    return static_cast<std::uint16_t>(hour * 2048 + minute * 32 + second / 2);
}

void tagKey(runtime::KeyCode key) {
    // An entry must lie under the cursor, as the list is not tested for being empty here.
    FileEntry& entry = entryAt(current.cursor);
    bool tagged = filewin::isTagged(entry);
    // F2 flips the tag, while plus and minus only set or clear it, so a repeated plus does not
    // untag.
    if (key == runtime::key::F2 || (key == '+' && !tagged) || (key == '-' && tagged))
        toggleTag(entry, current.cursor);
    filewin::drawListTotals();
    // The cursor moves on even when no tag changed, so holding a key runs down the list; it stops
    // at the last entry.
    if (current.cursor < current.count - 1) filewin::moveCursor(runtime::key::Down);
}

void moveToTagged(int step) {
    const filewin::FileWindow& w = current;
    if (w.taggedCount == 0 || w.count <= 0) return;
    int index = w.cursor;
    // At most one full turn: a single tagged entry at the cursor is found again.
    for (int visited = 0; visited < w.count; ++visited) {
        // Adding the count keeps the sum from going negative when stepping back: with 5 entries,
        // index 0 and step -1 give 4. Stepping forward from 4 wraps to 0.
        index = (index + step + w.count) % w.count;
        if (filewin::isTagged(entryAt(index))) {
            filewin::moveCursorTo(index);
            return;
        }
    }
}

void tagCurrentFile() {
    if (current.count <= 0) return;
    toggleTag(entryAt(current.cursor), current.cursor);
    filewin::drawListTotals();
}

void tagByDateTime() {
    TagCriteria& c = tagCriteria;
    ui::ScreenBox box;
    openForm(box, 10, 24, 8, 30, "Tag by Date/Time", dateTimeLabels);
    // A leading blank means the dates have not been filled yet, and both get today's. Dates typed
    // earlier are kept for the next opening.
    if (c.fromDate[0] == ' ') {
        const char* today = filewin::dateText(dos::today());
        std::memcpy(c.fromDate, today, dateFieldLength);
        std::memcpy(c.toDate, today, dateFieldLength);
    }
    // clang-format off
    const FormField fields[] = {
        {c.fromDate, 8, 3, 6}, {c.fromTime, 8, 3, 15}, {c.fromAmPm, 1, 3, 26},
        {c.toDate,   8, 5, 6}, {c.toTime,   8, 5, 15}, {c.toAmPm,   1, 5, 26},
    };
    // clang-format on
    showFormFields(box, fields);
    // The texts are converted only after every field was answered, and while the form is still
    // open, so messages about invalid texts appear over it.
    bool tag = editFormFields(box, fields) && convertDateTimeForm();
    closeForm(box);
    if (tag) tagMatching(dateRangeTest);
}

void invertTags() {
    // Each entry keeps the figures right through its own toggle, so the totals need drawing only
    // once, after the loop.
    for (int i = 0; i < current.count; ++i)
        toggleTag(entryAt(i), i);
    filewin::drawListTotals();
}

void tagModified() {
    // 0x20 is the archive bit, which DOS sets when a file is written.
    tagCriteria.attributeMask = 0x20;
    tagMatching(attributeTest);
}

void tagByName() {
    std::optional<std::string> answer =
        ui::inputBox("Tag by name", "File name pattern: ", "", 0, 12);
    if (!answer || answer->empty()) return;
    // The limit leaves the pattern's last byte for the terminator.
    copyUpperCase(tagCriteria.namePattern, *answer, sizeof tagCriteria.namePattern - 1);
    tagMatching(nameTest);
}

void tagToday() {
    std::uint16_t today = dos::today();
    // Times from 0 to 0xFFFF take in the whole day. Only the converted range is replaced; the
    // texts of the date form stay as they were.
    tagCriteria.range = {today, 0, today, 0xFFFF};
    tagMatching(dateRangeTest);
}

void untagAll() {
    filewin::FileWindow& w = current;
    for (int i = 0; i < w.count; ++i) {
        FileEntry& entry = entryAt(i);
        if (!filewin::isTagged(entry)) continue;
        // The bit is cleared before the row is drawn, so the row appears untagged.
        entry.attributes &= static_cast<std::uint8_t>(~filewin::tagBit);
        redrawIfVisible(i);
    }
    // With no tags left both figures are zero by definition, so they are set directly instead of
    // being counted down.
    w.taggedCount = 0;
    w.taggedBytes = 0;
    filewin::drawListTotals();
}

void selectTagged() {
    filewin::FileWindow& w = current;
    // Without tags this message abandons the command; going on would remove every entry from the
    // list.
    if (w.taggedCount == 0) ui::messageBox(0, 1, {"There are NO tagged files."});
    for (int i = 0; i < w.count; ++i) {
        FileEntry& entry = entryAt(i);
        // An entry already marked removed is out of the figures already.
        if (filewin::isTagged(entry) || entry.name[0] == 0) continue;
        // The listed figures are reduced before the empty name marks the entry as removed.
        // Directories go too, since the tagging functions here pass over them. Only the list
        // changes, not the files on disk.
        --w.listedCount;
        w.listedBytes -= sizeOf(entry);
        entry.name[0] = 0;
    }
    filewin::drawListTotals();
    // The marked entries are squeezed out first, so that layout and drawing work on the shortened
    // list.
    filewin::compactEntries();
    filewin::layoutWindow();
    filewin::drawWindow(1);
}

void fileNameMask() {
    std::optional<std::string> answer = ui::inputBox("", "Enter Selection Mask: ", "", 0, 10);
    if (!answer || answer->empty()) return;
    copyUpperCase(current.selectionMask, *answer, filewin::maskLimit);
    filewin::rereadCurrent();
}

void clearMask() {
    current.selectionMask[0] = '\0';
    current.maskSense = 1;
    filewin::rereadCurrent();
}

void invertMask() {
    current.maskSense = current.maskSense != 0 ? 0 : 1;
    filewin::rereadCurrent();
}

void loadCriteriaAttributes() {
    // Copies the window's selection into the menu's toggles, so they start from what is in force
    // now.
    for (const CriteriaToggle& t : criteriaToggles)
        *t.flag = (current.selectionAttributes & t.bit) != 0 ? 1 : 0;
}

void changeCriteriaAttributes() {
    // The selection is rebuilt from nothing, so a bit without a toggle is dropped. Archive and
    // Hidden alone give 0x20 | 0x02 = 0x22.
    std::uint8_t selection = 0;
    for (const CriteriaToggle& t : criteriaToggles)
        if (*t.flag != 0) selection |= t.bit;
    current.selectionAttributes = selection;
    filewin::rereadCurrent();
}

void resetCriteriaToDefaults() {
    // The attributes are set before the mask is cleared, because clearing it rereads the window
    // and that one reread then applies both.
    current.selectionAttributes = config::selectionAttributesOf(config::settings);
    clearMask();
}

void installTaggingCommands() {
    // clang-format off
    struct Command { ui::MenuItem* list; const char* text; ui::MenuAction action; };
    // "by Attribute" loads the toggles from the window and "Change Attrib's as shown" writes them
    // back, so these two entries belong together.
    const Command commands[] = {
        {ui::tagMenu,                "Current file",             tagCurrentFile},
        {ui::tagMenu,                "Date/Time",                tagByDateTime},
        {ui::tagMenu,                "Invert",                   invertTags},
        {ui::tagMenu,                "Modified",                 tagModified},
        {ui::tagMenu,                "by Name",                  tagByName},
        {ui::tagMenu,                "Today",                    tagToday},
        {ui::tagMenu,                "Untag All",                untagAll},
        {ui::tagMenu,                "Select Tagged",            selectTagged},
        {ui::criteriaMenu,           "by Attribute",             loadCriteriaAttributes},
        {ui::criteriaMenu,           "Reset to Defaults",        resetCriteriaToDefaults},
        {ui::criteriaMenu,           "File Name Mask",           fileNameMask},
        {ui::criteriaMenu,           "Clear Mask",               clearMask},
        {ui::criteriaMenu,           "Invert Mask",              invertMask},
        {ui::criteriaAttributesMenu, "Change Attrib's as shown", changeCriteriaAttributes},
    };
    // clang-format on
    for (const Command& c : commands)
        ui::setMenuAction(c.list, c.text, c.action);
}

}  // namespace fileops
