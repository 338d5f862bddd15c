// The whole program on the scripted PC: start-up opens the first window on
// the start directory, and the main loop hands the file-window keys to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filewin/file_window.h"
#include "harness/scenario.h"
#include "runtime/keys.h"

namespace {

using namespace zltest;
namespace k = runtime::key;

constexpr Tone fatalTone{300, 10};

std::string windowProbe() {
    const filewin::FileWindow& w = filewin::current;
    return std::string(w.path) + " count=" + std::to_string(w.count) +
           " cursor=" + std::to_string(w.cursor);
}

// C: holds two directories and three files; the program starts in C:\.
Scenario disk(std::vector<Key> script, std::vector<std::string> args = {}) {
    Scenario s;
    s.files = {{"c/DOS/EDIT.COM", "edit"},
               {"c/DOS/SORT.EXE", "sort"},
               {"c/GAMES/", ""},
               {"c/AUTOEXEC.BAT", "path c:\\dos\r\n"},
               {"c/CONFIG.SYS", "files=20\r\n"},
               {"c/README.TXT", "hello"}};
    s.args = std::move(args);
    s.keys = std::move(script);
    s.probe = windowProbe;
    return s;
}

TEST(FirstWindow, ShownAfterTheStartupScreen) {
    Result r = runScenario(disk(keys(" ")));
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_TRUE(r.screens.front().contains("Press any key to continue"));
    const Snapshot& shown = r.last();
    EXPECT_EQ(shown.cp437(2, 14, 3), "C:\\");
    EXPECT_TRUE(shown.contains("AUTOEXEC.BAT"));
    EXPECT_TRUE(shown.contains("DOS\\"));
    EXPECT_TRUE(shown.contains("GAMES\\"));
    EXPECT_EQ(shown.cp437(24, 3, 6), "Ready!");
    EXPECT_EQ(shown.cp437(0, 1, 3), "Dir");
    EXPECT_EQ(r.probe, "C:\\ count=5 cursor=0");
}

TEST(FirstWindow, StartDirectoryFromTheCommandLine) {
    Result r = runScenario(disk(keys(" "), {"dos"}));
    EXPECT_EQ(r.probe, "C:\\DOS count=2 cursor=0");
    EXPECT_EQ(r.last().cp437(2, 14, 6), "C:\\DOS");

    // A start directory that cannot be made current: the message with the
    // error text, and the window on the directory the program started in.
    Result missing = runScenario(disk(keys(key(k::Esc), " "), {"nowhere"}));
    bool reported = false;
    for (const Snapshot& s : missing.screens)
        reported |= s.contains("Can't switch to NOWHERE: No such file or directory");
    EXPECT_TRUE(reported);
    EXPECT_EQ(missing.probe, "C:\\ count=5 cursor=0");
}

TEST(FirstWindow, SelectionMaskFromTheCommandLine) {
    Result inverted = runScenario(disk(keys(" "), {"/M", "~*.BAT"}));
    EXPECT_EQ(inverted.probe, "C:\\ count=4 cursor=0");
    EXPECT_FALSE(inverted.last().contains("AUTOEXEC"));
    EXPECT_EQ(inverted.last().cp437(4, 68, 6), "~*.BAT");

    Result only = runScenario(disk(keys(" "), {"/m", "*.txt"}));
    EXPECT_EQ(only.probe, "C:\\ count=1 cursor=0");
}

TEST(FirstWindow, NoRoomForTheEntriesEndsTheProgram) {
    Scenario s = disk(keys(key(k::Esc)));
    s.zlpc = "conv=1 ems=0";
    Result r = runScenario(s);
    EXPECT_EQ(r.exitCode, 4);
    ASSERT_FALSE(r.screens.empty());
    EXPECT_TRUE(r.screens.back().contains("No memory to hold file entries!"));
    ASSERT_FALSE(r.tones.empty());
    EXPECT_EQ(r.tones.back(), fatalTone);
}

// The list in name order: AUTOEXEC.BAT, CONFIG.SYS, DOS, GAMES, README.TXT.
TEST(FileWindowKeys, EnterAndF4LogIntoADirectoryAndRefuseAFile) {
    struct Case {
        const char* what;
        std::vector<Key> typed;
        const char* probe;
        int beeps;
    } cases[] = {
        {"Enter on DOS", keys(key(k::Down), key(k::Down), key(k::Enter)),
         "C:\\DOS count=2 cursor=0", 0},
        {"F4 on GAMES", keys(key(k::End), key(k::Up), key(k::F4)), "C:\\GAMES count=0 cursor=0", 0},
        {"F4 on a file", keys(key(k::F4)), "C:\\ count=5 cursor=0", 1},
        {"Enter in an empty directory", keys(key(k::End), key(k::Up), key(k::Enter), key(k::Enter)),
         "C:\\GAMES count=0 cursor=0", 1},
    };
    for (const Case& c : cases) {
        Result r = runScenario(disk(keys(" ", c.typed)));
        EXPECT_EQ(r.probe, c.probe) << c.what;
        EXPECT_EQ(countBeeps(r), c.beeps) << c.what;
    }
}

TEST(FileWindowKeys, F3GoesToTheParentAndBeepsInARoot) {
    Result up = runScenario(disk(keys(" ", key(k::F3)), {"DOS"}));
    EXPECT_EQ(up.probe, "C:\\ count=5 cursor=0");
    EXPECT_EQ(up.last().cp437(2, 14, 4), "C:\\ ");
    EXPECT_EQ(countBeeps(up), 0);

    Result root = runScenario(disk(keys(" ", key(k::F3))));
    EXPECT_EQ(root.probe, "C:\\ count=5 cursor=0");
    EXPECT_EQ(countBeeps(root), 1);
}

TEST(FileWindowKeys, SpeedSearchFindsAndEndsOnAnExtendedKey) {
    Result r = runScenario(disk(keys(" ", "=", "r", "e")));
    EXPECT_EQ(r.probe, "C:\\ count=5 cursor=4");
    EXPECT_EQ(r.last().cp437(24, 3, 3), "=RE");
    EXPECT_TRUE(r.last().contains("Find File: ALPHANUMERIC searches, ESC/other quits"));

    // Letters are the search's while it runs: "d" finds DOS, not the Dir menu;
    // Enter ends it and logs into the directory found.
    Result entered = runScenario(disk(keys(" ", "=", "d", key(k::Enter))));
    EXPECT_EQ(entered.probe, "C:\\DOS count=2 cursor=0");
    EXPECT_EQ(entered.last().cp437(24, 3, 6), "Ready!");

    // A letter that matches nothing beeps and the search goes on.
    Result none = runScenario(disk(keys(" ", "=", "q", "c")));
    EXPECT_EQ(none.probe, "C:\\ count=5 cursor=1");
    EXPECT_EQ(countBeeps(none), 1);
}

TEST(FileWindowKeys, LettersOpenTheirTitlesAndOthersBeep) {
    Result dir = runScenario(disk(keys(" ", "d")));
    EXPECT_TRUE(dir.last().contains("Login New Directory     Alt-L"));
    EXPECT_EQ(countBeeps(dir), 0);

    // "z" names no title; "+" and F2 are the tagging keys, which move down.
    Result other = runScenario(disk(keys(" ", "z", "+", key(k::F2))));
    EXPECT_EQ(countBeeps(other), 1);
    EXPECT_EQ(other.probe, "C:\\ count=5 cursor=2");
}

TEST(FileWindowKeys, EscAtTheTopLevelEndsWithoutAQuestion) {
    Result r = runScenario(disk(keys(" ", key(k::Down), key(k::Esc))));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.scriptExhausted);
    EXPECT_FALSE(r.last().contains("Quit ZELVARAN"));
}

}  // namespace
