/*
 * Checks the text and colours that the file window, its header and the status line put on the
 * screen. The date and time tests call the formatters directly with packed values. The others fill
 * the shared window state, lay it out where the columns matter, draw, and read the cells back.
 * Layout comes before the entry lines because it turns the chosen amount of extra information into
 * column positions.
 */
#include "filewin/display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/settings.h"
#include "dos/bios.h"
#include "filewin/cursor.h"
#include "filewin/entry_store.h"
#include "filewin/windows.h"
#include "ui/screen.h"
#include "ui/status_line.h"
#include "window_fixture.h"

namespace {

using namespace filewin;

TEST(DateTimeText, Dates) {
    struct Case {
        int year, month, day;
        const char* expected;
    };
    for (Case c : {Case{1988, 3, 7, " 3/07/88"}, Case{1999, 12, 25, "12/25/99"},
                   Case{2000, 1, 1, " 1/01/00"}, Case{1980, 0, 0, " 0/00/80"}}) {
        // The DOS date keeps the years since 1980 above bit 9, the month in bits 5 to 8 and the
        // day in bits 0 to 4. For 1988-03-07 that is 4096 + 96 + 7 = 4199. Month and day 0 can
        // occur in such a word and are printed as they are.
        auto packed = static_cast<std::uint16_t>(((c.year - 1980) << 9) | (c.month << 5) | c.day);
        EXPECT_STREQ(dateText(packed), c.expected);
    }
}

TEST(DateTimeText, Times) {
    struct Case {
        int hour, minute, second;
        const char* expected;
        int pm;
    };
    for (Case c : {Case{21, 5, 30, " 9:05:30", 1}, Case{0, 0, 0, "12:00:00", 0},
                   Case{12, 30, 58, "12:30:58", 1}, Case{11, 59, 2, "11:59:02", 0}}) {
        // The DOS time has 5 bits for the seconds and counts them in twos, so 30 is stored as 15
        // and the cases use even seconds only.
        auto packed = static_cast<std::uint16_t>((c.hour << 11) | (c.minute << 5) | (c.second / 2));
        // Starting at -1 makes the test fail if timeText leaves the value unset, since both 0 and
        // 1 are real answers.
        int pm = -1;
        EXPECT_STREQ(timeText(packed, &pm), c.expected);
        EXPECT_EQ(pm, c.pm);
    }
}

TEST_F(WindowTest, SevenEntriesSpreadOverFourColumns) {
    fill(7);
    layoutWindow();
    // 7 entries over 5 columns need 2 rows, rounded up. Columns are filled from top to bottom, so
    // the entries run out in the fourth and the fifth stays blank.
    EXPECT_EQ(current.columns, 5);
    EXPECT_EQ(current.rowsPerColumn, 2);
    drawWindow(1);
    // Columns of 2, 2, 2 and 1 entries.
    auto cell = [](const char* name) { return std::string("  ") + name + std::string(9, ' '); };
    EXPECT_EQ(cells(7, 1, 60), cell("E000") + cell("E002") + cell("E004") + cell("E006"));
    EXPECT_EQ(cells(8, 1, 60), cell("E001") + cell("E003") + cell("E005") + std::string(15, ' '));
    EXPECT_EQ(cells(9, 1, 10), std::string(10, ' '));
    EXPECT_EQ(attributeAt(7, 1), config::liveColors[ui::HighlightedText]);
}

TEST_F(WindowTest, TopIndexChoices) {
    fill(100);
    current.cursor = 90;
    layoutWindow();
    // Five columns of 17 show 85 entries, so the window starts at 100 - 85 = 15. Starting any
    // later would leave cells empty at the end.
    EXPECT_EQ(current.topIndex, 15);
    EXPECT_EQ(current.rowsPerColumn, 17);
    fill(200);
    current.extraInfo = 1;
    current.topIndex = 0;
    current.cursor = 50;
    layoutWindow();
    EXPECT_EQ(current.columns, 1);
    // With a single column of 17 rows a window from 0 would end before entry 50. The new top puts
    // the cursor in the middle row: 50 - 8 = 42.
    EXPECT_EQ(current.topIndex, 42);
    fill(0);
    layoutWindow();
    // An empty list still gets one row per column, so code that divides by the row count has no
    // zero to meet.
    EXPECT_EQ(current.rowsPerColumn, 1);
    EXPECT_EQ(current.cursor, 0);
}

TEST_F(WindowTest, EntryLines) {
    fill(1);
    FileEntry& e = entryAt(0);
    copyNameIn(e, "BACKUP.TXT");
    e.size = 1000000;
    e.date = static_cast<std::uint16_t>((8 << 9) | (3 << 5) | 7);
    e.time = static_cast<std::uint16_t>((21 << 11) | (5 << 5) | 15);
    e.attributes = 0x21;
    current.extraInfo = 2;
    layoutWindow();
    // The short size field has 6 columns. 1000000 needs 7 digits and is shown as 1000000 / 1024 =
    // 976 with a k, cut and not rounded; 999998 below still fits in full.
    EXPECT_EQ(line(e),
              "  BACKUP.TXT   "
              "  976k"
              "  3/07/88"
              "  9:05"
              "p  ");
    e.size = 999998;
    EXPECT_EQ(line(e),
              "  BACKUP.TXT   "
              "999998"
              "  3/07/88"
              "  9:05"
              "p  ");
    e.size = 1000000;
    current.extraInfo = 1;
    layoutWindow();
    // The second number is the space taken on disk: 1003520 is 245 * 4096, the size rounded up to
    // a multiple of 4096. Attributes 0x21 are read-only and archive, shown as R and A with dots
    // for the two between.
    EXPECT_EQ(line(e),
              "  BACKUP.TXT   "
              "   1000000"
              "    1003520"
              "   "
              " 3/07/88"
              "   "
              " 9:05:30"
              " pm  "
              " R . . A"
              "    "
              "   ");
    config::settings.nameExtColumns = 1;
    current.extraInfo = 0;
    layoutWindow();
    EXPECT_EQ(line(e), "  BACKUP   TXT ");
    // A directory gets a backslash after its name and a tagged entry an arrow in front. Padding
    // still brings the cell to 15 columns, so the next column does not shift.
    e.attributes = 0x10 | tagBit;
    copyNameIn(e, "DOS");
    EXPECT_EQ(line(e), "\x1A DOS\\" + std::string(9, ' '));
    EXPECT_EQ(attributeAt(0, 0), config::liveColors[ui::TaggedFileNameText]);
    // The cursor colour wins over the tag colour when an entry has both.
    line(e, 1);
    EXPECT_EQ(attributeAt(0, 0), config::liveColors[ui::HighlightedText]);
    current.extraInfo = 1;
    layoutWindow();
    // Offset 15 is where the two size fields of 10 and 11 columns begin; offset 63 is the
    // attribute field behind date and time.
    EXPECT_EQ(line(e).substr(15, 21), "     <DIR>      <DIR>");
    EXPECT_EQ(line(e).substr(63, 15), " . . . . DIR   ");
}

TEST_F(WindowTest, TitleAndStatusLines) {
    drawTitleLine(1, "C:\\DOS", 0);
    EXPECT_EQ(cells(1, 0, 12), "\xCC\xB5 C:\\DOS \xC6\xCD");
    EXPECT_EQ(cells(1, 79, 1), "\xB9");
    // A text too long for the line is cut, the next row untouched.
    ui::putTextAt(2, 0, "next row");
    // Of the 90 characters 74 are kept, in columns 3 to 76, which leaves room for the blank and
    // the two frame characters at the right edge.
    drawTitleLine(1, std::string(90, 'X'), 0);
    EXPECT_EQ(cells(1, 0, 4), "\xCC\xB5 X");
    EXPECT_EQ(cells(1, 76, 4), "X \xC6\xB9");
    EXPECT_EQ(cells(2, 0, 8), "next row");
    ui::statusOutput = true;
    drawStatusLine(true);
    EXPECT_EQ(cells(24, 0, 2), "\xC8\xB5");
    EXPECT_EQ(cells(24, 28, 23), "\xB3  Press F1 for Help  \xB3");
    EXPECT_EQ(cells(24, 52, 11), "Verify: OFF");
    // The message field is 25 columns wide and is filled up with blanks, so a shorter message
    // leaves nothing of a longer one behind.
    ui::showStatus(0, {"Copying ", "X.TXT"});
    EXPECT_EQ(cells(24, 3, 25), "Copying X.TXT            ");
    ui::clearStatus(0);
    EXPECT_EQ(cells(24, 3, 25), std::string(25, ' '));
    // With output switched off showStatus writes nothing, and the field stays as clearStatus left
    // it.
    ui::statusOutput = false;
    ui::showStatus(0, "Reading...");
    EXPECT_EQ(cells(24, 3, 25), std::string(25, ' '));
}

TEST_F(WindowTest, HeaderFrameAndFields) {
    ui::statusOutput = true;
    drawHeaderFrame();
    EXPECT_EQ(cells(1, 0, 21), "\xC9\xCD Volume \xCD\xCD\xCB\xCD Path \xCD");
    EXPECT_EQ(cells(3, 12, 8), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCB");
    EXPECT_EQ(cells(3, 61, 13), "\xCB\xCD Selection ");
    EXPECT_EQ(cells(6, 19, 1), "\xCA");
    // If the two colours were equal, the attribute checks below would pass whatever was drawn.
    ASSERT_NE(config::liveColors[ui::BackgroundText], config::liveColors[ui::NormalText]);
    for (int column : {1, 11, 12})  // the blanks left of the corner are frame too
        EXPECT_EQ(attributeAt(3, column), config::liveColors[ui::BackgroundText]) << column;
    std::strcpy(current.path, "C:\\DOS");
    std::strcpy(drive.volumeLabel, "WORK");
    drive.totalBytes = 21309440;
    drive.freeBytes = 1024;
    current.listedCount = 12;
    current.listedBytes = 34567;
    // Sense 0 reverses the mask, which the header shows as a tilde in front of it.
    current.maskSense = 0;
    std::strcpy(current.selectionMask, "*.BAK");
    // The bits appear as letters in a fixed order: 0x40 as N, 0x01 as R, 0x20 as A and 0x10 as D.
    // The dots stand where hidden and system are not selected.
    current.selectionAttributes = 0x40 | 0x20 | 0x10 | 0x01;
    drawHeaderFields();
    EXPECT_EQ(cells(2, 0, 20), "\xBAWORK       \xBA C:\\DOS");
    EXPECT_EQ(cells(4, 0, 62), std::string("\xBA ") + "  21309440" + " TOTAL \xBA SELECTED: " +
                                   "   12" + " FILES  " + "     34567" + " BYTES \xBA");
    EXPECT_EQ(cells(5, 0, 20), std::string("\xBA ") + "      1024" + " FREE  \xBA");
    EXPECT_EQ(cells(4, 62, 18), " MSK: ~*.BAK     \xBA");
    EXPECT_EQ(cells(5, 62, 18), " ATR: N R . . A D\xBA");
    ui::statusOutput = false;
}

// Disk totals keep every byte; what does not fit the 10 columns shows in k,
// and on the largest disks in M or G.
TEST_F(WindowTest, DriveTotalsTooWideForTheirFieldShowInK) {
    // The unit changes when the digits and their letter need more than 10 columns. 10000000000 has
    // 11 digits and becomes 9765625k. 4398046511104 would be 4294967296k, 11 columns again, so it
    // is divided once more and becomes 4194304M.
    struct Case {
        std::uint64_t bytes;
        const char* shown;
    } cases[] = {
        {9999999999ULL, "9999999999"},
        {10000000000ULL, "  9765625k"},
        {300ULL * 1000 * 1000 * 1000, "292968750k"},
        {4398046511104ULL, "  4194304M"},  // 4 TiB: no longer 9 digits of k
        {0, "         0"},
    };
    DriveInfo drive;
    current.drive = &drive;
    for (const Case& c : cases) {
        drive.totalBytes = c.bytes;
        drive.freeBytes = c.bytes / 2;
        drawDriveTotals();
        EXPECT_EQ(cells(4, 2, 10), c.shown) << c.bytes;
    }
}

}  // namespace
