// build/zelvaran's file viewer in tmux at 80 x 25: the title line, the
// status field, the hex layout with its two double bars, and the file
// window given back exactly, colours included, by Esc.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screen_text.h"
#include "tmux_session.h"

namespace {

using term_test::columnOf;
using term_test::repeat;
using term_test::TmuxSession;

// Every test starts in the file window of a fresh session, on a disk holding one text file and one
// binary file.
class ViewerTerminal : public ::testing::Test {
  protected:
    // Stays null when the test is skipped. Destroying it kills the program and removes the
    // directory that holds the disk.
    std::unique_ptr<TmuxSession> tmux;

    void SetUp() override {
        if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
        tmux = std::make_unique<TmuxSession>();
        std::string disk = tmux->directory() + "/disk";
        std::filesystem::create_directories(disk);
        std::ofstream(disk + "/A.TXT", std::ios::binary) << "first line\r\n\tsecond\r\n";
        std::string bytes;
        // Twenty bytes fill one hex row of 16 and leave four for a short second row: i = 16 gives
        // 'w', i = 19 gives 'z'.
        for (int i = 0; i < 20; ++i)
            bytes += static_cast<char>(i < 16 ? i : 'w' + i - 16);
        std::ofstream(disk + "/B.BIN", std::ios::binary) << bytes;
        // Must be absolute, because the typed line changes to the disk before it starts the
        // program and a relative "build" would no longer resolve.
        std::string build = std::filesystem::absolute(term_test::buildDir());
        tmux->typeLine("cd " + disk + " && ZLDRIVES=C=" + disk + " ZLFILES=" + disk + " " + build +
                       "/zelvaran");
        ASSERT_TRUE(tmux->waitForText("Press any key to continue"));
        tmux->keys("a");
        ASSERT_TRUE(tmux->waitForText("Ready!"));
        // The tests compare whole screens, so the file list has to be drawn before the first
        // capture.
        ASSERT_TRUE(tmux->waitForText("B.BIN"));
    }

    // Everything the terminal shows, colours included.
    std::string shown() const { return tmux->tmux("capture-pane -p -e -N"); }

    // The match is exact, so `text` must include the blanks that pad the row to 80 columns.
    bool waitForRow(int row, const std::string& text) const {
        return TmuxSession::waitFor([&] { return tmux->row(row) == text; });
    }
};

TEST_F(ViewerTerminal, TitleStatusHexLayoutAndTheWindowGivenBack) {
    const std::string window = shown();
    tmux->keys("Enter");
    // The part up to ╞ is 10 characters wide, so 70 bars complete the row.
    const std::string title = "═╡ A.TXT ╞" + repeat("═", 70);
    ASSERT_TRUE(waitForRow(1, title)) << tmux->screenText();
    EXPECT_EQ(tmux->row(0),
              " Down  Up  Next  Prev  Rght  Left  TOF  EOF  Set  Go  Find  Options  Quit" +
                  std::string(7, ' '));
    EXPECT_EQ(tmux->row(2), "first line" + std::string(70, ' '));
    EXPECT_EQ(tmux->row(3), "        second" + std::string(66, ' '));
    std::string status = tmux->row(24);
    EXPECT_EQ(columnOf(status, "COL: 1  8bit  Ascii"), 52) << status;

    tmux->keys("Escape");
    ASSERT_TRUE(TmuxSession::waitFor([&] { return shown() == window; })) << tmux->screenText();

    tmux->keys("Right");
    // Without this wait the capture below could still show the screen from before the key took
    // effect.
    ASSERT_TRUE(TmuxSession::waitFor([&] { return shown() != window; }));
    const std::string onTheBinary = shown();
    tmux->keys("Enter");
    ASSERT_TRUE(tmux->waitForText("═╡ B.BIN ╞")) << tmux->screenText();
    const std::string first =
        "000000  00 01 02 03  04 05 06 07  08 09 0A 0B  0C 0D 0E 0F   ║................║ ";
    ASSERT_TRUE(waitForRow(2, first)) << tmux->screenText();
    std::string last = tmux->row(3);
    // Offset 000010 is hex for 16. The text before the gap is 19 wide, and 19 + 42 puts the bar at
    // 61.
    EXPECT_EQ(last,
              "000010  77 78 79 7A" + std::string(42, ' ') + "║wxyz" + std::string(12, ' ') + "║ ");
    EXPECT_EQ(columnOf(last, "║wxyz"), 61);
    // "║ " finds the closing bar, since a dot follows the opening one: 61 + 1 + 16 = 78.
    EXPECT_EQ(columnOf(first, "║") + 17, columnOf(first, "║ ")) << "the bars at 61 and 78";
    EXPECT_EQ(columnOf(tmux->row(24), "COL: 1  8bit  Hex"), 52);

    tmux->keys("Escape");
    EXPECT_TRUE(TmuxSession::waitFor([&] { return shown() == onTheBinary; })) << tmux->screenText();
}

}  // namespace
