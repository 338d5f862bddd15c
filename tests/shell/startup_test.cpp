/*
 * Starts the program on a scripted PC and checks its start-up, its command line, help that fails,
 * running out of memory and the ways to leave. A test fills in a Scenario (PC settings, files,
 * arguments, keys), and runScenario plays it into a Result with screens, tones, exit code and the
 * probe's text. A screen is recorded at each wait for a key, including the one that finds the
 * script used up, so screen counts and indexes follow from the keys. The probe reports the final
 * state: what an ended program left on the machine, or a program still waiting, whose exit code is
 * then -1.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <new>

#include "config/settings.h"
#include "dos/bios.h"
#include "dos/ems.h"
#include "dos/hooks.h"
#include "harness/scenario.h"
#include "shell/shell.h"
#include "ui/menu_tables.h"
#include "ui/screen_stack.h"

namespace {

using namespace zltest;
using runtime::KeyCode;
namespace k = runtime::key;

// With no mask given, the sense and the mask text are still appended after "none", so a bare
// "mask=none" also proves a positive sense and an empty mask. A ~ in front of the mask stands for
// a false sense flag.
std::string settingsProbe() {
    return "ems=" + std::to_string(config::settings.useEms) +
           " snow=" + std::to_string(config::settings.snowCheck) +
           " start=" + shell::state.startDirectory +
           " mask=" + (shell::state.commandLineMaskGiven ? "" : "none") +
           (shell::state.commandLineMaskSense ? "" : "~") + shell::state.commandLineMask;
}

// The default script only ends the start-up wait, so the probe finds the program waiting in its
// main loop.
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
    // The text is 30 cells wide, so from 40 - 15 = 25 it covers columns 25 to 54, centred on the
    // 80 columns.
    EXPECT_EQ(startup.cp437(19, 40 - 15, 30), version);
    EXPECT_EQ(startup.cp437(21, 27, 27), " Press any key to continue ");
    // The double-line corners of code page 437. The bottom right one stands at column 33, not 77,
    // so the frame is no plain rectangle.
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
    // The refusal comes before any wait for a key, so it is found in the printed output and no
    // screen is recorded.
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

// Letters after the first of a switch are ignored up to the next slash: /EF turns expanded memory
// on and leaves the snow check alone, while /c/f turns both off. A later switch overrides an
// earlier one. /M takes the next argument whatever it is, so /C becomes the mask and ems stays 1.
// A mask is cut to ten characters (13 letters give ABCDEFGHIJ), and a final /M with nothing after
// it counts as no mask. Of two directories the last is kept.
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
    // The /C behind the unknown /X still turned expanded memory off, so the scan resumes within
    // the same argument.
    EXPECT_EQ(r.probe.substr(0, 5), "ems=0");
    ASSERT_FALSE(r.tones.empty());
    EXPECT_EQ(r.tones.front(), (Tone{200, 6}));
}

// An explicit /S wins over the default: it takes the snow check from 0 to 1 on the mono adapter
// and also on the shadow buffer at 9000.
TEST(Startup, DisplayTakesTheAdapterOrTheShadowBufferAndItsSnowCheck) {
    struct Case {
        const char* zlpc;
        std::vector<std::string> args;
        const char* probe;
    } cases[] = {
        {"video=color", {}, "B800 snow=1"},
        {"video=mono", {}, "B000 snow=0"},
        {"video=mono", {"/S"}, "B000 snow=1"},
        // The multitasker's buffer lies elsewhere: no snow there.
        {"video=color desqview=1", {}, "9000 snow=0"},
        {"video=mono desqview=1", {"/s"}, "9000 snow=1"},
    };
    for (const Case& c : cases) {
        Scenario s;
        s.zlpc = c.zlpc;
        s.args = c.args;
        s.keys = keys(" ");
        s.probe = [] {
            char text[32];
            std::snprintf(text, sizeof text, "%04X snow=%d", ui::videoSegment(),
                          config::settings.snowCheck);
            return std::string(text);
        };
        Result r = runScenario(s);
        EXPECT_EQ(r.probe, c.probe) << c.zlpc;
        ASSERT_EQ(r.screens.size(), 2u) << c.zlpc;
        EXPECT_TRUE(r.screens[0].contains("Press any key to continue")) << c.zlpc;
        EXPECT_TRUE(r.screens[1].contains("Ready!")) << c.zlpc;
    }
}

TEST(Startup, WithoutTheWaitTheStartupScreenStaysUpWhileTheDirectoryIsRead) {
    Scenario s;
    config::Settings record = config::defaultSettings();
    record.bypassStartupWait = 1;
    // The configuration file is the Settings struct byte for byte, so changing one field of the
    // defaults and writing out the record's memory is enough.
    s.files["c/ZL.CFG"] = std::string(reinterpret_cast<const char*>(&record), sizeof record);
    s.args = {"nowhere"};
    s.keys = keys(key(k::Esc));
    Result r = runScenario(s);
    // The failed start directory's message over the startup screen, then at
    // once the file window.
    ASSERT_EQ(r.screens.size(), 2u);
    EXPECT_TRUE(r.screens[0].contains("Can't switch to NOWHERE"));
    EXPECT_TRUE(r.screens[0].contains("Press any key to continue"));
    EXPECT_TRUE(r.screens[1].contains("Ready!"));
    // The Esc was spent on the message, so the program is still running and asks for a key the
    // script no longer has.
    EXPECT_TRUE(r.scriptExhausted);
}

// Help that fails abandons the command it was opened from: a zl.hlp whose
// first page cannot be read, or no DOS memory for the screen image.
struct FailingHelp {
    const char* zlpc;
    const char* message;
};
// The help file is the same for both rows; the PC setting alone decides which failure comes.
const FailingHelp failingHelp[] = {
    {"", "Error reading help file - no help available!"},
    {"conv=3", "No memory to save screen image"},
};

TEST(Startup, HelpThatFailsDuringTheWaitLeavesTheWaitGoingOn) {
    for (const FailingHelp& c : failingHelp) {
        Scenario s;
        s.files["c/zl.hlp"] = "x";
        s.zlpc = c.zlpc;
        // One key for each expected screen: F1 at the start-up wait, Esc at the message, a blank
        // at the wait that goes on, and Esc at the main loop to end the program.
        s.keys = keys(key(k::F1), key(k::Esc), " ", key(k::Esc));
        Result r = runScenario(s);
        ASSERT_EQ(r.screens.size(), 4u) << c.message;
        EXPECT_TRUE(r.screens[1].contains(c.message));
        EXPECT_TRUE(r.screens[2].contains("Press any key to continue"));
        EXPECT_FALSE(r.screens[2].contains(c.message));
        EXPECT_TRUE(r.screens[3].contains("Ready!"));
        EXPECT_EQ(r.exitCode, 0);
    }
}

TEST(InformationScreen, AnAbandonFromItsHelpPutsTheScreenBack) {
    Scenario s;
    s.files["c/zl.hlp"] = "x";
    // One round: o opens the pull-down, i its information screen, F1 fails there, and Esc on the
    // message drops both layers at once, back to the main loop.
    const std::vector<Key> failedHelp = keys("o", "i", key(k::F1), key(k::Esc));
    s.keys = keys(" ", failedHelp, failedHelp, failedHelp, "o", "i");
    Result r = runScenario(s);
    // Start-up, the loop, then for each round the pull-down, the information
    // screen, the message and the loop again; last the information screen.
    ASSERT_EQ(r.screens.size(), 2u + 3 * 4 + 2);
    const Snapshot& loop = r.screens[1];
    for (int round = 0; round < 3; ++round) {
        // Screens 0 and 1 are start-up and loop, and a round adds four. Round 1 starts at 6, so
        // its message is screen 8 and the restored loop screen 9. Comparing attributes too catches
        // colours left behind.
        const std::size_t at = 2 + 4 * round;
        EXPECT_TRUE(r.screens[at + 2].contains("Error reading help file")) << round;
        EXPECT_EQ(r.screens[at + 3].text(), loop.text()) << round;
        EXPECT_EQ(r.screens[at + 3].attributes, loop.attributes) << round;
    }
    EXPECT_TRUE(r.last().contains(" Press any key to continue ")) << "the stack is empty again";
}

constexpr Tone alertTone{200, 6};
// Heard when a second failure ends the program while the message of the first is still up.
constexpr Tone fatalTone{300, 10};

// "Zelvaran Information" stands for any command here: its action is replaced
// by one that finds the heap exhausted.
void informationRunsOutOfMemory() {
    ui::setMenuAction(ui::otherMenu, "Zelvaran Information", [] { throw std::bad_alloc(); });
}

TEST(FatalError, ExhaustedHeapShowsTheMessageAndEndsWithCode4) {
    Scenario s;
    s.started = informationRunsOutOfMemory;
    s.keys = keys(" ", "o", "i", " ", key(k::Esc));
    s.probe = [] {
        return std::to_string(dos::hooksInstalled()) + " " +
               std::to_string(dos::getVideoMode().mode) + " " + std::to_string(dos::cursorHidden());
    };
    Result r = runScenario(s);
    EXPECT_EQ(r.exitCode, 4);
    ASSERT_GE(r.screens.size(), 2u);
    // The message waits for Esc: a blank left it up.
    const std::size_t n = r.screens.size();
    // The script gives five screens: start-up, loop, pull-down, and the message before and after
    // the blank. With n = 5 this checks screens 3 and 4.
    for (std::size_t i = n - 2; i < n; ++i) {
        EXPECT_TRUE(r.screens[i].contains("Zelvaran ran out of memory!"));
        EXPECT_TRUE(r.screens[i].contains("Press ESC to continue"));
    }
    ASSERT_FALSE(r.tones.empty());
    EXPECT_EQ(r.tones.back(), alertTone);
    EXPECT_EQ(countTones(r, fatalTone), 0);
    EXPECT_EQ(r.probe, "0 3 0") << "hooks removed, the user's mode and cursor back";
}

TEST(ExitProgram, EveryWayOutGivesBackTheMachine) {
    struct Case {
        const char* what;
        std::vector<Key> typed;
        int exitCode;
        const char* probe;
    } cases[] = {
        {"still running", keys(), -1, "ems=in use hooked=1 cursor=hidden"},
        {"Esc", keys(key(k::Esc)), 0, "ems=free hooked=0 cursor=6-7"},
        {"Alt-Q, y", keys(key(k::AltQ), "y"), 0, "ems=free hooked=0 cursor=6-7"},
        {"out of memory", keys("o", "i", key(k::Esc)), 4, "ems=free hooked=0 cursor=6-7"},
    };
    // The replaced action is in place for each row, but only the keys o and i reach it. The first
    // row shows that the probe can tell a running program from an ended one.
    for (const Case& c : cases) {
        Scenario s;
        s.started = informationRunsOutOfMemory;
        s.keys = keys(" ", c.typed);
        s.probe = [] {
            dos::CursorInfo cursor = dos::readCursor(0);
            // 4096 KB of expanded memory: 256 pages.
            bool emsFree = dos::emsUnallocatedPages() == 256;
            return std::string("ems=") + (emsFree ? "free" : "in use") +
                   " hooked=" + std::to_string(dos::getVector(0x1B) != nullptr) + " cursor=" +
                   (dos::cursorHidden()
                        ? std::string("hidden")
                        : std::to_string(cursor.startLine) + "-" + std::to_string(cursor.endLine));
        };
        Result r = runScenario(s);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what;
        EXPECT_EQ(r.probe, c.probe) << c.what;
    }
}

TEST(FatalError, ASecondFailureWhileTheMessageIsUpEndsAtOnce) {
    Scenario s;
    s.started = [] {
        // The help hook is set within the action, just before the throw, so F1 on the message is
        // the first request for help to meet it.
        ui::setMenuAction(ui::otherMenu, "Zelvaran Information", [] {
            // Help opened from the message will find no memory either.
            runtime::setHelpHook([] { throw std::bad_alloc(); });
            throw std::bad_alloc();
        });
    };
    s.keys = keys(" ", "o", "i", key(k::F1));
    Result r = runScenario(s);
    EXPECT_EQ(r.exitCode, 4);
    // Nothing asked for a key after F1; a message still waiting would have used up the script.
    EXPECT_FALSE(r.scriptExhausted);
    ASSERT_GE(r.tones.size(), 2u);
    // The order matters: the alert came with the first message, the fatal tone with the end.
    EXPECT_EQ(r.tones[r.tones.size() - 2], alertTone);
    EXPECT_EQ(r.tones.back(), fatalTone);
}

}  // namespace
