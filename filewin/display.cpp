/*
 * Draws the header, the title lines and the file list of the current window, and works out where
 * each entry stands. layoutWindow derives columns, rows per column and the top entry from the
 * count, the cursor and extraInfo; the position functions and drawWindow rely on those values, so
 * it must run after a change to any of these. Drawing an entry writes at the current output
 * position in fixed-width parts, which add up to the column width. Dates and times are formatted
 * in one shared buffer, so each text must be used before the next is made.
 */
#include "filewin/display.h"

#include <cstring>
#include <string>

#include "config/settings.h"
#include "dos/drives.h"
#include "filewin/cursor.h"
#include "filewin/entry_store.h"
#include "filewin/windows.h"
#include "ui/screen.h"
#include "ui/status_line.h"

namespace filewin {

namespace {

using ui::ColorSlot;

constexpr std::string_view speedSearchPrompt = "Find File: ALPHANUMERIC searches, ESC/other quits";

// Box-drawing characters of the frame texts, written here in their Unicode
// form for readability and drawn as code page 437.
// clang-format off
struct BoxChar { const char* utf8; char cp437; };
constexpr BoxChar boxChars[] = {
    {"║", '\xBA'}, {"═", '\xCD'}, {"╔", '\xC9'}, {"╗", '\xBB'}, {"╦", '\xCB'}, {"╚", '\xC8'},
    {"╝", '\xBC'}, {"╠", '\xCC'}, {"╣", '\xB9'}, {"╩", '\xCA'}, {"╡", '\xB5'}, {"╞", '\xC6'},
    {"│", '\xB3'},
};
constexpr const char* headerRow4 =
    "║            TOTAL ║ SELECTED:       FILES             BYTES ║ MSK:";
constexpr const char* headerRow5 =
    "║            FREE  ║ TAGGED:         FILES             BYTES ║ ATR:";
constexpr const char* extraInfoHeading =
    "      NAME           USED  ALLOCATED     DATE         TIME      R H S A DIR   ";
struct TitleEnds { std::uint8_t left, right; };
constexpr TitleEnds titleEnds[] = {{0xCC, 0xB9}, {0xC9, 0xBB}, {0xCD, 0xCD}, {0xC8, 0xBC}};
// Runs parallel to attributeLetters. The directory bit is absent because callers show it in a form
// of their own.
constexpr std::uint8_t attributeBits[] = {0x01, 0x02, 0x04, 0x20};
constexpr const char* attributeLetters[] = {" R", " H", " S", " A"};
// clang-format on

std::string cp437(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        bool matched = false;
        for (const BoxChar& b : boxChars) {
            std::size_t n = std::strlen(b.utf8);
            if (utf8.substr(0, n) == b.utf8) {
                out += b.cp437;
                utf8.remove_prefix(n);
                matched = true;
                break;
            }
        }
        if (!matched) {
            out += utf8.front();
            utf8.remove_prefix(1);
        }
    }
    return out;
}

void putAt(int row, int column, std::string_view utf8) {
    ui::putTextAt(row, column, cp437(utf8));
}

// Fills eight columns whatever the attributes, two for each letter or dot.
void putAttributeLetters(std::uint8_t attributes) {
    for (int i = 0; i < 4; ++i)
        ui::putText((attributes & attributeBits[i]) != 0 ? attributeLetters[i] : " .");
}

// Text longer than the width is written whole, not cut.
void putPadded(std::string_view text, int width) {
    ui::putText(text);
    if (static_cast<int>(text.size()) < width)
        ui::putRepeated(' ', width - static_cast<int>(text.size()));
}

// Both dateText and timeText return this buffer, so a second call overwrites the first result.
char dateTimeBuffer[9];

// The fill replaces a leading zero: 7 gives " 7" with a blank and "07" with '0'. Values from 100
// up keep only their last two digits.
void twoDigits(char* out, unsigned value, char fill) {
    out[0] = value < 10 ? fill : static_cast<char>('0' + value / 10 % 10);
    out[1] = static_cast<char>('0' + value % 10);
}

// Takes 15 columns: two for the tag mark and 13 for the name, which leaves room for the backslash
// after a 12-character directory name.
void putNameField(const FileEntry& entry) {
    ui::putText(isTagged(entry) ? std::string_view("\x1A ") : std::string_view("  "));
    char name[13];
    copyNameOut(name, entry);
    std::string text;
    const char* dot = std::strchr(name, '.');
    if (config::settings.nameExtColumns && dot != nullptr) {
        text.assign(name, static_cast<std::size_t>(dot - name));
        // The extension starts at the tenth character, so "README.TXT" becomes "README", three
        // blanks and "TXT".
        text.resize(9, ' ');
        text += dot + 1;
    } else {
        text = name;
    }
    if (isDirectory(entry)) text += '\\';
    putPadded(text, 13);
}

// Adds 63 columns to the 15 of the name field, filling the 78 of a single column. A change to one
// part must keep that sum and match extraInfoHeading.
void putOneColumnInfo(const FileEntry& entry) {
    if (isDirectory(entry)) {
        ui::putText("     <DIR>      <DIR>");
    } else {
        auto size = static_cast<std::uint32_t>(entry.size);
        std::uint16_t cluster = current.drive != nullptr ? current.drive->bytesPerCluster : 0;
        ui::putLong(size, 10, ' ');
        // The allocated size is rounded up to whole clusters: 5000 bytes in clusters of 4096 show
        // as 8192. With no cluster size known, the plain size is repeated.
        ui::putLong(cluster != 0 ? ui::alignUp(size, cluster) : size, 11, ' ');
    }
    ui::putText("   ");
    ui::putText(dateText(entry.date));
    ui::putText("   ");
    int pm = 0;
    ui::putText(timeText(entry.time, &pm));
    ui::putText(pm ? " pm  " : " am  ");
    putAttributeLetters(entry.attributes);
    ui::putText(isDirectory(entry) ? " DIR" : "    ");
    ui::putRepeated(' ', 3);
}

// Adds 24 columns to the name field's 15, which makes the 39 of a two-column window.
void putTwoColumnInfo(const FileEntry& entry) {
    if (isDirectory(entry)) {
        ui::putText(" <DIR>");
    } else if (entry.size < 999999) {
        ui::putLong(static_cast<std::uint32_t>(entry.size), 6, ' ');
    } else {
        // Larger sizes are given in k to stay within six columns: 2000000 bytes show as " 1953k".
        ui::putLong(static_cast<std::uint32_t>(entry.size) / 1024, 5, ' ');
        ui::putChar('k');
    }
    ui::putChar(' ');
    ui::putText(dateText(entry.date));
    ui::putChar(' ');
    int pm = 0;
    // Only the first five characters are taken, which leaves out the seconds.
    ui::putText(std::string_view(timeText(entry.time, &pm), 5));
    ui::putText(pm ? "p " : "a ");
    ui::putChar(' ');
}

// Writes into the header's Path field. In show-dirs mode the field follows the highlighted entry,
// so drawHeaderFields leaves it alone then.
void putDirectoryField(const FileEntry& entry) {
    ColorSlot previous = ui::selectColor(ui::NormalText);
    ui::setPosition(2, 14);
    ui::putField(directoryText(entry.directory), 65, ' ');
    ui::selectColor(previous);
}

std::string titleText() {
    std::string_view path = current.path;
    // Tested first, since a list of the whole drive is titled by its root, as in "C:\...", and not
    // by the window's path.
    if (current.showDirs & showAllDirs) return std::string(path.substr(0, 3)) + "...";
    if (current.showDirs & showSubDirs) return std::string(path) + "...";
    return std::string(path);
}

}  // namespace

void drawHeaderFrame() {
    ColorSlot previous = ui::selectColor(ui::NormalText);
    ui::clearScreen();
    ui::selectColor(ui::BackgroundText);
    putAt(1, 0, "╔═ Volume ══╦═ Path ");
    ui::putRepeated(0xCD, 59);
    ui::putChar(0xBB);
    for (int column : {0, 12, 79})
        ui::putCharAt(2, column, 0xBA);
    ui::putCharAt(3, 0, 0xBA);
    ui::putRepeated(' ', 11);  // frame colour under the Volume field's corner
    // The blanks filled columns 1 to 11, so this corner lands in column 12, under the divider of
    // the row above. The junctions for Files and Selection then overwrite parts of the line.
    ui::putChar(0xC8);
    ui::putRepeated(0xCD, 66);
    putAt(3, 19, "╦═ Files ");
    putAt(3, 61, "╦═ Selection ");
    ui::putCharAt(3, 79, 0xB9);
    putAt(4, 0, headerRow4);
    ui::putCharAt(4, 79, 0xBA);
    putAt(5, 0, headerRow5);
    ui::putCharAt(5, 79, 0xBA);
    ui::putCharAt(6, 0, 0xCC);
    ui::putRepeated(0xCD, 78);
    ui::putChar(0xB9);
    ui::putCharAt(6, 19, 0xCA);
    ui::putCharAt(6, 61, 0xCA);
    drawStatusLine(true);
    ui::selectColor(ui::NormalText);
    (void)previous;
}

// A drive's byte count in the 10 columns of the header: in bytes while it
// fits, else in k as the entry sizes are, in M or G on the largest disks.
void putDriveBytes(std::uint64_t bytes) {
    constexpr std::uint64_t fitsTen = 9999999999ULL, fitsNine = 999999999ULL;
    if (bytes <= fitsTen) {
        ui::putLong(bytes, 10, ' ');
        return;
    }
    const char* unit = "kMGT";
    std::uint64_t value = bytes / 1024;
    // Divides until nine digits are enough, leaving the tenth column for the unit. 20000000000000
    // bytes are 19531250000 k, still too long, and so show as 19073486M.
    while (value > fitsNine && unit[1] != 0) {
        value /= 1024;
        ++unit;
    }
    ui::putLong(value, 9, ' ');
    ui::putChar(static_cast<std::uint8_t>(*unit));
}

void drawDriveTotals() {
    ColorSlot previous = ui::selectColor(ui::NormalText);
    const DriveInfo* drive = current.drive;
    ui::setPosition(4, 2);
    putDriveBytes(drive != nullptr ? drive->totalBytes : 0);
    ui::setPosition(5, 2);
    putDriveBytes(drive != nullptr ? drive->freeBytes : 0);
    ui::selectColor(previous);
}

void drawListTotals() {
    ColorSlot previous = ui::selectColor(ui::NormalText);
    ui::setPosition(4, 31);
    ui::putNumber(current.listedCount, 5, ' ');
    ui::setPosition(4, 44);
    ui::putLong(current.listedBytes, 10, ' ');
    ui::setPosition(5, 31);
    ui::putNumber(current.taggedCount, 5, ' ');
    ui::setPosition(5, 44);
    ui::putLong(current.taggedBytes, 10, ' ');
    ui::selectColor(previous);
}

void drawHeaderFields() {
    ColorSlot previous = ui::selectColor(ui::NormalText);
    ui::setPosition(2, 1);
    ui::putField(current.drive != nullptr ? current.drive->volumeLabel : "", 11, ' ');
    if (current.showDirs == 0) {
        ui::setPosition(2, 14);
        ui::putField(current.path, 65, ' ');
    }
    drawDriveTotals();
    drawListTotals();
    ui::setPosition(4, 68);
    // A "~" marks the inverted sense, in which the list holds the names that do not match the
    // mask.
    ui::putChar(current.maskSense == 0 ? '~' : ' ');
    ui::putField(current.selectionMask, 10, ' ');
    ui::setPosition(5, 68);
    std::uint8_t selection = current.selectionAttributes;
    // "N" stands for bit 0x40, which attributesSelected takes as admitting files with no
    // attributes set.
    ui::putChar((selection & 0x40) != 0 ? 'N' : ' ');
    putAttributeLetters(selection);
    ui::putText((selection & 0x10) != 0 ? " D" : " .");
    ui::selectColor(previous);
}

// Clamps the cursor into the list and moves topIndex only as far as needed to show it, so a window
// that already shows its cursor normally keeps its place.
void layoutWindow() {
    FileWindow& w = current;
    w.columns = (w.extraInfo == 1 || w.extraInfo == 2) ? w.extraInfo : 5;
    w.columnWidth = static_cast<std::int16_t>(78 / w.columns);
    if (w.count <= 0) {
        // One and not zero, because entryRow and entryColumn divide by it.
        w.rowsPerColumn = 1;
        w.cursor = 0;
        w.topIndex = 0;
        return;
    }
    int visible = w.listRows * w.columns;
    if (w.columns == 1) {
        visible = w.listRows;
        // With the whole count in one column, the division in entryColumn gives 0 and the
        // remainder in entryRow is the plain offset.
        w.rowsPerColumn = w.count;
    } else if (w.count < visible) {
        // A short list is spread over the columns, rounding up: 12 entries in 5 columns make 3
        // rows, with the fifth column empty.
        w.rowsPerColumn = static_cast<std::int16_t>((w.count + w.columns - 1) / w.columns);
    } else {
        w.rowsPerColumn = w.listRows;
    }
    if (w.cursor >= w.count) w.cursor = static_cast<std::int16_t>(w.count - 1);
    if (w.cursor < 0) w.cursor = 0;
    if (visible >= w.count) {
        w.topIndex = 0;
        return;
    }
    if (w.cursor < w.topIndex || w.cursor - w.topIndex >= visible) {
        // A single column puts the cursor near the middle: cursor 30 with 10 rows gives topIndex
        // 25. With several columns, the cursor's entry becomes the first one shown.
        if (w.columns == 1)
            w.topIndex = static_cast<std::int16_t>(std::max(0, w.cursor - w.listRows / 2));
        else
            w.topIndex = w.cursor;
    }
    // Keeps the last page full: with 60 entries and 50 places, topIndex goes no higher than 10.
    if (w.count - w.topIndex < visible) w.topIndex = static_cast<std::int16_t>(w.count - visible);
}

// The position inside the column. With listTop 8, topIndex 20 and 10 rows per column, entry 33 is
// at offset 13 and so in row 11.
int entryRow(int index) {
    return current.listTop + (index - current.topIndex) % current.rowsPerColumn;
}

// Whole columns passed, times their width, after the frame in column 0. The same entry 33 is in
// the second column, which starts at 16 when columns are 15 wide.
int entryColumn(int index) {
    return 1 + (index - current.topIndex) / current.rowsPerColumn * current.columnWidth;
}

// Expects NormalText to be selected, as it sets that colour again after a highlighted or tagged
// entry. The highlight takes precedence over the tag colour, but the tag mark is still drawn.
void drawEntryLine(const FileEntry& entry, int highlight) {
    if (highlight)
        ui::selectColor(ui::HighlightedText);
    else if (isTagged(entry))
        ui::selectColor(ui::TaggedFileNameText);
    putNameField(entry);
    if (current.extraInfo == 1)
        putOneColumnInfo(entry);
    else if (current.extraInfo == 2)
        putTwoColumnInfo(entry);
    else if (current.columnWidth > 15)
        ui::putRepeated(' ', current.columnWidth - 15);
    if (highlight || isTagged(entry)) ui::selectColor(ui::NormalText);
}

void drawEntryAt(int index, int highlight) {
    // Indexes outside the list are ignored, so the bar may be erased or drawn without a check by
    // the caller.
    if (index < 0 || index >= current.count) return;
    ui::setPosition(entryRow(index), entryColumn(index));
    drawEntryLine(entryAt(index), highlight);
    if (highlight && current.showDirs != 0) putDirectoryField(entryAt(index));
}

void drawNoFiles(int highlight) {
    ColorSlot previous = ui::selectColor(highlight ? ui::HighlightedText : ui::NormalText);
    // Below the first list row, unless the window has only that one row.
    int row = current.listTop + (current.listRows > 1 ? 1 : 0);
    ui::putTextAt(row, 35, "No files!");
    ui::selectColor(previous);
}

// The line fills all 80 columns: two ends, four for the brackets and blanks, and 74 shared by the
// text and the rule behind it. Longer text is cut.
void drawTitleLine(int row, std::string_view text, int style) {
    constexpr std::size_t room = 74;  // between the ends and their blanks
    text = text.substr(0, room);
    ColorSlot previous = ui::selectColor(ui::BackgroundText);
    const TitleEnds& ends = titleEnds[style & 3];
    ui::setPosition(row, 0);
    ui::putChar(ends.left);
    ui::putText("\xB5 ");
    ui::putText(text);
    ui::putText(" \xC6");
    ui::putRepeated(0xCD, static_cast<int>(room - text.size()));
    ui::putChar(ends.right);
    ui::selectColor(previous);
}

void drawWindow(int highlight) {
    FileWindow& w = current;
    if (windows.windowCount > 1 || w.showDirs != 0) drawTitleLine(w.top, titleText(), 0);
    ColorSlot previous = ui::selectColor(ui::NormalText);
    for (int r = 0; r < w.listRows; ++r) {
        int row = w.listTop + r;
        ui::selectColor(ui::BackgroundText);
        ui::putCharAt(row, 0, 0xBA);
        ui::putCharAt(row, 79, 0xBA);
        ui::selectColor(ui::NormalText);
        ui::setPosition(row, 1);
        if (r < w.rowsPerColumn) {
            // Goes across the row by stepping a whole column ahead: with 12 entries in 3 rows, the
            // first row draws 0, 3, 6 and 9.
            int index = w.topIndex + r;
            for (int c = 0; c < w.columns && index < w.count; ++c, index += w.rowsPerColumn)
                drawEntryLine(entryAt(index), highlight && index == w.cursor);
        }
        // Wipes what an earlier, fuller list left to the right of the last entry or in rows now
        // empty.
        ui::clearToColumn78();
    }
    if (highlight && w.showDirs != 0 && w.cursor < w.count) putDirectoryField(entryAt(w.cursor));
    if (w.count == 0) drawNoFiles(highlight);
    ui::selectColor(previous);
}

void drawExtraInfoHeading() {
    if (!ui::statusOutput) return;
    ColorSlot previous = ui::selectColor(ui::BackgroundText);
    ui::putCharAt(7, 0, 0xBA);
    ui::putCharAt(7, 79, 0xBA);
    ui::selectColor(ui::HeadingText);
    ui::putTextAt(7, 1, extraInfoHeading);
    ui::selectColor(previous);
}

// Steps through 0, 1, 2 and back to 0. Only state 1 has work to do on entry and on leaving, and
// the layout follows because the number of columns depends on the new state.
void cycleExtraInfo() {
    std::uint8_t old = current.extraInfo;
    current.extraInfo = static_cast<std::uint8_t>(old == 0 ? 1 : old == 1 ? 2 : 0);
    if (current.extraInfo == 1) joinExtraInfo();
    if (old == 1) leaveExtraInfo();
    layoutWindow();
    drawWindow(1);
}

void drawStatusLine(bool framed) {
    ui::drawStatusLine(framed, speedSearch.active ? speedSearchPrompt : std::string_view());
}

// A packed date holds the years since 1980 in its top seven bits, then four bits of month and five
// of day. 0x5A6F has year 45, month 3 and day 15, and gives " 3/15/25".
const char* dateText(std::uint16_t date) {
    twoDigits(dateTimeBuffer, (date >> 5) & 0x0F, ' ');
    dateTimeBuffer[2] = '/';
    twoDigits(dateTimeBuffer + 3, date & 0x1F, '0');
    dateTimeBuffer[5] = '/';
    twoDigits(dateTimeBuffer + 6, ((date >> 9) + 80) % 100, '0');
    dateTimeBuffer[8] = 0;
    return dateTimeBuffer;
}

// Turns the packed 24-hour time into a 12-hour one; seconds are stored halved. 0x6BC5 is 13:30
// with 5 in the seconds, and gives " 1:30:10" with pm set.
const char* timeText(std::uint16_t time, int* pm) {
    unsigned hour = time >> 11;
    int afternoon = 0;
    if (hour >= 12) {
        hour -= 12;
        afternoon = 1;
    }
    // Hour 0 reads as 12 in both halves of the day: midnight is 12 am, and noon, already reduced
    // to 0, is 12 pm.
    if (hour == 0) hour = 12;
    if (pm != nullptr) *pm = afternoon;
    twoDigits(dateTimeBuffer, hour, ' ');
    dateTimeBuffer[2] = ':';
    twoDigits(dateTimeBuffer + 3, (time >> 5) & 0x3F, '0');
    dateTimeBuffer[5] = ':';
    twoDigits(dateTimeBuffer + 6, (time & 0x1F) * 2, '0');
    dateTimeBuffer[8] = 0;
    return dateTimeBuffer;
}

}  // namespace filewin
