// build/zelvaran's directory tree in tmux at 80 x 25: the divider, the cells
// with their connectors and lines, the colours of the cursor and of the
// current directory, and Login back to the file window.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "screen_text.h"
#include "styled_screen.h"
#include "tmux_session.h"

namespace {

using term_test::repeat;
using term_test::StyledScreen;
using term_test::TmuxSession;

int columns(const std::string& utf8) {
    int n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string gridRow(const std::string& text) {
    return "║" + text + std::string(78 - columns(text), ' ') + "║";
}

std::string cell(const std::string& connector, const std::string& name, bool children = false) {
    return connector + " " + name + " " +
           repeat(children ? "─" : " ", 12 - static_cast<int>(name.size()));
}

const std::string noCell(15, ' ');

class TreeTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
        tmux_ = std::make_unique<TmuxSession>();
        disk_ = tmux_->directory() + "/disk";
        for (const char* dir : {"WORK/DOCS", "WORK/SRC", "GAMES"})
            std::filesystem::create_directories(disk_ + "/" + dir);
        tmux().typeLine("cd " + disk_ + "/WORK && ZLDRIVES=C=" + disk_ + " ZLFILES=" + disk_ + " " +
                        term_test::buildDir() + "/zelvaran");
        ASSERT_TRUE(tmux().waitForText("Press any key to continue"));
        tmux().keys("a");
        ASSERT_TRUE(tmux().waitForText("Ready!"));
    }

    TmuxSession& tmux() { return *tmux_; }

    // Presses the keys and waits until row 2 shows the path.
    void pressUntilPath(const std::string& keys, const std::string& path) {
        tmux().keys(keys);
        std::string expected = "║           ║ " + path + std::string(65 - path.size(), ' ') + "║";
        TmuxSession::waitFor([&] { return tmux().row(2) == expected; });
        EXPECT_EQ(tmux().row(2), expected);
    }

    std::string disk_;
    std::unique_ptr<TmuxSession> tmux_;
};

TEST_F(TreeTerminal, TheGridItsDividerAndColours) {
    pressUntilPath("M-t", "C:\\WORK");
    std::vector<std::string> rows = tmux().screen();
    ASSERT_GE(rows.size(), 25u);
    EXPECT_EQ(rows[0].substr(0, 47), " Login  Mkdir  New  Rmdir  Write  Options  Quit");
    EXPECT_EQ(rows[3], "╠" + repeat("═", 11) + "╩" + repeat("═", 66) + "╣");
    EXPECT_EQ(rows[4], gridRow(cell(" ", "C:\\", true) + cell("┬", "GAMES")));
    EXPECT_EQ(rows[5], gridRow(noCell + cell("└", "WORK", true) + cell("┬", "DOCS")));
    EXPECT_EQ(rows[6], gridRow(noCell + noCell + cell("└", "SRC")));
    for (int r = 7; r <= 23; ++r)
        EXPECT_EQ(rows[r], gridRow("")) << "row " << r;

    // The cursor starts on the current directory: its cell after the
    // connector is highlighted, connectors and other cells are plain, the
    // divider and the borders have the frame's colour.
    StyledScreen opened(tmux().screen(true));
    std::string plain = opened.style(4, 20);
    std::string cursor = opened.style(5, 18);
    EXPECT_NE(cursor, plain);
    for (int column = 17; column <= 30; ++column)
        EXPECT_EQ(opened.style(5, column), cursor) << column;
    EXPECT_EQ(opened.style(5, 16), plain);
    EXPECT_EQ(opened.style(5, 31), plain);
    std::string frame = opened.style(3, 40);
    EXPECT_NE(frame, plain);
    EXPECT_EQ(opened.style(4, 0), frame);
    EXPECT_EQ(opened.style(23, 79), frame);

    // Home: the root has the highlight, the current directory its own colour.
    pressUntilPath("Home", "C:\\");
    StyledScreen atRoot(tmux().screen(true));
    EXPECT_EQ(atRoot.style(4, 3), cursor);
    std::string current = atRoot.style(5, 18);
    EXPECT_NE(current, cursor);
    EXPECT_NE(current, plain);
    EXPECT_EQ(atRoot.style(5, 16), plain);
}

TEST_F(TreeTerminal, LoginReturnsToTheFileWindowInTheChosenDirectory) {
    pressUntilPath("M-t", "C:\\WORK");
    pressUntilPath("Right", "C:\\WORK\\DOCS");
    tmux().keys("Enter");
    ASSERT_TRUE(TmuxSession::waitFor([&] { return tmux().row(0).rfind(" Dir  Files", 0) == 0; }))
        << tmux().screenText();
    std::vector<std::string> rows = tmux().screen();
    EXPECT_EQ(rows[2], "║           ║ C:\\WORK\\DOCS" + std::string(53, ' ') + "║");
    EXPECT_EQ(rows[3].substr(0, 3), "║");
    EXPECT_NE(tmux().screenText().find("No files!"), std::string::npos);
    EXPECT_EQ(tmux().screenText().find("GAMES"), std::string::npos);
}

}  // namespace
