// build/zelvaran's file windows in tmux at 80 x 25, on a drive C: made of a
// small fixture directory: the header, the entry layouts, logging in and
// out, the speed search and the ring of windows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness/temp_tree.h"
#include "screen_text.h"
#include "styled_screen.h"
#include "tmux_session.h"

namespace {

using term_test::padded;
using term_test::repeat;
using term_test::span;
using term_test::StyledScreen;
using term_test::TmuxSession;

// One fixture entry: a path below the drive root, its size (-1 for a
// directory) and its modification time in UTC.
struct FixtureEntry {
    const char* path;
    long size;
    const char* stamp;
    bool readOnly = false;
};

// Directories come after their contents, so that writing the contents does
// not move the directories' times again.
// clang-format off
const FixtureEntry fixture[] = {
    {"WORK/ALPHA.TXT",     1234,   "1988-03-07 21:05:30"},
    {"WORK/BIG.DAT",       999999, "1999-12-25 00:30:08"},
    {"WORK/EMPTY.LOG",     0,      "2000-01-01 12:00:00"},
    {"WORK/MID.BIN",       32768,  "2007-07-04 13:14:16"},
    {"WORK/NEAR.DAT",      999998, "1980-01-01 00:00:00"},
    {"WORK/README.TXT",    5,      "2024-02-29 23:59:58"},
    {"WORK/RONLY.TXT",     65536,  "1992-10-10 10:10:10", true},
    {"WORK/ZED.TXT",       100,    "2010-11-12 01:02:04"},
    {"WORK/DOCS/NOTE.TXT", 12,     "2001-01-01 01:01:01"},
    {"WORK/SRC/MAIN.C",    7,      "2002-02-02 02:02:02"},
    {"WORK/DOCS",          -1,     "1995-06-15 09:41:02"},
    {"WORK/SRC",           -1,     "2012-08-09 16:17:18"},
    {"WORK",               -1,     "2003-03-03 03:03:02"},
    {"GAMES",              -1,     "1990-05-05 05:05:04"},
};
// clang-format on

void makeDisk(const std::string& root) {
    namespace fs = std::filesystem;
    fs::create_directories(root);
    std::ofstream(root + "/.windows-label") << "Test Vol 1\n";
    for (const FixtureEntry& e : fixture) {
        std::string path = root + "/" + e.path;
        if (e.size < 0) {
            fs::create_directories(path);
            continue;
        }
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << std::string(static_cast<std::size_t>(e.size), 'x');
    }
    for (const FixtureEntry& e : fixture) {
        std::string path = root + "/" + e.path;
        if (e.readOnly) chmod(path.c_str(), 0444);
        utimbuf times{harness::utcTime(e.stamp), harness::utcTime(e.stamp)};
        utime(path.c_str(), &times);
    }
}

// The drive's cluster: the block size of its file system, at most 32768.
unsigned long clusterOf(const std::string& root) {
    struct statvfs fs {};
    if (statvfs(root.c_str(), &fs) != 0) return 0;
    unsigned long cluster = fs.f_bsize ? fs.f_bsize : fs.f_frsize;
    return std::min(cluster, 32768UL);
}

// A list row of a window: the borders around 78 columns of text.
std::string listRow(const std::string& text) {
    return "║" + padded(text, 78) + "║";
}

std::string titleLine(const std::string& path) {
    return "╠╡ " + path + " ╞" + repeat("═", 74 - static_cast<int>(path.size())) + "╣";
}

const std::string readyRow =
    "╚╡ Ready!                   │  Press F1 for Help  │ Verify: OFF               ╞╝";
const std::string headingRow =
    listRow("      NAME           USED  ALLOCATED     DATE         TIME      R H S A DIR   ");

std::string searchRow(const std::string& text) {
    return "╚╡ " + padded(text, 25) + "Find File: ALPHANUMERIC searches, ESC/other quits ╞╝";
}

std::string zelvaran() {
    return term_test::buildDir() + "/zelvaran";
}

class FileWindowTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
        freshSession();
    }

    // A new terminal with a new fixture drive.
    void freshSession() {
        tmux_.reset();
        tmux_ = std::make_unique<TmuxSession>();
        disk_ = tmux_->directory() + "/disk";
        makeDisk(disk_);
        // Every bell of the pane adds one to the option @bells.
        tmux_->tmux("set -g @bells 0 \\; set-hook -g alert-bell " +
                    term_test::shellQuote("set -gF @bells \"#{e|+:#{@bells},1}\""));
    }

    TmuxSession& tmux() { return *tmux_; }

    // Starts the program in `directory` of the fixture drive and passes the
    // startup screen.
    void start(const std::string& directory = "WORK",
               const std::vector<std::string>& arguments = {}) {
        std::string line = "cd " + disk_ + "/" + directory + " && TZ=UTC ZLDRIVES=C=" + disk_ +
                           " ZLFILES=" + disk_ + " " + zelvaran();
        for (const std::string& argument : arguments)
            line += " " + term_test::shellQuote(argument);
        tmux().typeLine(line);
        ASSERT_TRUE(tmux().waitForText("Press any key to continue"));
        tmux().keys("a");
        ASSERT_TRUE(TmuxSession::waitFor([&] { return tmux().row(24) == readyRow; }))
            << tmux().screenText();
    }

    int bells() { return std::atoi(tmux().format("#{@bells}").c_str()); }

    // Waits until the rows show the expected texts, then checks each.
    void expectRows(const std::map<int, std::string>& expected) {
        auto matches = [&] {
            std::vector<std::string> rows = tmux().screen();
            for (const auto& [row, text] : expected)
                if (row >= static_cast<int>(rows.size()) || rows[row] != text) return false;
            return true;
        };
        TmuxSession::waitFor(matches);
        std::vector<std::string> rows = tmux().screen();
        for (const auto& [row, text] : expected)
            EXPECT_EQ(row < static_cast<int>(rows.size()) ? rows[row] : "", text) << "row " << row;
    }

    // The rows of the window area that hold title lines, with their texts.
    std::map<int, std::string> titleLines() {
        std::map<int, std::string> titles;
        std::vector<std::string> rows = tmux().screen();
        for (int r = 7; r <= 23 && r < static_cast<int>(rows.size()); ++r)
            if (rows[r].rfind("╠╡ ", 0) == 0) titles[r] = rows[r];
        return titles;
    }

    // Presses the keys and waits until the title lines are the expected ones.
    void pressUntilTitles(const std::vector<std::string>& keys,
                          const std::map<int, std::string>& expected) {
        for (const std::string& key : keys)
            tmux().keys(key);
        TmuxSession::waitFor([&] { return titleLines() == expected; });
        EXPECT_EQ(titleLines(), expected);
    }

    static std::string joined(const std::vector<std::string>& keys) {
        std::string text;
        for (const std::string& key : keys)
            text += key + " ";
        return text;
    }

    // The texts drawn in another style than the plain entries inside the
    // window area (title lines and the extra-info heading left out), each as
    // its first word with the row and column where it starts: the highlight.
    std::vector<std::string> highlighted() {
        std::vector<std::string> rows = tmux().screen(true);
        std::vector<std::string> plain = tmux().screen();
        StyledScreen screen(rows);
        std::vector<int> listRows;
        for (int r = 7; r <= 23 && r < static_cast<int>(plain.size()); ++r)
            if (plain[r].rfind("╠╡ ", 0) != 0 && plain[r] != headingRow) listRows.push_back(r);
        std::map<std::string, int> counts;
        for (int r : listRows)
            for (int c = 1; c <= 78; ++c)
                ++counts[screen.style(r, c)];
        std::string normal;
        int most = -1;
        for (const auto& [style, n] : counts)
            if (n > most) {
                most = n;
                normal = style;
            }
        std::vector<std::string> found;
        for (int r : listRows)
            for (int c = 1; c <= 78;) {
                if (screen.style(r, c) == normal) {
                    ++c;
                    continue;
                }
                int start = c;
                std::string text;
                for (; c <= 78 && screen.style(r, c) != normal; ++c)
                    text += screen.text(r, c);
                std::size_t first = text.find_first_not_of(' ');
                text = first == std::string::npos ? "" : text.substr(first);
                text = text.substr(0, text.find("  "));
                found.push_back(text + " at " + std::to_string(r) + "," + std::to_string(start));
            }
        return found;
    }

    void expectHighlight(const std::string& expected) {
        std::vector<std::string> want{expected};
        TmuxSession::waitFor([&] { return highlighted() == want; });
        EXPECT_EQ(highlighted(), want);
    }

    std::string disk_;

  private:
    std::unique_ptr<TmuxSession> tmux_;
};

// clang-format off
const std::string namesRow7 = listRow("  ALPHA.TXT      DOCS\\          MID.BIN        README.TXT     SRC\\");
const std::string namesRow8 = listRow("  BIG.DAT        EMPTY.LOG      NEAR.DAT       RONLY.TXT      ZED.TXT");
const std::string blankRow = listRow("");
// clang-format on

// Rows 1 to 6 and the status line: the frame, the volume label, the path,
// the totals' places, the SELECTED figures and the selection criteria; the
// frame in one colour and every field in another.
TEST_F(FileWindowTerminal, HeaderShowsLabelPathTotalsAndCriteria) {
    // clang-format off
    struct Case {
        const char* directory;
        std::vector<std::string> arguments;
        const char* path;
        const char* selected;  // the 29 columns from column 31
        const char* mask;      // the 11 columns from column 68
    } cases[] = {
        {"WORK", {}, "C:\\WORK", "   10 FILES     2099640 BYTES", "           "},
        {"WORK", {"/M", "~*.txt"}, "C:\\WORK", "    6 FILES     2032765 BYTES", "~*.TXT     "},
        {"WORK", {"/m", "*.TXT"}, "C:\\WORK", "    4 FILES       66875 BYTES", " *.TXT     "},
        {".", {}, "C:\\", "    2 FILES           0 BYTES", "           "},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + " " +
                     (c.arguments.empty() ? "" : c.arguments[0] + " " + c.arguments[1]));
        if (&c != cases) freshSession();
        start(c.directory, c.arguments);
        std::vector<std::string> rows = tmux().screen();
        ASSERT_GE(rows.size(), 25u);
        EXPECT_EQ(rows[1], "╔═ Volume ══╦═ Path " + repeat("═", 59) + "╗");
        EXPECT_EQ(rows[2], "║TEST VOL 1 ║ " + padded(c.path, 65) + "║");
        EXPECT_EQ(rows[3], "║           ╚══════╦═ Files " + repeat("═", 33) + "╦═ Selection " +
                               repeat("═", 5) + "╣");
        EXPECT_EQ(rows[6],
                  "╠" + repeat("═", 18) + "╩" + repeat("═", 41) + "╩" + repeat("═", 17) + "╣");
        EXPECT_EQ(rows[24], readyRow);

        // The drive's totals come from the host; they stand right-aligned in
        // ten columns from column 2, in k (or M, G) when bytes do not fit.
        std::regex number(" *[0-9]*[0-9][kMGT]?");
        unsigned long long figures[2] = {};
        for (int r : {4, 5}) {
            std::string field = span(rows[r], 2, 10);
            EXPECT_TRUE(std::regex_match(field, number)) << "row " << r << ": " << rows[r];
            char* unit = nullptr;
            figures[r - 4] = std::strtoull(field.c_str(), &unit, 10);
            std::size_t powers = *unit ? std::string_view("kMGT").find(*unit) + 1 : 0;
            for (std::size_t i = 0; i < powers; ++i)
                figures[r - 4] *= 1024;
            EXPECT_EQ(span(rows[r], 0, 2), "║ ");
        }
        EXPECT_GE(figures[0], figures[1]) << "TOTAL below FREE";
        EXPECT_EQ(span(rows[4], 12, 68),
                  std::string(" TOTAL ║ SELECTED: ") + c.selected + " ║ MSK: " + c.mask + "║");
        EXPECT_EQ(span(rows[5], 12, 68),
                  " FREE  ║ TAGGED:       0 FILES           0 BYTES ║ ATR: N R . . A D║");

        // The frame's texts, their blanks included, in the frame's colour;
        // the fields and the cells no frame text covers in the colour of the
        // blanked screen; the status line's inside in the status colour.
        StyledScreen styles(tmux().screen(true));
        std::string frame = styles.style(1, 0);
        std::string field = styles.style(2, 1);
        EXPECT_NE(frame, field);
        auto inField = [](int row, int column) {
            if (row == 2) return (column >= 1 && column <= 11) || (column >= 13 && column <= 78);
            if (row == 4 || row == 5)
                return (column >= 2 && column <= 11) || (column >= 31 && column <= 35) ||
                       (column >= 44 && column <= 53) || (column >= 67 && column <= 78);
            return false;
        };
        std::string wrong;
        for (int r = 1; r <= 6; ++r)
            for (int col = 0; col < 80; ++col)
                if (styles.style(r, col) != (inField(r, col) ? field : frame))
                    wrong += " " + std::to_string(r) + "," + std::to_string(col);
        EXPECT_EQ(wrong, "") << "cells in the wrong colour";
        std::string status = styles.style(24, 2);
        EXPECT_NE(status, frame);
        std::string statusWrong;
        for (int col = 0; col < 80; ++col) {
            bool end = col < 2 || col > 77;
            if (styles.style(24, col) != (end ? frame : status))
                statusWrong += " " + std::to_string(col);
        }
        EXPECT_EQ(statusWrong, "") << "status line cells in the wrong colour";
    }
}

// Five columns of names down the columns, then Alt-I: one column with sizes,
// allocated sizes, dates, times and attributes under the heading; two
// columns with sizes, dates and times; names again.
TEST_F(FileWindowTerminal, FiveColumnsThenAltICyclesTheExtraInformation) {
    start();
    expectRows({{7, namesRow7}, {8, namesRow8}, {9, blankRow}, {23, blankRow}});
    expectHighlight("ALPHA.TXT at 7,1");

    unsigned long cluster = clusterOf(disk_);
    ASSERT_GT(cluster, 0u);
    // "@" stands for the allocated size: the size rounded up to whole clusters.
    auto allocated = [&](std::string line, unsigned long size) {
        char field[16];
        std::snprintf(field, sizeof field, "%11lu", (size + cluster - 1) / cluster * cluster);
        return listRow(line.replace(line.find('@'), 1, field));
    };
    tmux().keys("M-i");
    // clang-format off
    expectRows({
        {7, headingRow},
        {8, allocated("  ALPHA.TXT          1234@    3/07/88    9:05:30 pm   . . . A", 1234)},
        {9, allocated("  BIG.DAT          999999@   12/25/99   12:30:08 am   . . . A", 999999)},
        {10, listRow("  DOCS\\             <DIR>      <DIR>    6/15/95    9:41:02 am   . . . . DIR")},
        {11, listRow("  EMPTY.LOG             0          0    1/01/00   12:00:00 pm   . . . A")},
        {12, listRow("  MID.BIN           32768      32768    7/04/07    1:14:16 pm   . . . A")},
        {13, allocated("  NEAR.DAT         999998@    1/01/80   12:00:00 am   . . . A", 999998)},
        {14, allocated("  README.TXT            5@    2/29/24   11:59:58 pm   . . . A", 5)},
        {15, listRow("  RONLY.TXT         65536      65536   10/10/92   10:10:10 am   R . . A")},
        {16, listRow("  SRC\\              <DIR>      <DIR>    8/09/12    4:17:18 pm   . . . . DIR")},
        {17, allocated("  ZED.TXT             100@   11/12/10    1:02:04 am   . . . A", 100)},
        {18, blankRow},
    });
    // clang-format on
    expectHighlight("ALPHA.TXT at 8,1");

    tmux().keys("M-i");
    // clang-format off
    expectRows({
        {7,  listRow("  ALPHA.TXT      1234  3/07/88  9:05p    NEAR.DAT     999998  1/01/80 12:00a")},
        {8,  listRow("  BIG.DAT        976k 12/25/99 12:30a    README.TXT        5  2/29/24 11:59p")},
        {9,  listRow("  DOCS\\         <DIR>  6/15/95  9:41a    RONLY.TXT     65536 10/10/92 10:10a")},
        {10, listRow("  EMPTY.LOG         0  1/01/00 12:00p    SRC\\          <DIR>  8/09/12  4:17p")},
        {11, listRow("  MID.BIN       32768  7/04/07  1:14p    ZED.TXT         100 11/12/10  1:02a")},
        {12, blankRow},
    });
    // clang-format on
    expectHighlight("ALPHA.TXT at 7,1");

    tmux().keys("M-i");
    expectRows({{7, namesRow7}, {8, namesRow8}, {9, blankRow}, {18, blankRow}});
    expectHighlight("ALPHA.TXT at 7,1");
}

// Each step: keys, then the path in the header, the SELECTED figures, the
// first list row and the highlight; F3 in the root beeps and changes nothing.
TEST_F(FileWindowTerminal, EnterAndF4LogIntoDirectoriesF3GoesUp) {
    start();
    // clang-format off
    struct Step {
        std::vector<std::string> keys;
        const char* path;
        const char* selected;
        std::string firstRow;
        const char* highlight;
        int bells;
    } steps[] = {
        {{"Right", "Enter"}, "C:\\WORK\\DOCS", "    1 FILES          12 BYTES",
         listRow("  NOTE.TXT"), "NOTE.TXT at 7,1", 0},
        {{"F3"}, "C:\\WORK", "   10 FILES     2099640 BYTES", namesRow7, "ALPHA.TXT at 7,1", 0},
        {{"Right", "Right", "Right", "Right", "F4"}, "C:\\WORK\\SRC",
         "    1 FILES           7 BYTES", listRow("  MAIN.C"), "MAIN.C at 7,1", 0},
        {{"F3", "F3"}, "C:\\", "    2 FILES           0 BYTES", listRow("  GAMES\\         WORK\\"),
         "GAMES\\ at 7,1", 0},
        {{"F3"}, "C:\\", "    2 FILES           0 BYTES", listRow("  GAMES\\         WORK\\"),
         "GAMES\\ at 7,1", 1},
        // What the refused F3 left is what Right works on.
        {{"Right"}, "C:\\", "    2 FILES           0 BYTES", listRow("  GAMES\\         WORK\\"),
         "WORK\\ at 7,16", 0},
        {{"Left", "Enter"}, "C:\\GAMES", "    0 FILES           0 BYTES", blankRow,
         "No files! at 8,35", 0},
        {{"F3", "Right", "Enter"}, "C:\\WORK", "   10 FILES     2099640 BYTES", namesRow7,
         "ALPHA.TXT at 7,1", 0},
    };
    // clang-format on
    int rung = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.path + std::string(" after ") + step.keys.front());
        for (const std::string& key : step.keys)
            tmux().keys(key);
        rung += step.bells;
        EXPECT_TRUE(TmuxSession::waitFor([&] { return bells() >= rung; }));
        expectRows({{2, "║TEST VOL 1 ║ " + padded(step.path, 65) + "║"}, {7, step.firstRow}});
        EXPECT_EQ(span(tmux().row(4), 31, 29), step.selected);
        expectHighlight(step.highlight);
        EXPECT_EQ(bells(), rung);
        EXPECT_EQ(tmux().row(24), readyRow);
    }
}

// "=" and letters: the bar goes to the first name that begins with the text,
// which the status line shows; Backspace shortens it; a letter that matches
// nothing beeps; Esc ends the search, an extended key ends it and acts.
TEST_F(FileWindowTerminal, SpeedSearchMovesTheHighlightAndShowsTheText) {
    start();
    // clang-format off
    struct Step {
        const char* key;
        std::string status;
        const char* highlight;
        int bells;
    } steps[] = {
        {"=", searchRow("="), "ALPHA.TXT at 7,1", 0},
        {"r", searchRow("=R"), "README.TXT at 7,46", 0},
        {"o", searchRow("=RO"), "RONLY.TXT at 8,46", 0},
        {"BSpace", searchRow("=R"), "README.TXT at 7,46", 0},
        {"z", searchRow("=R"), "README.TXT at 7,46", 1},
        {"BSpace", searchRow("="), "README.TXT at 7,46", 0},
        {"BSpace", searchRow("="), "README.TXT at 7,46", 1},
        {"E", searchRow("=E"), "EMPTY.LOG at 8,16", 0},
        {"Escape", readyRow, "EMPTY.LOG at 8,16", 0},
        {"=", searchRow("="), "EMPTY.LOG at 8,16", 0},
        {"m", searchRow("=M"), "MID.BIN at 7,31", 0},
    };
    // clang-format on
    int rung = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        tmux().keys(step.key);
        rung += step.bells;
        EXPECT_TRUE(TmuxSession::waitFor([&] { return bells() >= rung; }));
        expectRows({{24, step.status}});
        expectHighlight(step.highlight);
        EXPECT_EQ(bells(), rung);
    }
    // F7 ends the search and opens a window on the entry found.
    tmux().keys("F7");
    expectRows({{24, readyRow}, {7, titleLine("C:\\WORK")}, {16, titleLine("C:\\WORK")}});
    expectHighlight("MID.BIN at 17,31");
}

// F7 opens windows one below the other up to six, dividing the 17 rows as
// 17; 9 8; 6 6 5; 5 4 4 4; 4 4 3 3 3; 3 3 3 3 3 2 (title lines included);
// the new window is current. The seventh refuses and changes nothing.
TEST_F(FileWindowTerminal, F7OpensUpToSixWindowsWithTheirRowSplits) {
    start();
    const std::vector<std::vector<int>> heights = {
        {17}, {9, 8}, {6, 6, 5}, {5, 4, 4, 4}, {4, 4, 3, 3, 3}, {3, 3, 3, 3, 3, 2}};
    for (const std::vector<int>& split : heights) {
        SCOPED_TRACE(std::to_string(split.size()) + " windows");
        if (split.size() > 1) tmux().keys("F7");
        std::map<int, std::string> expected;
        int row = 7;
        for (int height : split) {
            if (split.size() > 1) expected[row] = titleLine("C:\\WORK");
            row += height;
        }
        int lastListRow = row - split.back() + (split.size() > 1 ? 1 : 0);
        TmuxSession::waitFor([&] { return titleLines() == expected; });
        EXPECT_EQ(titleLines(), expected);
        for (const auto& [title, text] : expected)
            EXPECT_EQ(span(tmux().row(title + 1), 0, 12), "║  ALPHA.TXT") << "row " << title + 1;
        if (split.size() == 1) {
            EXPECT_EQ(tmux().row(7), namesRow7);
        }
        expectHighlight("ALPHA.TXT at " + std::to_string(lastListRow) + ",1");
    }

    std::string six = tmux().screenText();
    tmux().keys("F7");
    ASSERT_TRUE(tmux().waitForText("No more windows can be opened!"));
    EXPECT_TRUE(TmuxSession::waitFor([&] { return bells() >= 1; }));
    tmux().keys("Escape");
    TmuxSession::waitFor([&] { return tmux().screenText() == six; });
    EXPECT_EQ(tmux().screenText(), six);

    // The bottom window has one list row: an empty directory's "No files!"
    // stays inside it, and the status line keeps its texts.
    tmux().keys("F3");
    expectRows({{22, titleLine("C:\\")}});
    tmux().keys("Enter");
    expectRows({{22, titleLine("C:\\GAMES")}, {24, readyRow}});
    expectHighlight("No files! at 23,35");
}

// F9 and F10 go round the ring (the header follows the current window, and
// so does the DOS current directory that F3 starts from); F8 closes the
// current window and makes the one below current, or the one above when it
// was the bottom one.
TEST_F(FileWindowTerminal, F9F10GoRoundTheRingAndF8Closes) {
    start();
    auto t = [](const char* path) { return titleLine(path); };
    // clang-format off
    struct Step {
        std::vector<std::string> keys;
        const char* path;
        std::map<int, std::string> titles;
        const char* highlight;
    } steps[] = {
        {{"F7"}, "C:\\WORK", {{7, t("C:\\WORK")}, {16, t("C:\\WORK")}}, "ALPHA.TXT at 17,1"},
        {{"Right", "Enter"}, "C:\\WORK\\DOCS", {{7, t("C:\\WORK")}, {16, t("C:\\WORK\\DOCS")}},
         "NOTE.TXT at 17,1"},
        {{"F7"}, "C:\\WORK\\DOCS",
         {{7, t("C:\\WORK")}, {13, t("C:\\WORK\\DOCS")}, {19, t("C:\\WORK\\DOCS")}},
         "NOTE.TXT at 20,1"},
        {{"F3", "F3"}, "C:\\", {{7, t("C:\\WORK")}, {13, t("C:\\WORK\\DOCS")}, {19, t("C:\\")}},
         "GAMES\\ at 20,1"},
        {{"F9"}, "C:\\WORK", {{7, t("C:\\WORK")}, {13, t("C:\\WORK\\DOCS")}, {19, t("C:\\")}},
         "ALPHA.TXT at 8,1"},
        {{"F9"}, "C:\\WORK\\DOCS", {{7, t("C:\\WORK")}, {13, t("C:\\WORK\\DOCS")}, {19, t("C:\\")}},
         "NOTE.TXT at 14,1"},
        {{"F10"}, "C:\\WORK", {{7, t("C:\\WORK")}, {13, t("C:\\WORK\\DOCS")}, {19, t("C:\\")}},
         "ALPHA.TXT at 8,1"},
        {{"F10"}, "C:\\", {{7, t("C:\\WORK")}, {13, t("C:\\WORK\\DOCS")}, {19, t("C:\\")}},
         "GAMES\\ at 20,1"},
        {{"F10"}, "C:\\WORK\\DOCS", {{7, t("C:\\WORK")}, {13, t("C:\\WORK\\DOCS")}, {19, t("C:\\")}},
         "NOTE.TXT at 14,1"},
        {{"F3"}, "C:\\WORK", {{7, t("C:\\WORK")}, {13, t("C:\\WORK")}, {19, t("C:\\")}},
         "ALPHA.TXT at 14,1"},
        {{"Right", "Right", "Right", "Right", "Enter"}, "C:\\WORK\\SRC",
         {{7, t("C:\\WORK")}, {13, t("C:\\WORK\\SRC")}, {19, t("C:\\")}}, "MAIN.C at 14,1"},
        {{"F8"}, "C:\\", {{7, t("C:\\WORK")}, {16, t("C:\\")}}, "GAMES\\ at 17,1"},
        {{"F7", "Enter"}, "C:\\GAMES", {{7, t("C:\\WORK")}, {13, t("C:\\")}, {19, t("C:\\GAMES")}},
         "No files! at 21,35"},
        // Leaving an empty window draws its "No files!" plain.
        {{"F9"}, "C:\\WORK", {{7, t("C:\\WORK")}, {13, t("C:\\")}, {19, t("C:\\GAMES")}},
         "ALPHA.TXT at 8,1"},
        {{"F10"}, "C:\\GAMES", {{7, t("C:\\WORK")}, {13, t("C:\\")}, {19, t("C:\\GAMES")}},
         "No files! at 21,35"},
        {{"F8"}, "C:\\", {{7, t("C:\\WORK")}, {16, t("C:\\")}}, "GAMES\\ at 17,1"},
        {{"F10"}, "C:\\WORK", {{7, t("C:\\WORK")}, {16, t("C:\\")}}, "ALPHA.TXT at 8,1"},
        {{"F8"}, "C:\\", {}, "GAMES\\ at 7,1"},
        {{"F8", "F9", "F10", "Right"}, "C:\\", {}, "WORK\\ at 7,16"},
    };
    // clang-format on
    for (const Step& step : steps) {
        SCOPED_TRACE(joined(step.keys));
        pressUntilTitles(step.keys, step.titles);
        expectRows({{2, "║TEST VOL 1 ║ " + padded(step.path, 65) + "║"}});
        expectHighlight(step.highlight);
    }
    EXPECT_EQ(bells(), 0);
}

// A window whose directory has gone stays current with its old list when
// F9 or F8 makes it current, after "Unable to read specified directory: ".
TEST_F(FileWindowTerminal, SwitchingToAWindowWhoseDirectoryHasGone) {
    start();
    for (const char* key : {"F7", "Right", "Enter", "F9"})
        tmux().keys(key);
    expectRows(
        {{2, "║TEST VOL 1 ║ " + padded("C:\\WORK", 65) + "║"}, {16, titleLine("C:\\WORK\\DOCS")}});
    expectHighlight("ALPHA.TXT at 8,1");
    std::filesystem::remove_all(disk_ + "/WORK/DOCS");
    const std::string message = "Unable to read specified directory: No such file or directory";
    for (const char* key : {"F9", "F8"}) {
        SCOPED_TRACE(key);
        if (std::string(key) == "F8") {
            tmux().keys("F10");
            expectRows({{2, "║TEST VOL 1 ║ " + padded("C:\\WORK", 65) + "║"}});
            expectHighlight("ALPHA.TXT at 8,1");
        }
        tmux().keys(key);
        ASSERT_TRUE(tmux().waitForText(message)) << tmux().screenText();
        tmux().keys("Escape");
        EXPECT_TRUE(TmuxSession::waitFor(
            [&] { return tmux().screenText().find(message) == std::string::npos; }));
        expectRows({{2, "║TEST VOL 1 ║ " + padded("C:\\WORK\\DOCS", 65) + "║"}, {24, readyRow}});
    }
    // F8 left one window: the one with the old list of the missing directory.
    EXPECT_EQ(titleLines(), (std::map<int, std::string>{}));
    expectRows({{7, listRow("  NOTE.TXT")}});
    expectHighlight("NOTE.TXT at 7,1");
}

// "Expand" (Windows menu, E) keeps only the current window, which takes the
// whole window area, or all of it but the heading row when it shows
// one-column information; the ring can grow again afterwards.
TEST_F(FileWindowTerminal, ExpandKeepsTheCurrentWindowAlone) {
    start();
    auto t = [](const char* path) { return titleLine(path); };
    std::string noteNames = listRow("  NOTE.TXT");
    // clang-format off
    struct Step {
        std::vector<std::string> keys;
        std::map<int, std::string> titles;
        std::map<int, std::string> rows;
        const char* highlight;
    } steps[] = {
        {{"F7", "F7"},
         {{7, t("C:\\WORK")}, {13, t("C:\\WORK")}, {19, t("C:\\WORK")}},
         {},
         "ALPHA.TXT at 20,1"},
        {{"F10", "Right", "Enter"},
         {{7, t("C:\\WORK")}, {13, t("C:\\WORK\\DOCS")}, {19, t("C:\\WORK")}},
         {},
         "NOTE.TXT at 14,1"},
        {{"w", "e"}, {}, {{7, noteNames}, {8, blankRow}, {13, blankRow}, {19, blankRow}},
         "NOTE.TXT at 7,1"},
        {{"F9", "F10", "F7"}, {{7, t("C:\\WORK\\DOCS")}, {16, t("C:\\WORK\\DOCS")}}, {},
         "NOTE.TXT at 17,1"},
        // One-column information in the bottom window: the top one gives
        // its first row to the heading.
        {{"M-i"},
         {{8, t("C:\\WORK\\DOCS")}, {16, t("C:\\WORK\\DOCS")}},
         {{7, headingRow}, {9, noteNames}},
         "NOTE.TXT at 17,1"},
        {{"w", "e"}, {}, {{7, headingRow}, {9, blankRow}, {16, blankRow}}, "NOTE.TXT at 8,1"},
        {{"F7", "F10", "M-i", "M-i"},
         {{8, t("C:\\WORK\\DOCS")}, {16, t("C:\\WORK\\DOCS")}},
         {{7, headingRow}, {9, noteNames}},
         "NOTE.TXT at 9,1"},
        // Expanding the window without it lets the heading row go.
        {{"w", "e"}, {}, {{7, noteNames}, {8, blankRow}, {16, blankRow}}, "NOTE.TXT at 7,1"},
    };
    // clang-format on
    for (const Step& step : steps) {
        SCOPED_TRACE(joined(step.keys));
        pressUntilTitles(step.keys, step.titles);
        expectRows(step.rows);
        expectHighlight(step.highlight);
        EXPECT_EQ(tmux().row(24), readyRow);
    }
    EXPECT_EQ(bells(), 0);
}

// Moving down and up through a directory longer than the window makes the
// terminal scroll the list region; whatever it scrolled and wrote, the rows
// show one unbroken run of names in order, and the highlight where it went,
// in each layout.
TEST_F(FileWindowTerminal, ScrollingKeepsTheListWhole) {
    std::filesystem::create_directories(disk_ + "/MANY");
    for (int i = 0; i < 150; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/MANY/n%03d.txt", i);
        std::ofstream(disk_ + name) << i;
    }
    start("MANY");
    const std::regex entry("N([0-9]{3})\\.TXT");
    auto listed = [&] {
        std::set<int> numbers;
        int shown = 0;
        std::vector<std::string> rows = tmux().screen();
        for (int r = 7; r <= 23 && r < static_cast<int>(rows.size()); ++r)
            for (auto it = std::sregex_iterator(rows[r].begin(), rows[r].end(), entry);
                 it != std::sregex_iterator(); ++it, ++shown)
                numbers.insert(std::stoi((*it)[1].str()));
        bool whole = !numbers.empty() && static_cast<int>(numbers.size()) == shown &&
                     *numbers.rbegin() - *numbers.begin() + 1 == shown;
        return whole ? std::to_string(*numbers.begin()) + ".." + std::to_string(*numbers.rbegin())
                     : "broken: " + tmux().screenText();
    };
    auto highlightedEntry = [&] {
        std::vector<std::string> found = highlighted();
        return found.size() == 1 ? found[0].substr(0, found[0].find(' ')) : std::string("?");
    };
    struct Step {
        std::vector<std::string> keys;
        int cursor;  // the entry the highlight is on
    };
    std::vector<Step> steps;
    for (int i = 1; i <= 100; ++i)
        steps.push_back({{"Down"}, i});
    for (int i = 99; i >= 60; --i)
        steps.push_back({{"Up"}, i});
    steps.push_back({{"End"}, 149});
    steps.push_back({{"PPage"}, -1});
    steps.push_back({{"Home"}, 0});
    for (const char* layout : {"M-i", "M-i"}) {
        steps.push_back({{layout}, 0});
        for (int i = 1; i <= 30; ++i)
            steps.push_back({{"Down"}, i});
        for (int i = 29; i >= 0; --i)
            steps.push_back({{"Up"}, i});
    }
    for (const Step& step : steps) {
        for (const std::string& key : step.keys)
            tmux().keys(key);
        if (step.cursor < 0) continue;
        char name[16];
        std::snprintf(name, sizeof name, "N%03d.TXT", step.cursor);
        SCOPED_TRACE(joined(step.keys) + "to " + name);
        TmuxSession::waitFor([&] { return highlightedEntry() == name; });
        ASSERT_EQ(highlightedEntry(), name);
        std::string run = listed();
        ASSERT_EQ(run.rfind("broken", 0), std::string::npos) << run;
    }
    EXPECT_EQ(bells(), 0);
}

// "+" tags and moves on: the marker and the tagged colour on the entries,
// the TAGGED figures in the header; F2 passes a directory by.
TEST_F(FileWindowTerminal, TaggedEntriesShowMarkerColourAndFigures) {
    start();
    for (const char* key : {"+", "+", "F2"})
        tmux().keys(key);
    // The marker is one cell of three bytes.
    auto taggedRow = [](const std::string& text) { return "║→" + padded(text, 77) + "║"; };
    // clang-format off
    expectRows({
        {7, taggedRow(" ALPHA.TXT      DOCS\\          MID.BIN        README.TXT     SRC\\")},
        {8, taggedRow(" BIG.DAT        EMPTY.LOG      NEAR.DAT       RONLY.TXT      ZED.TXT")},
    });
    // clang-format on
    EXPECT_EQ(span(tmux().row(5), 21, 39), "TAGGED:       2 FILES     1001233 BYTES");
    EXPECT_EQ(span(tmux().row(4), 31, 29), "   10 FILES     2099640 BYTES");

    // The tagged entries in one colour over their whole cells, the plain
    // ones in another and the highlight (EMPTY.LOG) in a third.
    StyledScreen styles(tmux().screen(true));
    std::string tagged = styles.style(7, 1);
    for (int column = 1; column <= 15; ++column) {
        EXPECT_EQ(styles.style(7, column), tagged) << "column " << column;
        EXPECT_EQ(styles.style(8, column), tagged) << "column " << column;
    }
    std::string plain = styles.style(7, 16);
    std::string highlight = styles.style(8, 16);
    EXPECT_NE(tagged, plain);
    EXPECT_NE(tagged, highlight);
    EXPECT_NE(plain, highlight);
    EXPECT_EQ(styles.style(8, 30), highlight);
    EXPECT_EQ(styles.style(8, 31), plain);

    // The highlight on a tagged entry keeps the marker.
    tmux().keys("Left");
    TmuxSession::waitFor(
        [&] { return StyledScreen(tmux().screen(true)).style(8, 1) == highlight; });
    StyledScreen moved(tmux().screen(true));
    EXPECT_EQ(moved.style(8, 1), highlight);
    EXPECT_EQ(moved.text(8, 1), "→");
    EXPECT_EQ(moved.style(8, 16), plain);
    EXPECT_EQ(bells(), 0);
}

// "Tag by Date/Time": the form over the window at row 10, column 24, 8 rows
// of 30, today's date in both date fields the first time; Esc gives the
// screen back as it was.
TEST_F(FileWindowTerminal, TagByDateTimeFormLayout) {
    start();
    std::string before = tmux().screenText();
    auto today = [] {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        gmtime_r(&now, &tm);
        char text[32];
        std::snprintf(text, sizeof text, "%2d/%02d/%02d", tm.tm_mon + 1, tm.tm_mday,
                      tm.tm_year % 100);
        return std::string(text);
    };
    std::string day = today();
    tmux().keys("t");
    tmux().keys("d");
    ASSERT_TRUE(tmux().waitForText("Tag by Date/Time"));
    std::vector<std::string> rows = tmux().screen();
    if (span(rows[13], 30, 8) != day) day = today();  // midnight passed meanwhile
    // clang-format off
    const std::pair<int, std::string> form[] = {
        {9,  "╔═ Tag by Date/Time " + repeat("═", 11) + "╗"},
        {10, "║" + std::string(30, ' ') + "║"},
        {11, "║      MM/DD/YY HH:MM:SS Am/Pm ║"},
        {12, "║" + std::string(30, ' ') + "║"},
        {13, "║ From " + day + " 12:00:00   A   ║"},
        {14, "║" + std::string(30, ' ') + "║"},
        {15, "║ To   " + day + " 11:59:59   P   ║"},
        {16, "║" + std::string(30, ' ') + "║"},
        {17, "║      Press ESC to Quit       ║"},
        {18, "╚" + repeat("═", 30) + "╝"},
    };
    // clang-format on
    for (const auto& [row, text] : form)
        EXPECT_EQ(span(rows[row], 23, 32), text) << "row " << row;

    StyledScreen styles(tmux().screen(true));
    std::string label = styles.style(13, 25);
    std::string field = styles.style(13, 30);
    EXPECT_NE(label, field);
    EXPECT_EQ(styles.style(11, 30), label);
    for (int column : {30, 37, 39, 46, 50, 30})
        EXPECT_EQ(styles.style(13, column), field) << "column " << column;
    for (int column : {30, 39, 50})
        EXPECT_EQ(styles.style(15, column), field) << "column " << column;
    EXPECT_EQ(styles.style(13, 38), label);
    EXPECT_EQ(tmux().format("#{cursor_y},#{cursor_x}"), "13,30");

    tmux().keys("Escape");
    TmuxSession::waitFor([&] { return tmux().screenText() == before; });
    EXPECT_EQ(tmux().screenText(), before);
}

// Types `text` into the pane at once, as a terminal's paste does.
void pasteInto(TmuxSession& tmux, const std::string& text) {
    tmux.tmux("set-buffer " + term_test::shellQuote(text) + " \\; paste-buffer");
}

// The process of the program the pane's shell runs, or 0.
pid_t programOf(TmuxSession& tmux) {
    std::string shell = tmux.format("#{pane_pid}");
    std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
    pid_t pid = 0;
    children >> pid;
    return pid;
}

// Gone, or a zombie nobody has reaped yet.
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::size_t end = text.rfind(')');
    return end == std::string::npos || text.compare(end + 2, 1, "Z") == 0;
}

// A paste far beyond the keyboard buffer into the speed search: 15 of its
// keys are taken (each refused with its beep), the rest is dropped with one
// beep, and the next key the user types is taken once those are done with.
TEST_F(FileWindowTerminal, APasteIsCutToTheKeyboardBuffer) {
    start();
    tmux().keys("=");
    expectRows({{24, searchRow("=")}});
    pasteInto(tmux(), std::string(10000, 'q'));
    // Home ends the search; pressed again while the buffer may be full.
    bool answered = TmuxSession::waitFor(
        [&] {
            tmux().keys("Home");
            return TmuxSession::waitFor([&] { return tmux().row(24) == readyRow; }, 1000);
        },
        30000);
    EXPECT_TRUE(answered) << tmux().row(24);
    EXPECT_LE(bells(), 20);
}

// The pane killed while the program still has a paste to work through: the
// terminal is gone, and so is the program.
TEST_F(FileWindowTerminal, EndsWhenItsPaneIsKilledDuringAPaste) {
    start();
    pid_t program = programOf(tmux());
    ASSERT_GT(program, 0);
    tmux().keys("=");
    expectRows({{24, searchRow("=")}});
    pasteInto(tmux(), std::string(10000, 'q'));
    tmux().tmux("kill-pane");
    EXPECT_TRUE(TmuxSession::waitFor([&] { return ended(program); }, 10000));
}

}  // namespace
