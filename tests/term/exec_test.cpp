// build/zelvaran handing the terminal to its children in tmux: the child has
// the user's own screen and line modes, typed lines echo, and the program's
// screen comes back whole afterwards, also after a child that died in raw mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmux_session.h"

namespace {

using term_test::TmuxSession;

const std::string readyRow =
    "╚╡ Ready!                   │  Press F1 for Help  │ Verify: OFF               ╞╝";

class ExecTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
        disk_ = tmux_.directory() + "/disk";
        term_test::runCommand("mkdir -p " + disk_ + "/work && echo x > " + disk_ +
                              "/work/LETTER.TXT");
        tmux_.typeLine("cd " + disk_ + "/work && stty -g > ../modes.before && echo be\"\"fore");
        ASSERT_TRUE(tmux_.waitForText("\nbefore\n"));
        tmux_.typeLine("ZLDRIVES=C=" + disk_ + " ZLFILES=" + disk_ + " COMSPEC=/bin/sh " +
                       term_test::buildDir() + "/zelvaran; echo \"r\"\"c=$?\"");
        ASSERT_TRUE(tmux_.waitForText("Press any key to continue"));
        tmux_.keys("a");
        ASSERT_TRUE(TmuxSession::waitFor([&] { return tmux_.row(24) == readyRow; }));
        programScreen_ = tmux_.screen();
    }

    std::string file(const std::string& name) const {
        return term_test::runCommand("cat " + disk_ + "/" + name + " 2>/dev/null");
    }
    bool waitForFile(const std::string& name) const {
        return TmuxSession::waitFor([&] { return !file(name).empty(); });
    }

    // Alt-D and a command line for the prompt.
    void dosCommand(const std::string& command) {
        tmux_.keys("M-d");
        ASSERT_TRUE(tmux_.waitForText("Enter a single DOS command to execute"));
        tmux_.literal(command);
        tmux_.keys("Enter");
    }

    // The pause's key brings back the program's screen as it was.
    void expectTheScreenBack(const std::string& status = "Verify: OFF") {
        ASSERT_TRUE(tmux_.waitForText("Press any key to return to ZELVARAN."));
        EXPECT_EQ(tmux_.format("#{alternate_on}"), "0");
        tmux_.keys("a");
        std::vector<std::string> expected = programScreen_;
        expected[24] = readyRow;
        std::string field = status + std::string(25 - status.size(), ' ');
        expected[24].replace(expected[24].find("Verify: OFF"), field.size(), field);
        TmuxSession::waitFor([&] { return tmux_.screen() == expected; });
        EXPECT_EQ(tmux_.screen(), expected);
        EXPECT_EQ(tmux_.format("#{alternate_on}"), "1");
    }

    void quitAndCheckModes() {
        tmux_.keys("Escape");
        ASSERT_TRUE(tmux_.waitForText("rc=0"));
        tmux_.typeLine("stty -g > ../modes.after");
        ASSERT_TRUE(waitForFile("modes.after"));
        EXPECT_EQ(file("modes.after"), file("modes.before"));
    }

    TmuxSession tmux_;
    std::string disk_;
    std::vector<std::string> programScreen_;
};

TEST_F(ExecTerminal, TheChildHasTheUsersScreenAndLineModes) {
    dosCommand("stty -g > ../modes.child; read line; echo \"got:$$line\"");
    ASSERT_TRUE(waitForFile("modes.child"));
    EXPECT_EQ(tmux_.format("#{alternate_on}"), "0") << "the child writes on the main screen";
    EXPECT_EQ(file("modes.child"), file("modes.before")) << "the child has the user's modes";
    tmux_.typeLine("typed by hand");
    ASSERT_TRUE(tmux_.waitForText("got:typed by hand"));
    EXPECT_NE(tmux_.screenText().find("\ntyped by hand\n"), std::string::npos)
        << "the typed line echoes";
    expectTheScreenBack();
    quitAndCheckModes();
}

// The first child leaves raw mode behind by dying of SIGKILL; the second one
// finds the user's modes all the same, and the status line tells of the kill.
TEST_F(ExecTerminal, AChildKilledInRawModeLeavesNothingBroken) {
    dosCommand("stty raw -echo; kill -9 $$$$ ^stty -g > ../modes.second");
    ASSERT_TRUE(waitForFile("modes.second")) << tmux_.screenText();
    EXPECT_EQ(file("modes.second"), file("modes.before"));
    expectTheScreenBack("Exit code 137");
    quitAndCheckModes();
}

TEST_F(ExecTerminal, TheShellReturnsOnExit) {
    tmux_.keys("x");
    tmux_.keys("s");
    ASSERT_TRUE(tmux_.waitForText("Enter the command 'EXIT' to return to ZELVARAN."));
    EXPECT_EQ(tmux_.format("#{alternate_on}"), "0");
    tmux_.typeLine("echo in-the-\"\"shell > ../shell.txt");
    ASSERT_TRUE(waitForFile("shell.txt"));
    EXPECT_EQ(file("shell.txt"), "in-the-shell\n");
    tmux_.typeLine("exit");
    TmuxSession::waitFor([&] { return tmux_.screen() == programScreen_; });
    EXPECT_EQ(tmux_.screen(), programScreen_);
    EXPECT_EQ(tmux_.format("#{alternate_on}"), "1");
    quitAndCheckModes();
}

}  // namespace
