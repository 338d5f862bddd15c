// build/zelvaran itself in tmux at 80 x 25: the startup screen, the end of
// its wait, Esc at the top level, and the processor check.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tmux_session.h"

namespace {

using term_test::columnOf;
using term_test::TmuxSession;

std::string zelvaran() {
    return term_test::buildDir() + "/zelvaran";
}

TEST(Zelvaran, StartupScreenThenEscEndsWithTheTerminalBack) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession tmux;
    tmux.typeLine("cd " + tmux.directory() + " && stty -g > modes.before && echo be\"\"fore");
    // The first line's output first: typed-ahead echo would break it apart.
    ASSERT_TRUE(tmux.waitForText("\nbefore\n"));
    tmux.typeLine(zelvaran() + "; echo \"r\"\"c=$?\"; stty -g > modes.after");
    ASSERT_TRUE(tmux.waitForText("Press any key to continue"));
    EXPECT_EQ(tmux.format("#{alternate_on}"), "1");
    std::vector<std::string> rows = tmux.screen();
    ASSERT_GE(rows.size(), 25u);
    EXPECT_EQ(columnOf(rows[19], " Zelvaran 286 2.21, 21-Sep-88 "), 25);
    EXPECT_EQ(columnOf(rows[21], " Press any key to continue "), 27);
    EXPECT_EQ(columnOf(rows[0], "Quit"), -1);

    tmux.keys("a");
    EXPECT_TRUE(TmuxSession::waitFor([&] {
        std::string bar = tmux.row(0);
        return columnOf(bar, "Dir") >= 0 && columnOf(bar, "Quit") >= 0;
    }));

    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitForText("rc="));
    std::string text = tmux.screenText();
    EXPECT_NE(text.find("rc=0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("before\n"), std::string::npos);
    EXPECT_EQ(text.find("Press any key"), std::string::npos);
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "1");
    std::string directory = tmux.directory();
    ASSERT_TRUE(TmuxSession::waitFor([&] {
        return term_test::runCommand("test -s " + directory + "/modes.after && echo y") == "y\n";
    }));
    int status = -1;
    term_test::runCommand("cmp " + directory + "/modes.before " + directory + "/modes.after",
                          &status);
    EXPECT_EQ(status, 0) << "terminal modes differ after exit";
}

// The SGR colour codes (30-49, 90-107) that a screen captured with escapes uses.
std::set<int> colourCodes(const std::string& screen) {
    std::set<int> codes;
    static const std::regex sgr("\x1b\\[([0-9;]*)m");
    for (auto it = std::sregex_iterator(screen.begin(), screen.end(), sgr);
         it != std::sregex_iterator(); ++it) {
        std::stringstream params((*it)[1].str());
        for (std::string item; std::getline(params, item, ';');) {
            int code = std::atoi(item.c_str());
            if ((code >= 30 && code <= 49) || (code >= 90 && code <= 107)) codes.insert(code);
        }
    }
    return codes;
}

// The startup screen in colour uses colours beyond light grey on black; in
// mode 7 (video=mono) it uses none.
TEST(Zelvaran, ColourAndMonochromeStartupScreens) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "mono" : "color");
        TmuxSession tmux;
        tmux.typeLine("cd " + tmux.directory() + " && ZLPC=video=" + (mono ? "mono " : "color ") +
                      zelvaran());
        ASSERT_TRUE(tmux.waitForText("Press any key to continue"));
        std::set<int> codes = colourCodes(tmux.tmux("capture-pane -p -e"));
        for (int plain : {37, 40, 39, 49})
            codes.erase(plain);
        EXPECT_EQ(codes.empty(), mono);
        tmux.keys("a");
        tmux.keys("Escape");
    }
}

// On an 8086 the message comes between line breaks before any full-screen
// output, and the exit code is 2.
TEST(Zelvaran, RefusesAProcessorOlderThanThe286) {
    int status = -1;
    std::string output =
        term_test::runCommand("ZLPC=cpu=8086 TERM=xterm " + zelvaran() + " 2>&1", &status);
    EXPECT_EQ(output, "\r\nThis version of Zelvaran requires a 286 or 386 processor!\r\n");
    EXPECT_EQ(status, 2);
}

// With standard output piped (`make run | tee log`) the program draws on
// its controlling terminal; with no terminal at all it says why it cannot.
TEST(Zelvaran, DrawsOnTheControllingTerminalWhenItsOutputIsPiped) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    TmuxSession tmux;
    tmux.typeLine("cd " + tmux.directory() + " && " + zelvaran() + " | cat > piped.log");
    ASSERT_TRUE(tmux.waitForText("Press any key to continue")) << tmux.screenText();
    EXPECT_EQ(tmux.screenText().find("enlarge"), std::string::npos);
    tmux.keys("a");
    ASSERT_TRUE(tmux.waitForText("Ready!"));
    tmux.keys("Escape");
    ASSERT_TRUE(TmuxSession::waitFor(
        [&] { return tmux.screenText().find("Ready!") == std::string::npos; }));

    int status = -1;
    std::string output =
        term_test::runCommand("setsid sh -c '" + zelvaran() + " </dev/null 2>&1 | cat'", &status);
    EXPECT_NE(output.find("its output is redirected and it has no controlling terminal"),
              std::string::npos)
        << output;
}

}  // namespace
