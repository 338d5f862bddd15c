// build/zelvaran's setup screens in tmux at 80 x 25: the colour setup with
// its grid in the terminal's colours, the two table dialogs, an accepted
// colour on the file window at once, and the marks on a terminal told not to
// use colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "screen_text.h"
#include "styled_screen.h"
#include "tmux_session.h"

namespace {

using term_test::padded;
using term_test::repeat;
using term_test::span;
using term_test::StyledScreen;
using term_test::TmuxSession;

// The index is the slot number the tests pass: a name stands in screen row 4 + index. The longest
// one, "HIGHLIGHTED WINDOW TEXT", has just the 23 characters the names are padded to; padded does
// not cut, so a longer name would push the right border out.
const char* const slotNames[] = {
    "NORMAL TEXT",           "HIGHLIGHTED TEXT",
    "WINDOW TEXT",           "HIGHLIGHTED WINDOW TEXT",
    "HEADING TEXT",          "BACKGROUND TEXT",
    "TAGGED FILE NAME TEXT", "MENU TEXT",
    "HIGHLIGHTED MENU TEXT", "SELECTED MENU TEXT",
};

// The rows of the colour setup screen with slot `slot` marked at grid cell
// (foreground, background).
std::vector<std::string> colorSetupRows(int slot, int foreground, int background) {
    std::vector<std::string> rows(25, std::string(80, ' '));
    rows[0] = padded(" Accept  Reset  Quit", 80);
    // The title takes 24 cells, and 55 + 1 border cells fill the row to 80. Borders are built with
    // repeat because padded counts bytes, and a box character has three of them in UTF-8.
    rows[1] = "═╡ SETUP SCREEN COLORS ╞" + repeat("═", 74 - 19) + "═";
    // The left panel is 27 cells wide and starts in screen row 3, so left[n] lands in row 3 + n.
    // left[12] stays blank as the gap between the two boxes.
    std::vector<std::string> left(19, std::string(27, ' '));
    left[0] = "╔" + repeat("═", 25) + "╗";
    for (int n = 0; n < 10; ++n) {
        std::string name = padded(slotNames[n], 23);
        left[1 + n] = n == slot ? "║►" + name + "◄║" : "║ " + name + " ║";
    }
    left[11] = "╚" + repeat("═", 25) + "╝";
    left[13] = "╔═ Directions " + repeat("═", 12) + "╗";
    left[14] = "║ PgUp & PgDn select the  ║";
    left[15] = "║ type of text to be set. ║";
    left[16] = "║" + std::string(25, ' ') + "║";
    left[17] = "║ ↑↓←→ select the colors. ║";
    left[18] = "╚" + repeat("═", 25) + "╝";
    // Each row adds up to 80 cells: 1 + 27 + 1 + 50 + 1. The panel has 19 rows but the grid box
    // only 18, so the grid part of row 21 stays blank.
    for (int r = 3; r <= 21; ++r) {
        std::string grid = std::string(50, ' ');
        if (r == 3) grid = "╔" + repeat("═", 48) + "╗";
        if (r == 20) grid = "╚" + repeat("═", 48) + "╝";
        if (r >= 4 && r <= 19) {
            grid = "║";
            // Eight cells of six columns fill the 48 between the borders. Background b starts at
            // column 30 + 6 * b, so foreground 14 on background 4 is marked in row 18 from column
            // 54, with its TEXT from column 55.
            for (int b = 0; b < 8; ++b)
                grid += r - 4 == foreground && b == background ? "►TEXT◄" : " TEXT ";
            grid += "║";
        }
        rows[r] = " " + left[r - 3] + " " + grid + " ";
    }
    return rows;
}

class SetupTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip has to come before the session is made; in SetUp it also keeps the test body
        // from running, so tmux() is not used while tmux_ is null.
        if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
        tmux_ = std::make_unique<TmuxSession>();
        disk_ = tmux_->directory() + "/disk";
        std::filesystem::create_directories(disk_);
        std::ofstream(disk_ + "/ALPHA.TXT") << "alpha";
        std::ofstream(disk_ + "/BETA.TXT") << "beta";
    }

    TmuxSession& tmux() { return *tmux_; }

    // Starts the program on the fixture drive and passes the startup screen.
    void start(const std::string& environment = "") {
        // The program's path is made absolute because the shell changes to disk_ first, where a
        // relative build directory would no longer be found.
        tmux().typeLine("cd " + disk_ + " && " + environment + " TZ=UTC ZLDRIVES=C=" + disk_ +
                        " ZLFILES=" + disk_ + " " +
                        std::filesystem::absolute(term_test::buildDir()).string() + "/zelvaran");
        // A failed ASSERT returns from start() only, which is why the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(tmux().waitForText("Press any key to continue"));
        tmux().keys("a");
        ASSERT_TRUE(tmux().waitForText("Ready!"));
    }

    // Presses the keys, then waits until the rows show the expected texts.
    void expectRows(const std::string& keys, const std::map<int, std::string>& expected) {
        // The string may name several keys separated by blanks, such as "M-s c". The expected rows
        // should differ from what is shown before the keys, or the wait ends at once on the old
        // screen.
        if (!keys.empty()) tmux().keys(keys);
        expectBox(expected, 0, 80);
    }

    // The cells from `column` on, `width` wide, of the rows expected.
    void expectBox(const std::map<int, std::string>& expected, int column, int width) {
        // Reads the rows from the terminal again on each call, so that the wait below sees the
        // screen change. Only the rows named in `expected` are looked at.
        auto rows = [&] {
            std::map<int, std::string> shown;
            for (const auto& [r, text] : expected)
                shown[r] = span(tmux().row(r), column, width);
            return shown;
        };
        // The result of the wait is not needed: on a timeout the comparison after it fails and
        // prints both sets of rows.
        TmuxSession::waitFor([&] { return rows() == expected; });
        EXPECT_EQ(rows(), expected);
    }

    void expectColorSetup(const std::string& keys, int slot, int foreground, int background) {
        std::vector<std::string> rows = colorSetupRows(slot, foreground, background);
        std::map<int, std::string> expected;
        // Rows 22 to 24 are left out; colorSetupRows gives them only as blanks.
        for (int r = 0; r <= 21; ++r)
            expected[r] = rows[r];
        expectRows(keys, expected);
    }

    std::unique_ptr<TmuxSession> tmux_;
    std::string disk_;
};

TEST_F(SetupTerminal, TheColourSetupShowsEveryColourOfTheGrid) {
    ASSERT_NO_FATAL_FAILURE(start());
    // NORMAL TEXT is 0Fh: foreground 15 on background 0.
    expectColorSetup("M-s c", 0, 15, 0);
    // Captured only after expectColorSetup has waited for the finished grid, so the styles do not
    // come from a half-drawn screen.
    StyledScreen styles(tmux().screen(true));
    std::set<std::string> cells;
    for (int f = 0; f < 16; ++f)
        for (int b = 0; b < 8; ++b)
            cells.insert(styles.style(4 + f, 31 + 6 * b));
    EXPECT_EQ(cells.size(), 128u) << "every cell its own colours";
    // Column 3 of row 4 is the N of NORMAL TEXT, and row 19, column 31 is the grid cell for
    // foreground 15 on background 0.
    EXPECT_EQ(styles.style(4, 3), styles.style(19, 31)) << "the name in the marked colours";
    // HIGHLIGHTED TEXT 4Eh: foreground 14 on background 4; then one down.
    expectColorSetup("PgDn", 1, 14, 4);
    expectColorSetup("Down", 1, 15, 4);
    // Four steps from background 4 go 5, 6, 7 and round to 0.
    expectColorSetup("Right Right Right Right", 1, 15, 0);
}

TEST_F(SetupTerminal, AnAcceptedColourShowsAtOnceInTheFileWindow) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Taken before the setup is opened, to compare the file window with itself later.
    StyledScreen before(tmux().screen(true));
    std::string entry = before.style(7, 3);  // ALPHA.TXT under the highlight
    // HIGHLIGHTED TEXT from yellow on red to white on green.
    expectColorSetup("M-s c PgDn Down Left Left", 1, 15, 2);
    // The marked cell, foreground 15 on background 2, gives the style as this terminal shows it,
    // so the test needs no colour codes of its own.
    std::string chosen = StyledScreen(tmux().screen(true)).style(4 + 15, 31 + 6 * 2);
    // Without this the check after the change could pass with the highlight still in its old
    // colour.
    EXPECT_NE(chosen, entry);
    tmux().keys("a");
    ASSERT_TRUE(tmux().waitForText("Write changed parameters to disk? (y/N):"));
    // Declining the write must still leave the new colour in use, and the last check sees that no
    // zl.cfg was made.
    tmux().keys("n");
    // The menu row and the file row are waited for in turn, since the capture below must not catch
    // the window while it is redrawn.
    ASSERT_TRUE(TmuxSession::waitFor([&] { return tmux().row(0).rfind(" Dir", 0) == 0; }));
    ASSERT_TRUE(TmuxSession::waitFor([&] { return span(tmux().row(7), 3, 9) == "ALPHA.TXT"; }));
    StyledScreen after(tmux().screen(true));
    EXPECT_EQ(after.style(7, 3), chosen);
    EXPECT_EQ(after.style(7, 20), before.style(7, 20)) << "BETA.TXT keeps NORMAL TEXT";
    EXPECT_FALSE(std::filesystem::exists(disk_ + "/zl.cfg"));
}

TEST_F(SetupTerminal, WithoutColourTheMarksShowTheSlotAndTheColour) {
    ASSERT_NO_FATAL_FAILURE(start("NO_COLOR=1"));
    // The monochrome set: NORMAL TEXT 07h, marked in grid row 7.
    expectRows("M-s c", {{1, "═╡ SETUP SCREEN COLORS ╞" + repeat("═", 74 - 19) + "═"}});
    // Reads both rows anew on each call, so it can be polled. An empty name asks for 23 blanks
    // between the slot's marks. Only the marks of the grid cell are compared, not its text.
    auto marked = [&](int slot, int foreground, int background, const std::string& name) {
        std::string slotRow = tmux().row(4 + slot), gridRow = tmux().row(4 + foreground);
        return span(slotRow, 2, 25) == "►" + padded(name, 23) + "◄" &&
               span(gridRow, 30 + 6 * background, 1) == "►" &&
               span(gridRow, 35 + 6 * background, 1) == "◄";
    };
    EXPECT_TRUE(TmuxSession::waitFor([&] { return marked(0, 7, 0, "NORMAL TEXT"); }))
        << tmux().screenText();
    // Foreground 8 on background 0 shows nothing on a monochrome display, the
    // name of the slot in it neither: the marks still say which.
    tmux().keys("Down");
    EXPECT_TRUE(TmuxSession::waitFor([&] { return marked(0, 8, 0, ""); })) << tmux().screenText();
    EXPECT_EQ(span(tmux().row(4 + 8), 30, 6), "►    ◄");
    // The cell above has lost its marks and still shows its text.
    EXPECT_EQ(span(tmux().row(4 + 7), 30, 6), " TEXT ");
    // SELECTED MENU TEXT 70h: foreground 0 on background 7.
    tmux().keys("PgUp");
    // PgUp from slot 0 goes round to slot 9, the last one.
    EXPECT_TRUE(TmuxSession::waitFor([&] { return marked(9, 0, 7, "SELECTED MENU TEXT"); }))
        << tmux().screenText();
    EXPECT_EQ(span(tmux().row(4), 2, 1), " ") << "the old slot unmarked";
}

TEST_F(SetupTerminal, BothTableDialogsAreLaidOutAsTheirColumns) {
    ASSERT_NO_FATAL_FAILURE(start());
    // The inside of the box is 69 cells wide. Each replace puts in as many characters as it takes
    // out, so the columns stay under their headings: the Y in column 60 is the middle of PAUSE,
    // which starts at 58.
    std::string pg = std::string(69, ' ');
    pg.replace(1, 3, "  1");
    pg.replace(5, 7, "TXT DOC");
    pg.replace(18, 7, "EDIT $f");
    pg.replace(60, 1, "Y");
    pg.replace(66, 1, "N");
    tmux().keys("M-p");
    ASSERT_TRUE(tmux().waitForText("Enter number to update:"));
    tmux().keys("1 Enter");
    // Typed with literal because keys takes blanks as separators between key names.
    tmux().literal("TXT DOC");
    tmux().keys("Enter");
    tmux().literal("EDIT $f");
    // Only PAUSE gets a letter; READ is passed with Enter and is expected to show N.
    tmux().keys("Enter y Enter Enter");
    // Of the ten table rows, which fill screen rows 10 to 19, the first two and the last are
    // compared. The title takes 30 of the 69 inner cells, hence 69 - 30.
    std::map<int, std::string> expected = {
        {7, "╔═ Set Point-and-Go Parameters " + repeat("═", 69 - 30) + "╗"},
        {8, "║ NUM EXT(s)       COMMAND PROTOTYPE                       PAUSE READ ║"},
        {9, "║" + std::string(69, ' ') + "║"},
        {10, "║" + pg + "║"},
        {11, "║   2" + std::string(65, ' ') + "║"},
        {19, "║  10" + std::string(65, ' ') + "║"},
        {20, "║" + std::string(69, ' ') + "║"},
        {21, "║" + std::string(16, ' ') + "Enter number to update:" + std::string(30, ' ') + "║"},
        {22, "╚" + repeat("═", 69) + "╝"},
    };
    // 71 is the inside plus two borders; the screen beside the box is not compared.
    expectBox(expected, 5, 71);

    // Esc and a letter at once would be Alt and the letter: wait in between.
    tmux().keys("Escape");
    ASSERT_TRUE(tmux().waitForText("Write changed parameters to disk? (y/N):"));
    tmux().keys("n");
    // The first dialog must be gone before the next key, as the second one is drawn over the same
    // rows.
    ASSERT_TRUE(TmuxSession::waitFor(
        [&] { return tmux().screenText().find("Set Point") == std::string::npos; }));
    tmux().keys("M-u");
    std::string uk = std::string(62, ' ');
    uk.replace(1, 2, " 1");
    uk.replace(5, 4, "A-F1");
    std::string uk10 = std::string(62, ' ');
    uk10.replace(1, 2, "10");
    uk10.replace(5, 5, "A-F10");
    std::map<int, std::string> keysBox = {
        {7, "╔═ Set User-Defined-Keys " + repeat("═", 62 - 24) + "╗"},
        {8, "║ NUM  KEY  COMMAND PROTOTYPE                       PAUSE READ ║"},
        {10, "║" + uk + "║"},
        {19, "║" + uk10 + "║"},
        {21, "║" + std::string(16, ' ') + "Enter number to update:" + std::string(23, ' ') + "║"},
        {22, "╚" + repeat("═", 62) + "╝"},
    };
    // Inside width 62 plus two borders, from column 9.
    expectBox(keysBox, 9, 64);
    StyledScreen styles(tmux().screen(true));
    EXPECT_NE(styles.style(8, 11), styles.style(10, 11)) << "the heading in its own colours";
    // The prompt covers columns 26 to 48, so column 50 lies in the field after it.
    EXPECT_NE(styles.style(21, 50), styles.style(10, 11)) << "the number field highlighted";
}

}  // namespace
