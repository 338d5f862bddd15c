#include <gtest/gtest.h>

#include "config/settings.h"
#include "dos/bios.h"
#include "harness/scenario.h"
#include "shell/shell.h"

namespace {

using namespace zltest;
using shell::KeyCode;
namespace k = shell::key;

std::string settingsProbe() {
    return "ems=" + std::to_string(config::settings.useEms) +
           " snow=" + std::to_string(config::settings.snowCheck) +
           " start=" + shell::state.startDirectory +
           " mask=" + (shell::state.commandLineMaskGiven ? "" : "none") +
           (shell::state.commandLineMaskSense ? "" : "~") + shell::state.commandLineMask;
}

Result runWithArgs(std::vector<std::string> args, std::vector<Key> script = keys(" ")) {
    Scenario s;
    s.files = {{"c/ONE/A.TXT", "a"}, {"c/TWO/B.TXT", "b"}, {"c/DOS/C.TXT", "c"}};
    s.args = std::move(args);
    s.keys = std::move(script);
    s.probe = settingsProbe;
    return runScenario(s);
}

TEST(Startup, ShowsTheStartupScreenAndEscEndsTheProgram) {
    Scenario s;
    s.keys = keys(" ", key(k::Esc));
    Result r = runScenario(s);
    ASSERT_FALSE(r.screens.empty());
    const Snapshot& startup = r.screens.front();
    const std::string version = " Zelvaran 286 2.21, 21-Sep-88 ";
    EXPECT_EQ(startup.cp437(19, 40 - 15, 30), version);
    EXPECT_EQ(startup.cp437(21, 27, 27), " Press any key to continue ");
    EXPECT_EQ(startup.cp437(1, 3, 1), "\xC9");
    EXPECT_EQ(startup.cp437(1, 77, 1), "\xBB");
    EXPECT_EQ(startup.cp437(17, 3, 1), "\xC8");
    EXPECT_EQ(startup.cp437(17, 33, 1), "\xBC");
    EXPECT_EQ(startup.attr(19, 30), config::defaultColorColors[1]);
    EXPECT_EQ(startup.attr(1, 3), config::defaultColorColors[2]);
    EXPECT_FALSE(startup.cursorVisible);
    EXPECT_EQ(r.exitCode, 0);
}

TEST(Startup, MonochromeRunsInMode7WithTheMonoColours) {
    Scenario s;
    s.zlpc = "video=mono";
    s.keys = keys(" ", key(k::Esc));
    s.probe = [] { return std::to_string(dos::getVideoMode().mode); };
    Result r = runScenario(s);
    ASSERT_FALSE(r.screens.empty());
    EXPECT_EQ(r.screens.front().attr(19, 30), config::defaultMonoColors[1]);
    EXPECT_EQ(r.screens.front().attr(1, 3), config::defaultMonoColors[2]);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.probe, "7");  // the user's mode given back at exit
}

TEST(Startup, OldProcessorIsRefusedWithExitCode2) {
    Scenario s;
    s.zlpc = "cpu=8086";
    Result r = runScenario(s);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.printed, "\r\nThis version of Zelvaran requires a 286 or 386 processor!\r\n");
    EXPECT_TRUE(r.screens.empty());
}

TEST(Startup, BadZlpcItemEndsWithStatus1) {
    Scenario s;
    s.zlpc = "video=plaid";
    Result r = runScenario(s);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.screens.empty());
}

TEST(CommandLine, SwitchesAreTakenCaseInsensitively) {
    struct Case {
        std::vector<std::string> args;
        const char* probe;
    } cases[] = {
        {{"/c/f"}, "ems=0 snow=0 start= mask=none"},
        {{"/c", "/e/s"}, "ems=1 snow=1 start= mask=none"},
        {{"/c", "-EX"}, "ems=1 snow=1 start= mask=none"},
        {{"/C", "/EF"}, "ems=1 snow=1 start= mask=none"},
        {{"one", "two"}, "ems=1 snow=1 start=TWO mask=none"},
        {{"/M", "~*.bak"}, "ems=1 snow=1 start= mask=~*.BAK"},
        {{"/m", "abcdefghijklm"}, "ems=1 snow=1 start= mask=ABCDEFGHIJ"},
        {{"/m", "/C"}, "ems=1 snow=1 start= mask=/C"},
        {{"\\dos", "/M"}, "ems=1 snow=1 start=\\DOS mask=none"},
    };
    for (const auto& c : cases) {
        Result r = runWithArgs(c.args);
        EXPECT_EQ(r.probe, c.probe) << c.args[0];
        EXPECT_TRUE(r.tones.empty()) << c.args[0] << ": no message box";
    }
}

TEST(CommandLine, UnknownSwitchShowsAMessageAndTheScanGoesOn) {
    Result r = runWithArgs({"/X/C"}, keys(" ", key(k::Esc), " "));
    ASSERT_GE(r.screens.size(), 1u);
    EXPECT_TRUE(r.screens.front().contains("Invalid command line option: /X/C -- skipped!"));
    EXPECT_EQ(r.probe.substr(0, 5), "ems=0");
    ASSERT_FALSE(r.tones.empty());
    EXPECT_EQ(r.tones.front(), (Tone{200, 6}));
}

}  // namespace
