// The setup submenus: every toggle on its Settings byte, the start-up sort
// and extra-information marks, "Display files as NAME    EXT", the
// files-per-window and drives dialogs, and "Write Setup To Disk" reaching
// the file windows.
#include "setup/setup_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/settings.h"
#include "filewin/file_window.h"
#include "filewin/sorting.h"
#include "filewin/windows.h"
#include "harness/scenario.h"
#include "tests/setup/setup_fixture.h"
#include "ui/menu_tables.h"

namespace {

using namespace setuptest;

// Put at the end of scripts that change a setting: Alt-S opens the Setup submenu and "w" starts
// the write. It is two keys long, and the screen indexes counted back from the end of a run depend
// on that.
const std::vector<zltest::Key> writeSetup = keys(altS(), "w");

// Clears a field that opens with its present value in it. The count has to cover that text: 4 for
// "1000", 2 for "CD".
std::vector<zltest::Key> erase(int n) {
    return std::vector<zltest::Key>(static_cast<std::size_t>(n), key(k::Backspace));
}

// The mark drawn before an item of an open pull-down: FBh checked, AAh not.
std::uint8_t markBefore(const zltest::Snapshot& s, const std::string& item) {
    // Rows are searched from the top and the first usable match decides, so the item's text must
    // not also stand higher up on the screen. The mark is the cell two columns left of the text.
    for (int r = 0; r < 25; ++r) {
        std::string row = s.cp437(r, 0, 80);
        std::size_t at = row.find(item);
        // The test for at >= 2 keeps at - 2 inside the row. A match in column 0 or 1 is passed
        // over and the search goes on with the next row.
        if (at != std::string::npos && at >= 2) return s.characters[r][at - 2];
    }
    // ADD_FAILURE does not stop the test. The 0 returned is neither FBh nor AAh, so the caller's
    // comparison fails as well.
    ADD_FAILURE() << item << " is not on the screen";
    return 0;
}

// Counts matches row by row, so text that runs over onto the next row is not found. The search
// resumes one column after the start of a match, which also guarantees that it ends.
int occurrences(const zltest::Snapshot& s, const std::string& text) {
    int n = 0;
    for (int r = 0; r < 25; ++r)
        for (std::size_t at = s.cp437(r, 0, 80).find(text); at != std::string::npos;
             at = s.cp437(r, 0, 80).find(text, at + 1))
            ++n;
    return n;
}

TEST(SetupMenu, EveryToggleFlipsItsSettingsByteAndTheFileHoldsIt) {
    struct Case {
        std::string path;  // letters from the Setup submenu
        // A pointer to member lets one loop body flip and check whichever byte the case names.
        std::uint8_t Settings::*field;
    };
    // clang-format off
    const Case cases[] = {
        {"san", &Settings::selNormal},      {"saa", &Settings::selArchive},
        {"sad", &Settings::selDirectory},   {"sah", &Settings::selHidden},
        {"sar", &Settings::selReadOnly},    {"sas", &Settings::selSystem},
        {"sb",  &Settings::bypassStartupWait},
        {"td",  &Settings::dosVerify},      {"to",  &Settings::overwriteCheck},
        {"dp",  &Settings::treeWritePrompt},
        {"v7",  &Settings::view7Bit},       {"vm",  &Settings::caseMatch},
        {"od",  &Settings::nameExtColumns}, {"oe",  &Settings::useEms},
        {"of",  &Settings::soundEffects},   {"os",  &Settings::snowCheck},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The shortcut Alt-S inside the pull-downs closes them all first.
        auto r = zltest::runScenario(
            scenarioWith(startRecord(), keys(altS(), c.path.c_str(), writeSetup)));
        // The expected record starts from the same values as the scenario and has one byte
        // flipped: 0 becomes 1, anything else becomes 0. Comparing the whole images also catches a
        // toggle that disturbs a neighbouring byte.
        Settings expected = startRecord();
        expected.*c.field = expected.*c.field ? 0 : 1;
        EXPECT_EQ(imageOf(writtenRecord(r)), imageOf(expected));
    }
}

TEST(SetupMenu, SortOptionsKeepExactlyOneKeyAndOneOrderMarked) {
    struct Case {
        // Typed inside the start-up sort pull-down. In "ucda" Unsorted gives way to by Date, and
        // Descending to Ascending, which leaves 0010010. "ss" picks by Size twice and its mark
        // stays on, because one key has to remain marked. The empty case shows the marks that
        // startRecord() begins with.
        const char* letters;
        const char* marks;  // by Name, Ext, Date, Size, Unsorted, Ascending, Descending
        // In these cases sortKey is the position of the marked key in the marks string: by Name 0,
        // by Date 2, by Size 3.
        int sortKey, descending;
    };
    // clang-format off
    const Case cases[] = {
        {"dc",  "0010001", 2, 1},
        {"ucda","0010010", 2, 0},
        {"ss",  "0001010", 3, 0},
        {"",    "1000010", 0, 0},
    };
    // clang-format on
    const char* items[] = {"by Name",  "by Ext",    "by Date",   "by Size",
                           "Unsorted", "Ascending", "Descending"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        // The fixed "ss" leads from the Setup submenu to the sort pull-down; the case's own
        // letters come after it. Esc then closes the pull-down before the write.
        zltest::Scenario s =
            scenarioWith(startRecord(), keys(altS(), "ss", c.letters, key(k::Esc), writeSetup));
        // Reads the program's own state, not the screen. Adding a mark to '0' gives a readable
        // digit for 0 and 1. The second part tells which comparison the open window uses, so "dc"
        // must give "0010001 name": the choice is recorded but the window is not sorted again.
        s.probe = [] {
            std::string marks;
            for (std::uint8_t m : ui::sortMarks)
                marks += static_cast<char>('0' + m);
            return marks +
                   (filewin::current.compare == filewin::compareByName ? " name" : " other");
        };
        auto r = zltest::runScenario(s);
        EXPECT_EQ(r.probe, std::string(c.marks) + " name") << "the open window keeps its sort";
        // The pull-down as it stands before Esc shows the same marks.
        const zltest::Snapshot& open = r.screens[r.screens.size() - 4];
        // The marks string is used a second time, now against the drawn characters, so the mark
        // bytes and the pull-down have to agree.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(markBefore(open, items[i]), c.marks[i] == '1' ? 0xFB : 0xAA) << items[i];
        Settings written = writtenRecord(r);
        EXPECT_EQ(written.sortKey, c.sortKey);
        EXPECT_EQ(written.sortDescending, c.descending);
    }
}

TEST(SetupMenu, AtMostOneExtraFileInfoChoiceIsMarked) {
    struct Case {
        int startMode;
        // Unlike a sort key, a marked choice is cleared by choosing it again: "22" ends with no
        // mark and mode 0, and so does "1" on a record that starts in mode 1. Choosing the other
        // item moves the mark, so "12" gives 01 and mode 2.
        const char* letters;
        const char* marks;
        int mode;
    };
    // clang-format off
    const Case cases[] = {
        {0, "1",  "10", 1},
        {0, "12", "01", 2},
        {0, "21", "10", 1},
        {0, "22", "00", 0},
        {1, "1",  "00", 0},
        {2, "1",  "10", 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startMode) + " then " + c.letters);
        Settings record = startRecord();
        record.extraInfoMode = static_cast<std::uint8_t>(c.startMode);
        zltest::Scenario s =
            scenarioWith(record, keys(altS(), "s", c.letters, key(k::Esc), writeSetup));
        // The two marks are followed by the mode of the open window. Start mode 2 and the letter
        // "1" must give "10 2", while the file receives mode 1.
        s.probe = [] {
            return std::to_string(ui::extraInfoMarks[0]) + std::to_string(ui::extraInfoMarks[1]) +
                   " " + std::to_string(filewin::current.extraInfo);
        };
        auto r = zltest::runScenario(s);
        EXPECT_EQ(r.probe, std::string(c.marks) + " " + std::to_string(c.startMode))
            << "the window keeps its extra information until the next start";
        // A screen is kept for each wait for a key. Counted back from the end they are: after "w",
        // before "w", before Alt-S, before Esc. So size() - 4 is the pull-down with the case's
        // letters already applied. A change to the keys after the letters changes this index.
        const zltest::Snapshot& open = r.screens[r.screens.size() - 4];
        EXPECT_EQ(markBefore(open, "Extra File Info (1 col)"), c.marks[0] == '1' ? 0xFB : 0xAA);
        EXPECT_EQ(markBefore(open, "Extra File Info (2 col)"), c.marks[1] == '1' ? 0xFB : 0xAA);
        EXPECT_EQ(writtenRecord(r).extraInfoMode, c.mode);
    }
}

TEST(SetupMenu, NameAndExtensionColumnsRedrawEveryWindow) {
    // In the column form the name is padded to eight characters and followed by a blank, so BACKUP
    // has 2 + 1 blanks before TXT and ZL has 6 + 1 before CFG.
    const std::map<std::string, std::string> files = {{"c/BACKUP.TXT", "b"}, {"c/A.TXT", "a"}};
    // "od" flips the setting, and the two Escs close the two pull-downs so that they do not cover
    // the lists. No write follows: the redraw has to come from the toggle itself.
    const auto flip = keys(altS(), "od", key(k::Esc), key(k::Esc));
    // F7 opens a second window on the same directory before the flip, which is why each name is
    // expected twice.
    auto r = zltest::runScenario(scenarioWith(startRecord(), keys(key(k::F7), flip), files));
    const zltest::Snapshot& on = r.last();
    EXPECT_EQ(occurrences(on, "BACKUP   TXT"), 2) << "both windows";
    EXPECT_EQ(occurrences(on, "BACKUP.TXT"), 0);
    EXPECT_EQ(occurrences(on, "ZL       CFG"), 2);

    auto back =
        zltest::runScenario(scenarioWith(startRecord(), keys(key(k::F7), flip, flip), files));
    EXPECT_EQ(occurrences(back.last(), "BACKUP.TXT"), 2);
    EXPECT_EQ(occurrences(back.last(), "BACKUP   TXT"), 0);
}

TEST(SetupMenu, FilesPerWindowTakesOnlyValuesInRange) {
    const char* range = "# files per window must be >= 100 and <= 2515";
    const char* note = "Note: current windows still use the old # files.";
    // The tone of the range message. The number of these tones must equal the number of refusals,
    // so a note that sounded it too would be noticed.
    const zltest::Tone alert{200, 6};
    struct Case {
        const char* what;
        // Typed once the dialog is open. After a refusal one Esc closes the message and the dialog
        // asks again, so leaving takes a second Esc. After an accepted new value Esc closes the
        // note and "y" answers the write question.
        std::vector<zltest::Key> answers;
        int rangeMessages;
        // True when the value really changes. The note and exactly one write question go together;
        // keeping 1000 brings neither.
        bool noted;
        int stored;
    };
    const auto esc = key(k::Esc);
    // clang-format off
    const Case cases[] = {
        {"50 is refused and asked again",   keys(erase(4), "50\r", esc, esc),          1, false, 1000},
        {"then a good value is taken",      keys(erase(4), "50\r", esc, erase(4), "2000\r", esc, "y"),
                                                                                       1, true,  2000},
        {"99 and 2516 are refused",         keys(erase(4), "99\r", esc, erase(4), "2516\r", esc, esc),
                                                                                       2, false, 1000},
        {"100 and 2515 are the ends",       keys(erase(4), "100\r", esc, "y"),         0, true,  100},
        {"",                                keys(erase(4), "2515\r", esc, "y"),        0, true,  2515},
        {"text that is not a number is 0",  keys(erase(4), "ab\r", esc, esc),         1, false, 1000},
        {"the present value changes nothing", keys("\r"),                              0, false, 1000},
        {"Esc ends the dialog",             keys(esc),                                 0, false, 1000},
        {"an empty answer ends it",         keys(erase(4), "\r"),                      0, false, 1000},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The closing F7 opens a new window after the dialog, and the probe reads the capacity of
        // that one. The window already open would not show the new number.
        zltest::Scenario s = scenarioWith(startRecord(), keys(altS(), "f", c.answers, key(k::F7)));
        s.probe = [] { return std::to_string(filewin::current.capacity); };
        auto r = zltest::runScenario(s);
        EXPECT_EQ(screensWith(r, range), c.rangeMessages);
        EXPECT_EQ(zltest::countTones(r, alert), c.rangeMessages) << "the note has no tone";
        EXPECT_EQ(screensWith(r, note) > 0, c.noted);
        EXPECT_EQ(screensWith(r, writeQuestion), c.noted ? 1 : 0);
        EXPECT_EQ(writtenRecord(r).filesPerWindow, c.stored);
        EXPECT_EQ(r.probe, std::to_string(c.stored)) << "a window opened afterwards";
    }

    // The script stops with the dialog still open, so the last screen is the prompt itself.
    auto prompt = zltest::runScenario(scenarioWith(startRecord(), keys(altS(), "f")));
    const zltest::Snapshot& p = prompt.last();
    EXPECT_TRUE(p.contains("Set # files per window"));
    EXPECT_TRUE(p.contains("Enter # files per window (max of 2515): 1000"));
    // The four cells left of the cursor hold the present value. It is offered as text to edit,
    // which is why the cases above send four Backspaces before a new number.
    EXPECT_EQ(p.cp437(p.cursorRow, p.cursorColumn - 4, 4), "1000") << "the cursor after the value";
}

TEST(SetupMenu, TheDrivesDialogStoresUpperCaseLettersWhenTheyChange) {
    struct Case {
        const char* what;
        const char* present;
        std::vector<zltest::Key> answer;
        // The answer is compared after it is put in upper case, so "cd" typed over "CD" is no
        // change and asks nothing. Emptying the field is a change and does ask.
        bool asks;
        const char* stored;
    };
    const auto esc = key(k::Esc);
    // clang-format off
    const Case cases[] = {
        {"letters are taken in upper case", "",   keys("cd\r", "y"),         true,  "CD"},
        {"the present letters: nothing",    "CD", keys("\r"),                false, "CD"},
        {"the same in lower case: nothing", "CD", keys(erase(2), "cd\r"),    false, "CD"},
        {"an empty answer empties them",    "CD", keys(erase(2), "\r", "y"), true,  ""},
        {"Esc: nothing",                    "CD", keys("E", esc),            false, "CD"},
        {"five letters at most",            "",   keys("abcdefg\r", "y"),    true,  "ABCDE"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings record = startRecord();
        std::strcpy(record.treeDrives, c.present);
        auto r = zltest::runScenario(scenarioWith(record, keys(altS(), "dd", c.answer)));
        EXPECT_EQ(screensWith(r, writeQuestion), c.asks ? 1 : 0);
        Settings expected = record;
        // The whole field is cleared before the copy. From "CD" to "" strcpy alone would write a
        // single zero byte and leave the "D" behind it, and the image comparison covers those
        // bytes too.
        std::memset(expected.treeDrives, 0, sizeof expected.treeDrives);
        std::strcpy(expected.treeDrives, c.stored);
        EXPECT_EQ(imageOf(writtenRecord(r)), imageOf(expected));
        // The file window, two pull-downs, then the dialog.
        ASSERT_GE(r.screens.size(), 4u);
        // Taken before the first key of the answer, so the field still shows the letters from the
        // record.
        const zltest::Snapshot& box = r.screens[3];
        EXPECT_TRUE(box.contains("═ Select Drives to Always Write ═"));
        EXPECT_TRUE(box.contains(std::string("Enter Drives to always write DIR TREE data to: ") +
                                 c.present));
    }
}

TEST(SetupMenu, NoSetupItemIsLeftWithoutAnAction) {
    zltest::Scenario s = scenarioWith(startRecord(), {});
    s.probe = [] {
        std::string missing;
        // A lambda cannot name itself, so it is handed to itself as self. The return type is
        // written out because the recursive call needs it before it could be deduced from the
        // body.
        auto walk = [&missing](auto& self, const ui::MenuItem* list) -> void {
            // A list ends at the item whose text is null. Submenus are followed to whatever depth
            // they go, so a menu that led back to itself would keep this walk from ending.
            for (const ui::MenuItem* item = list; item->text != nullptr; ++item) {
                bool lineOnly = std::strcmp(item->text, "Press ESC to continue") == 0;
                // A toggle needs no action of its own; a flag to flip is enough.
                bool acts = item->action != nullptr || item->submenu != nullptr ||
                            (item->kind == ui::ItemKind::Toggle && item->flag != nullptr);
                // Collects the names instead of stopping at the first, so one failure lists all
                // the idle items.
                if (item->kind != ui::ItemKind::Separator && !lineOnly && !acts)
                    missing += std::string(item->text) + ";";
                if (item->submenu) self(self, item->submenu);
            }
        };
        walk(walk, ui::setupMenu);
        walk(walk, ui::colorSetupBar);
        return missing;
    };
    EXPECT_EQ(zltest::runScenario(s).probe, "");
}

TEST(SetupMenu, AWrittenSetupFileShowsInEveryWindowOfItsDirectory) {
    // No ZL.CFG anywhere: the write asks for a directory. The second window
    // is in C:\SUB, where the prompt starts; C:\ is typed instead.
    zltest::Scenario s;
    s.files = {{"c/A.TXT", "a"}, {"c/SUB/B.TXT", "b"}};
    // The blank answers the start-up screen. Two F7 make three windows, and Alt-L takes the newest
    // into C:\SUB. The write prompt then offers C:\SUB, and three Backspaces cut it back to C:\.
    s.keys = keys(" ", key(k::F7), key(k::F7), key(k::AltL), "SUB\r", writeSetup, erase(3), "\r");
    s.probe = [] {
        std::string counts;
        // Each window is made the current one while the callback runs, so filewin::current gives a
        // different count on each call.
        filewin::forEachWindow(
            [&counts] { counts += std::to_string(filewin::current.count) + " "; });
        return counts;
    };
    auto r = zltest::runScenario(s);
    ASSERT_TRUE(r.exists("c/zl.cfg"));
    EXPECT_EQ(r.probe, "3 3 1 ") << "A.TXT, SUB and ZL.CFG, twice; B.TXT";
    EXPECT_EQ(occurrences(r.last(), "ZL.CFG"), 2);

    // Rewritten in place, a short file grows to the whole record; the window
    // shows its new size at once (one column of extra information).
    std::string shortFile = imageOf(startRecord()).substr(0, 1049);
    zltest::Scenario g;
    // The file is three bytes short of the 1052-byte record, so the write has to change its size
    // and the listing cannot pass with the old one.
    g.files = {{"c/ZL.CFG", shortFile}, {"c/A.TXT", "a"}};
    g.keys = keys(key(k::AltI), writeSetup);
    auto after = zltest::runScenario(g);
    EXPECT_EQ(after.file("c/ZL.CFG").size(), 1052u);
    bool shown = false;
    for (int row = 8; row < 24; ++row) {
        std::string line = after.last().cp437(row, 0, 80);
        // The two blanks before 1052 keep a longer number that ends in the same digits from
        // matching. If several rows name the file, the last one decides.
        if (line.find("ZL.CFG") != std::string::npos)
            shown = line.find("  1052") != std::string::npos;
    }
    EXPECT_TRUE(shown) << after.last().text();
}

}  // namespace
