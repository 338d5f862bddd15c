// The whole program on the scripted PC: the window, sort and login commands
// reached through their keys and menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dos/files.h"
#include "filewin/display.h"
#include "filewin/entry_store.h"
#include "filewin/file_window.h"
#include "filewin/windows.h"
#include "harness/scenario.h"
#include "runtime/keys.h"

namespace {

using namespace zltest;
namespace k = runtime::key;

std::string windowProbe() {
    const filewin::FileWindow& w = filewin::current;
    std::string name;
    if (w.cursor >= 0 && w.cursor < w.count) name = filewin::entryAt(w.cursor).name;
    return std::string(w.path) + " windows=" + std::to_string(filewin::windows.windowCount) +
           " showDirs=" + std::to_string(w.showDirs) + " dos=" + dos::currentDirectory() +
           " at=" + name;
}

// In name order C:\ lists AUTOEXEC.BAT, CONFIG.SYS, DOS, GAMES, README.TXT;
// Show All Dirs lists AUTOEXEC.BAT, CONFIG.SYS, DOS, EDIT.COM (in C:\DOS),
// GAMES, README.TXT, SORT.EXE, SUB, X.TXT (in C:\DOS\SUB).
Scenario disk(std::vector<Key> script) {
    Scenario s;
    s.files = {{"c/DOS/EDIT.COM", "edit"},
               {"c/DOS/SORT.EXE", "sort"},
               {"c/DOS/SUB/X.TXT", "x"},
               {"c/GAMES/", ""},
               {"c/AUTOEXEC.BAT", "path c:\\dos\r\n"},
               {"c/CONFIG.SYS", "files=20\r\n"},
               {"c/README.TXT", "hello"},
               {"q/QFILE.TXT", "q"}};
    s.drives = "C=c;Q=q";
    s.keys = std::move(script);
    s.probe = windowProbe;
    return s;
}

bool anyScreenContains(const Result& r, const std::string& text) {
    for (const Snapshot& s : r.screens)
        if (s.contains(text)) return true;
    return false;
}

// Three windows from the top: C:\, C:\DOS and C:\GAMES, the bottom one current.
std::vector<Key> threeWindows() {
    return keys(" ", key(k::F7), key(k::Down), key(k::Down), key(k::Enter), key(k::F7), key(k::F3),
                key(k::End), key(k::Up), key(k::Enter));
}

TEST(WindowCommands, FunctionKeysAndTheWindowsMenu) {
    struct Case {
        const char* what;
        std::vector<Key> typed;
        const char* probe;
    } cases[] = {
        {"three windows", {}, "C:\\GAMES windows=3 showDirs=0 dos=C:\\GAMES at="},
        {"F9 from the bottom goes to the top", keys(key(k::F9)),
         "C:\\ windows=3 showDirs=0 dos=C:\\ at=AUTOEXEC.BAT"},
        {"F10 goes up", keys(key(k::F10)), "C:\\DOS windows=3 showDirs=0 dos=C:\\DOS at=EDIT.COM"},
        {"Next from the menu", keys("w", "n", "w", "n"),
         "C:\\DOS windows=3 showDirs=0 dos=C:\\DOS at=EDIT.COM"},
        {"F8 on the bottom window", keys(key(k::F8)),
         "C:\\DOS windows=2 showDirs=0 dos=C:\\DOS at=EDIT.COM"},
        {"F8 on the top window", keys(key(k::F9), key(k::F8)),
         "C:\\DOS windows=2 showDirs=0 dos=C:\\DOS at=EDIT.COM"},
        {"Expand", keys("w", "e"), "C:\\GAMES windows=1 showDirs=0 dos=C:\\GAMES at="},
    };
    for (const Case& c : cases) {
        Result r = runScenario(disk(keys(threeWindows(), c.typed)));
        EXPECT_EQ(r.probe, c.probe) << c.what;
        EXPECT_EQ(countBeeps(r), 0) << c.what;
    }

    // After a close the two windows take 9 and 8 rows, each under its title.
    Result closed = runScenario(disk(keys(threeWindows(), key(k::F8))));
    const Snapshot& shown = closed.last();
    EXPECT_EQ(shown.cp437(7, 0, 10), "\xCC\xB5 C:\\ \xC6\xCD\xCD");
    EXPECT_EQ(shown.cp437(8, 1, 14), "  AUTOEXEC.BAT");
    EXPECT_EQ(shown.cp437(16, 0, 13), "\xCC\xB5 C:\\DOS \xC6\xCD\xCD");
    EXPECT_EQ(shown.cp437(17, 1, 10), "  EDIT.COM");
    EXPECT_EQ(shown.cp437(23, 1, 10), std::string(10, ' '));
}

TEST(WindowCommands, RereadAndExtraInfoFromTheirShortcuts) {
    // Alt-N reads the directory again: the bar goes back to the first entry.
    Result reread = runScenario(disk(keys(" ", key(k::Down), key(k::Down), key(k::AltN))));
    EXPECT_EQ(reread.probe, "C:\\ windows=1 showDirs=0 dos=C:\\ at=AUTOEXEC.BAT");

    Result oneColumn = runScenario(disk(keys(" ", key(k::AltI))));
    EXPECT_EQ(oneColumn.last().cp437(7, 7, 4), "NAME");
    EXPECT_EQ(oneColumn.last().cp437(8, 1, 14), "  AUTOEXEC.BAT");
    Result twoColumns = runScenario(disk(keys(" ", key(k::AltI), "f", "i")));
    EXPECT_EQ(twoColumns.last().cp437(7, 1, 14), "  AUTOEXEC.BAT");
    EXPECT_EQ(twoColumns.last().cp437(7, 40, 8), "  GAMES\\");  // 3 rows per column
}

// In show-dirs mode the window has a title line and the header's Path field
// shows the directory of the highlighted file.
TEST(WindowCommands, ShowDirsTitleAndPathField) {
    struct Case {
        const char* what;
        std::vector<Key> typed;
        const char* title;  // row 7 from column 3
        const char* pathField;
    } cases[] = {
        {"Show All Dirs", keys("d", "a"), "C:\\... ", "C:\\ "},
        {"on a file of C:\\DOS", keys("d", "a", key(k::Down), key(k::Down), key(k::Down)),
         "C:\\... ", "C:\\DOS "},
        {"Show Sub Dirs of C:\\DOS",
         keys(key(k::Down), key(k::Down), key(k::Enter), "d", "s", key(k::End)), "C:\\DOS... ",
         "C:\\DOS\\SUB "},
        {"Show All Dirs twice", keys("d", "a", "d", "a"), "AUTOEXEC.BAT", "C:\\ "},
    };
    for (const Case& c : cases) {
        Result r = runScenario(disk(keys(" ", c.typed)));
        std::string title = c.title;
        std::string pathField = c.pathField;
        EXPECT_EQ(r.last().cp437(7, 3, static_cast<int>(title.size())), title) << c.what;
        EXPECT_EQ(r.last().cp437(2, 14, static_cast<int>(pathField.size())), pathField) << c.what;
    }
}

// Whatever the sort command, the bar stays on the file it was on and the
// window shows it highlighted there.
TEST(WindowCommands, SortMenuKeepsTheHighlightedFile) {
    const char* letters[] = {"c", "e", "s", "d", "u", "a", "n"};
    Result start = runScenario(disk(keys(" ", key(k::End))));
    const std::uint8_t highlighted = start.last().attr(7, 61);
    ASSERT_EQ(start.last().cp437(7, 61, 12), "  README.TXT");
    for (const char* letter : letters) {
        Result r = runScenario(disk(keys(" ", key(k::End), "s", letter)));
        EXPECT_EQ(r.probe, "C:\\ windows=1 showDirs=0 dos=C:\\ at=README.TXT") << letter;
        int found = 0;
        for (int column = 1; column < 79; column += 15) {
            if (r.last().cp437(7, column, 12) != "  README.TXT") continue;
            ++found;
            EXPECT_EQ(r.last().attr(7, column), highlighted) << letter;
        }
        EXPECT_EQ(found, 1) << letter;
    }
    Result descending = runScenario(disk(keys(" ", key(k::End), "s", "c")));
    EXPECT_EQ(descending.last().cp437(7, 1, 12), "  README.TXT");
}

// Files of one name in two directories: the bar stays on the one from the
// directory it was on.
TEST(WindowCommands, SortKeepsTheFileOfItsOwnDirectory) {
    auto scenario = [](std::vector<Key> typed) {
        Scenario s = disk(keys(" ", "d", "a", key(k::End), typed));
        s.files = {{"c/A/SAME.TXT", "aaaaa"}, {"c/B/SAME.TXT", "b"}};
        s.probe = [] {
            const filewin::FileWindow& w = filewin::current;
            const filewin::FileEntry& e = filewin::entryAt(w.cursor);
            return std::to_string(w.cursor) + " " + filewin::directoryText(e.directory) + "\\" +
                   e.name;
        };
        return s;
    };
    Result before = runScenario(scenario({}));
    ASSERT_EQ(before.probe.substr(0, 2), "3 ");
    bool inB = before.probe == "3 C:\\B\\SAME.TXT";
    ASSERT_TRUE(inB || before.probe == "3 C:\\A\\SAME.TXT") << before.probe;
    // By size: A and B (directories, 0 bytes), then C:\B's 1 byte, then C:\A's 5.
    Result bySize = runScenario(scenario(keys("s", "s")));
    EXPECT_EQ(bySize.probe, inB ? "2 C:\\B\\SAME.TXT" : "3 C:\\A\\SAME.TXT");
    Result descending = runScenario(scenario(keys("s", "s", "s", "c")));
    EXPECT_EQ(descending.probe, inB ? "1 C:\\B\\SAME.TXT" : "0 C:\\A\\SAME.TXT");
}

TEST(LoginCommands, NewDirectoryAndNewDrive) {
    struct Case {
        const char* what;
        std::vector<Key> typed;
        const char* probe;
    } cases[] = {
        {"a directory", keys(key(k::AltL), "dos\\sub", key(k::Enter)),
         "C:\\DOS\\SUB windows=1 showDirs=0 dos=C:\\DOS\\SUB at=X.TXT"},
        {"Esc", keys(key(k::AltL), "dos", key(k::Esc)),
         "C:\\ windows=1 showDirs=0 dos=C:\\ at=AUTOEXEC.BAT"},
        {"an empty answer", keys(key(k::AltL), key(k::Enter)),
         "C:\\ windows=1 showDirs=0 dos=C:\\ at=AUTOEXEC.BAT"},
        {"drive q", keys(key(k::AltG), "q"), "Q:\\ windows=1 showDirs=0 dos=Q:\\ at=QFILE.TXT"},
        {"drive 1", keys(key(k::AltG), "1"), "C:\\ windows=1 showDirs=0 dos=C:\\ at=AUTOEXEC.BAT"},
        {"from the Dir menu", keys("d", "d", "Q"),
         "Q:\\ windows=1 showDirs=0 dos=Q:\\ at=QFILE.TXT"},
        // Logging in switches the show-dirs mode off.
        {"in show-dirs mode", keys("d", "a", key(k::AltL), "\\games", key(k::Enter)),
         "C:\\GAMES windows=1 showDirs=0 dos=C:\\GAMES at="},
    };
    for (const Case& c : cases) {
        Result r = runScenario(disk(keys(" ", c.typed)));
        EXPECT_EQ(r.probe, c.probe) << c.what;
        EXPECT_EQ(countBeeps(r), 0) << c.what;
    }

    Result missing = runScenario(disk(keys(" ", key(k::AltL), "nope", key(k::Enter), key(k::Esc))));
    EXPECT_TRUE(anyScreenContains(missing, "Can't change to nope - No such file or directory"));
    EXPECT_EQ(missing.probe, "C:\\ windows=1 showDirs=0 dos=C:\\ at=AUTOEXEC.BAT");
    EXPECT_EQ(missing.last().cp437(7, 1, 14), "  AUTOEXEC.BAT");

    Result noDrive = runScenario(disk(keys(" ", key(k::AltG), "x", key(k::Esc))));
    EXPECT_TRUE(anyScreenContains(noDrive, "Can't change to X: - No such device"));
    EXPECT_EQ(noDrive.probe, "C:\\ windows=1 showDirs=0 dos=C:\\ at=AUTOEXEC.BAT");
}

// In show-dirs mode a typed directory is taken from the highlighted file's
// own directory.
TEST(LoginCommands, RelativeToTheHighlightedFileInShowDirsMode) {
    std::vector<Key> onEditCom = keys(" ", "d", "a", key(k::Down), key(k::Down), key(k::Down));
    Result sub = runScenario(disk(keys(onEditCom, key(k::AltL), "sub", key(k::Enter))));
    EXPECT_EQ(sub.probe, "C:\\DOS\\SUB windows=1 showDirs=0 dos=C:\\DOS\\SUB at=X.TXT");
    EXPECT_EQ(sub.last().cp437(7, 1, 7), "  X.TXT");  // the title line is gone

    // Above the root of the highlighted file's directory there is nothing to
    // change to: reported, and the window stays as it was.
    Result above =
        runScenario(disk(keys(" ", "d", "a", key(k::AltL), "..", key(k::Enter), key(k::Esc))));
    EXPECT_TRUE(anyScreenContains(above, "Can't change to .. - No such file or directory"));
    EXPECT_EQ(above.probe, "C:\\ windows=1 showDirs=1 dos=C:\\ at=AUTOEXEC.BAT");
}

}  // namespace
