/*
 * Exercises the stack of file windows: how it divides the screen rows, and how entries, totals,
 * the bar and shared directory lists stay right as windows open, close, switch and re-read. The
 * tests act on the global current window and reach the others through forEachWindow() or the nodes
 * under windows.head, which is null while there is a single window. Messages wait for a key, so a
 * test that expects one queues Esc before the call and afterwards checks the recorded waits. Tests
 * that enter or read directories call startDisk() first.
 */
#include "filewin/windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "dos/files.h"
#include "dos/memory.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/drive_info.h"
#include "runtime/control.h"
#include "shell/shell.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"
#include "ui/status_line.h"
#include "window_fixture.h"

namespace {

using namespace filewin;

// Runs the window on an entry area from the program's own allocator instead of the fixture's
// vector, so that opening and closing windows can allocate and free areas in the usual way.
class WindowsTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The base class has pointed entries at its vector. The pointer is dropped before
        // allocating, and the result is mapped before any entry is touched.
        current.entries = nullptr;
        ASSERT_EQ(allocateEntryArea(current, 1000), 1000u);
        mapEntryArea(current);
        std::strcpy(current.path, "C:\\DOS");
        current.selectionAttributes = 0x40 | 0x20 | 0x10 | 0x01;
    }
    // The extra windows, the directory list and the entry area are given back before the base
    // class removes the disk tree.
    void TearDown() override {
        resetWindows();
        showDirsOff();
        freeEntryArea(current);
        WindowTest::TearDown();
    }

    // Lists the names in the order given, each with 100 bytes and in the window's own directory,
    // and keeps the listed totals in step: three names give 300 bytes. The cursor and the tag
    // totals are left alone, so a test sets those itself.
    static void setEntries(std::initializer_list<const char*> list) {
        current.count = 0;
        current.listedBytes = 0;
        for (const char* name : list) {
            FileEntry& e = entryAt(current.count++);
            e = FileEntry{};
            copyNameIn(e, name);
            e.size = 100;
            e.directory = internDirectory(current.path);
            current.listedBytes += 100;
        }
        current.listedCount = current.count;
    }

    static std::vector<std::string> namesOfCurrent() {
        std::vector<std::string> out;
        for (int i = 0; i < current.count; ++i)
            out.emplace_back(entryAt(i).name);
        return out;
    }

    // With one window there are no nodes, so the height comes from current. Otherwise current is
    // saved into its node first, since the walk reads only the nodes, and windowCount ends the
    // walk rather than a null link.
    static std::vector<int> heights() {
        if (windows.head == nullptr) return {current.height};
        saveCurrentWindow();
        std::vector<int> out;
        const FileWindow* node = windows.head;
        for (int i = 0; i < windows.windowCount; ++i, node = node->next)
            out.push_back(node->height);
        return out;
    }
};

// Each split adds up to 17 rows, and the rows left over by the division go one each to the upper
// windows: 17 / 3 is 5 with 2 left, giving 6, 6, 5.
TEST_F(WindowsTest, RowSplitsUpToSixWindows) {
    const std::vector<std::vector<int>> expected = {
        {17}, {9, 8}, {6, 6, 5}, {5, 4, 4, 4}, {4, 4, 3, 3, 3}, {3, 3, 3, 3, 3, 2}};
    EXPECT_EQ(heights(), expected[0]);
    for (std::size_t n = 1; n < expected.size(); ++n) {
        openWindow();
        EXPECT_EQ(heights(), expected[n]) << n + 1 << " windows";
    }
    // A seventh window is refused with a message and Abandon. The count and the heights must be
    // the same afterwards.
    zltest::addKeys({zltest::key(runtime::key::Esc)});
    EXPECT_THROW(openWindow(), runtime::Abandon);
    ASSERT_FALSE(zltest::waits().empty());
    EXPECT_TRUE(zltest::waits().back().contains("No more windows can be opened!"));
    EXPECT_EQ(windows.windowCount, 6);
    EXPECT_EQ(heights(), expected[5]);
}

// The directories exist on the disk because the window that becomes current has its directory
// entered. Paths are set by hand after each openWindow(), so each window can be told from its
// neighbours.
TEST_F(WindowsTest, CloseMakesTheNeighbourCurrent) {
    startDisk({{"c/TWO/", ""}, {"c/THREE/", ""}});
    std::strcpy(current.path, "C:\\");
    openWindow();  // second, below the first
    std::strcpy(current.path, "C:\\TWO");
    openWindow();  // third, at the bottom
    std::strcpy(current.path, "C:\\THREE");
    closeWindow();  // the bottom one: the window above becomes current
    EXPECT_STREQ(current.path, "C:\\TWO");
    prevWindow();
    EXPECT_STREQ(current.path, "C:\\");
    closeWindow();  // the top one: the one below becomes current
    EXPECT_STREQ(current.path, "C:\\TWO");
    EXPECT_EQ(windows.windowCount, 1);
    // Back to a single window, the list of nodes is gone and the remaining window has all 17 rows
    // again.
    EXPECT_EQ(windows.head, nullptr);
    EXPECT_EQ(current.height, 17);
}

// The directory is passed once in lower case and once in upper case, and both must match the
// window's C:\DOS. The total goes from 200 to 207 with the 7-byte file, then to 209 when the
// 9-byte copy replaces it.
TEST_F(WindowsTest, AddedFileAppearsSortedInEveryWindowShowingItsDirectory) {
    setEntries({"A.TXT", "C.TXT"});
    openWindow();
    FileEntry added{};
    added.size = 7;
    noteFileAdded("c:\\dos", "B.TXT", added);
    EXPECT_EQ(windows.refreshRequest, 1);
    forEachWindow([] {
        EXPECT_EQ(namesOfCurrent(), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
        EXPECT_EQ(current.listedCount, 3);
        EXPECT_EQ(current.listedBytes, 207u);
    });
    added.size = 9;
    noteFileAdded("C:\\DOS", "B.TXT", added);  // copied over: replaced, not listed twice
    forEachWindow([] {
        EXPECT_EQ(namesOfCurrent(), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
        // The unary plus hands the macro a copy of the value, so no reference is bound to the
        // field itself.
        EXPECT_EQ(+entryAt(1).size, 9);
        EXPECT_EQ(current.listedBytes, 209u);
    });
    // Neither window shows C:\OTHER, so neither list may grow.
    noteFileAdded("C:\\OTHER", "D.TXT", added);
    forEachWindow([] { EXPECT_EQ(current.count, 3); });
}

// B.TXT goes in at index 1 and pushes E.TXT from 2 to 3, so the cursor has to move with it.
TEST_F(WindowsTest, InsertionBeforeTheBarKeepsTheBarOnItsFile) {
    setEntries({"A.TXT", "C.TXT", "E.TXT"});
    current.cursor = 2;
    FileEntry added{};
    noteFileAdded("C:\\DOS", "B.TXT", added);
    EXPECT_EQ(current.count, 4);
    EXPECT_STREQ(entryAt(current.cursor).name, "E.TXT");
    noteFileAdded("C:\\DOS", "E.TXT", added);  // replaced at the bar's place
    EXPECT_STREQ(entryAt(current.cursor).name, "E.TXT");
}

// Removal works in two steps: the totals and the cursor change at once, while the entry itself is
// gone after the refresh. The cursor therefore drops to 1 early, which is the index of C.TXT once
// B.TXT has been taken out.
TEST_F(WindowsTest, RemovedFileLeavesAtTheNextRefresh) {
    setEntries({"A.TXT", "B.TXT", "C.TXT"});
    entryAt(1).attributes |= tagBit;
    current.taggedCount = 1;
    current.taggedBytes = 100;
    current.cursor = 2;
    noteFileRemoved("C:\\DOS", "B.TXT");
    EXPECT_EQ(current.listedCount, 2);
    EXPECT_EQ(current.taggedCount, 0);
    EXPECT_EQ(current.taggedBytes, 0u);
    EXPECT_EQ(current.cursor, 1);
    refreshWindows(1);
    EXPECT_EQ(namesOfCurrent(), (std::vector<std::string>{"A.TXT", "C.TXT"}));
    EXPECT_STREQ(entryAt(current.cursor).name, "C.TXT");
}

TEST_F(WindowsTest, FullRefreshAlsoDropsRemovedEntries) {
    setEntries({"A.TXT", "B.TXT", "C.TXT"});
    openWindow();
    noteFileRemoved("C:\\DOS", "A.TXT");
    // Argument 0 asks for the full refresh, where the test above uses 1. Both must drop the
    // removed entries, in the other windows as well as in the current one.
    refreshWindows(0);
    EXPECT_EQ(current.changed, 0);
    forEachWindow([] {
        EXPECT_EQ(namesOfCurrent(), (std::vector<std::string>{"B.TXT", "C.TXT"}));
        EXPECT_EQ(current.listedCount, 2);
    });
    // The top window takes rows 7 to 15 and the bottom window's title is on row 16, so its first
    // entry is on row 17.
    EXPECT_EQ(cells(17, 1, 15), "  B.TXT        ");  // the bottom window's first line
}

// Going from one mode to the other keeps a single title line and a single count. Choosing the mode
// already in force switches it off, which frees the list and moves listTop from 8 back to 7.
TEST_F(WindowsTest, ShowDirsModesSwitchDirectlyAndOff) {
    startDisk({{"c/DOS/A.TXT", "a"}, {"c/B.TXT", "b"}});
    toggleShowDirs(showAllDirs);
    EXPECT_EQ(current.showDirs, showAllDirs);
    EXPECT_EQ(current.listTop, 8);
    EXPECT_EQ(windows.showDirsCount, 1);
    toggleShowDirs(showSubDirs);
    EXPECT_EQ(current.showDirs, showSubDirs);
    EXPECT_EQ(current.listTop, 8);
    toggleShowDirs(showSubDirs);
    EXPECT_EQ(current.showDirs, 0);
    EXPECT_EQ(current.listTop, 7);
    EXPECT_EQ(current.dirList, nullptr);
    EXPECT_EQ(windows.showDirsCount, 0);
}

TEST_F(WindowsTest, SharedDirNameListOutlivesOneWindow) {
    startDisk({{"c/DOS/A.TXT", "a"}, {"c/B.TXT", "b"}});
    toggleShowDirs(showAllDirs);
    DirNameList* list = current.dirList;
    ASSERT_NE(list, nullptr);
    // A name is added by hand so that the test can tell whether the list's contents survive the
    // close, not just the pointer.
    list->names[list->nameCount++] = internDirectory("C:\\DOS");
    const DirNameList before = *list;
    openWindow();
    EXPECT_EQ(current.dirList, list);
    // The new window shares the list and adds a reference; closing it must take back that one
    // reference and leave the names alone.
    EXPECT_EQ(list->referenceCount, 2);
    closeWindow();
    EXPECT_EQ(current.dirList, list);
    EXPECT_EQ(list->referenceCount, 1);
    EXPECT_EQ(list->nameCount, before.nameCount);
    EXPECT_STREQ(directoryText(list->names[list->nameCount - 1]), "C:\\DOS");
}

// The window's path is C:\DOS. Without a mode only that directory matches, in either case; with
// all directories the drive decides; with subdirectories the path must lie below C:\DOS, so
// C:\DOSX fails although it starts with the same letters.
TEST_F(WindowsTest, ShowsDirectory) {
    struct Case {
        std::uint8_t showDirs;
        const char* directory;
        bool expected;
    };
    // clang-format off
    const Case cases[] = {
        {0, "C:\\DOS", true}, {0, "c:\\dos", true}, {0, "C:\\DOS\\SUB", false},
        {showAllDirs, "C:\\ANY", true}, {showAllDirs, "D:\\DOS", false},
        {showSubDirs, "C:\\DOS\\SUB", true}, {showSubDirs, "C:\\DOSX", false},
        {showSubDirs, "C:\\", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        current.showDirs = c.showDirs;
        EXPECT_EQ(showsDirectory(c.directory), c.expected) << int(c.showDirs) << c.directory;
    }
    // The mode was set directly, with no list or count behind it, so it is cleared before TearDown
    // switches show-dirs off.
    current.showDirs = 0;
}

// The setting cycles 0, 1, 2 and back to 0. Only state 1 has a heading, which costs the window one
// row: top goes from 7 to 8 and listRows from 17 to 16. State 2 has two columns and state 0 has
// five.
TEST_F(WindowsTest, ExtraInfoHeadingTakesTheFirstWindowsRow) {
    fill(3);
    cycleExtraInfo();
    EXPECT_EQ(current.extraInfo, 1);
    EXPECT_EQ(windows.extraInfoCount, 1);
    EXPECT_EQ(current.top, 8);
    EXPECT_EQ(current.listRows, 16);
    cycleExtraInfo();
    EXPECT_EQ(current.extraInfo, 2);
    EXPECT_EQ(current.columns, 2);
    EXPECT_EQ(windows.extraInfoCount, 0);
    EXPECT_EQ(current.top, 7);
    EXPECT_EQ(current.listRows, 17);
    cycleExtraInfo();
    EXPECT_EQ(current.extraInfo, 0);
    EXPECT_EQ(current.columns, 5);
}

// Renaming is a removal and an addition: the window's mask decides whether
// the new name is listed, at its sorted place, in one line.
TEST_F(WindowsTest, RenameInAMaskedWindow) {
    struct Case {
        const char* newName;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"NEW.TXT", {"A.TXT", "NEW.TXT", "Z.TXT"}},
        {"NEW.DOC", {"A.TXT", "Z.TXT"}},
    };
    for (const Case& c : cases) {
        std::strcpy(current.selectionMask, "*.TXT");
        setEntries({"A.TXT", "OLD.TXT", "Z.TXT"});
        current.cursor = 1;
        // The entry is copied before the removal so that its size of 100 goes along to the new
        // name. The totals then come to 300 bytes when the mask accepts the name and 200 when it
        // does not.
        FileEntry renamed = entryAt(1);
        noteFileRemoved("C:\\DOS", "OLD.TXT");
        noteFileAdded("C:\\DOS", c.newName, renamed);
        refreshWindows(1);
        EXPECT_EQ(namesOfCurrent(), c.listed) << c.newName;
        EXPECT_EQ(current.listedCount, static_cast<int>(c.listed.size())) << c.newName;
        EXPECT_EQ(current.listedBytes, 100u * c.listed.size()) << c.newName;
    }
}

// A show-dirs window gets a file copied into a directory its read did not
// register (made since, or beyond the list's 256 names): the entry must lead
// to that directory, never to a namesake in the logged directory.
TEST_F(WindowsTest, AddedFileInAnUnlistedDirectoryOfAShowDirsWindow) {
    startDisk({{"c/DOS/A.TXT", "a"}, {"c/DOS/SUB/B.TXT", "b"}}, "c/DOS");
    toggleShowDirs(showSubDirs);
    ASSERT_EQ(current.count, 3);  // A.TXT, B.TXT, SUB
    DirNameList* list = current.dirList;
    // The read registered two directories, C:\DOS and C:\DOS\SUB. The file added in C:\DOS\NEW has
    // to register a third, or its path could not be built.
    ASSERT_EQ(list->nameCount, 2);
    FileEntry added{};
    added.size = 5;
    noteFileAdded("C:\\DOS\\NEW", "A.TXT", added);
    ASSERT_EQ(current.count, 4);
    EXPECT_EQ(list->nameCount, 3);
    std::vector<std::string> paths;
    for (int i = 0; i < current.count; ++i)
        paths.push_back(entryPath(entryAt(i)));
    // The full paths are compared because two entries are called A.TXT and only the directory
    // tells them apart.
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\DOS\\A.TXT", "C:\\DOS\\NEW\\A.TXT",
                                               "C:\\DOS\\SUB\\B.TXT", "C:\\DOS\\SUB"}));
    noteFileAdded("C:\\DOS\\SUB", "C.TXT", added);  // a registered directory keeps its name
    EXPECT_EQ(list->nameCount, 3);
    EXPECT_EQ(entryPath(entryAt(3)), "C:\\DOS\\SUB\\C.TXT");

    // Fills the remaining slots, so that the next unknown directory cannot be registered. D.TXT
    // must then be left out, and both counts stay at 5.
    while (list->nameCount < maxDirNames)
        list->names[list->nameCount++] = internDirectory("C:\\DOS\\FILLER");
    noteFileAdded("C:\\DOS\\LATE", "D.TXT", added);  // no name left: not listed
    EXPECT_EQ(current.count, 5);
    EXPECT_EQ(current.listedCount, 5);
}

// Windows opened from a show-dirs window share its list until one of them
// reads again; closing and expanding give back each window's reference.
TEST_F(WindowsTest, ShowDirsListsAcrossRereadsCloseAndExpand) {
    startDisk({{"c/DOS/A.TXT", "a"}, {"c/B.TXT", "b"}});
    toggleShowDirs(showAllDirs);
    DirNameList* first = current.dirList;
    openWindow();
    openWindow();
    // One reference for each of the three windows.
    EXPECT_EQ(first->referenceCount, 3);
    EXPECT_EQ(windows.showDirsCount, 3);
    rereadCurrent();  // the bottom window registers its directories afresh
    // The reread gives the bottom window a list of its own with one reference, and the shared list
    // falls from 3 to 2. Closing that window must not touch the shared list's count.
    DirNameList* own = current.dirList;
    EXPECT_NE(own, first);
    EXPECT_EQ(own->referenceCount, 1);
    EXPECT_EQ(first->referenceCount, 2);
    closeWindow();  // the middle one becomes current, still on the shared list
    EXPECT_EQ(current.dirList, first);
    EXPECT_EQ(first->referenceCount, 2);
    EXPECT_EQ(entryPath(entryAt(0)), "C:\\DOS\\A.TXT");
    // Only the current window is left, so the shared list goes down to a single reference and the
    // title line takes one of the 17 rows.
    expandWindow();
    EXPECT_EQ(windows.showDirsCount, 1);
    EXPECT_EQ(first->referenceCount, 1);
    EXPECT_EQ(current.listTop, 8);  // the lone show-dirs window keeps its title line
    EXPECT_EQ(current.listRows, 16);
}

// A directory that has disappeared is reported when its window is entered, not when it is left. In
// both failing cases the window stays usable with its old list, and DOS remains in the directory
// it was in.
TEST_F(WindowsTest, VanishedDirectoryOnSwitchAndClose) {
    startDisk({{"c/TWO/X.TXT", "x"}, {"c/Y.TXT", "y"}});
    rereadCurrent();
    openWindow();
    ASSERT_EQ(fileops::logInto("TWO"), 0);
    ASSERT_STREQ(current.path, "C:\\TWO");
    zltest::removeTree(root + "/c/TWO");
    prevWindow();
    EXPECT_EQ(dos::currentDirectory(), "C:\\");
    EXPECT_TRUE(zltest::waits().empty());

    zltest::addKeys({zltest::key(runtime::key::Esc)});
    nextWindow();  // the window stays current with its old list
    ASSERT_EQ(zltest::waits().size(), 1u);
    EXPECT_TRUE(zltest::waits()[0].contains(
        "Unable to read specified directory: No such file or directory"));
    EXPECT_STREQ(current.path, "C:\\TWO");
    EXPECT_EQ(current.count, 1);

    prevWindow();
    zltest::addKeys({zltest::key(runtime::key::Esc)});
    closeWindow();  // the top window goes; the one below cannot be entered
    // The waits add up over the whole test, so a size of 2 also shows that the prevWindow() before
    // the close reported nothing.
    ASSERT_EQ(zltest::waits().size(), 2u);
    EXPECT_TRUE(zltest::waits()[1].contains("Unable to read specified directory: "));
    EXPECT_EQ(windows.windowCount, 1);
    EXPECT_STREQ(current.path, "C:\\TWO");
    EXPECT_EQ(dos::currentDirectory(), "C:\\");
}

// The files are written straight to the host directory, so the window learns of them only by
// reading again. Tags and the bar's position do not survive that read.
TEST_F(WindowsTest, RereadAllTakesTheDiskAsItIsNow) {
    startDisk({{"c/A.TXT", "a"}, {"c/C.TXT", "c"}});
    rereadCurrent();
    ASSERT_EQ(current.count, 2);
    entryAt(1).attributes |= tagBit;
    current.taggedCount = 1;
    current.cursor = 1;
    std::ofstream(root + "/c/B.TXT") << "bb";
    // This file supplies the volume label, which is shown in capitals and without its line end. It
    // does not appear among the listed names.
    std::ofstream(root + "/c/.windows-label") << "work disk\n";
    ui::drawBar(ui::mainBar);
    ui::statusOutput = true;
    rereadAll();
    ui::statusOutput = false;
    EXPECT_EQ(namesOfCurrent(), (std::vector<std::string>{"A.TXT", "B.TXT", "C.TXT"}));
    EXPECT_EQ(current.taggedCount, 0);
    for (int i = 0; i < current.count; ++i)
        EXPECT_FALSE(isTagged(entryAt(i))) << i;
    EXPECT_EQ(current.cursor, 0);
    ASSERT_NE(current.drive, nullptr);
    EXPECT_EQ(current.drive, filewin::driveInfoFor('C'));
    EXPECT_STREQ(current.drive->volumeLabel, "WORK DISK");
    EXPECT_EQ(cells(0, 1, 3), "Dir");  // the menu bar over the new frame
    EXPECT_EQ(cells(2, 1, 11), "WORK DISK  ");
    EXPECT_EQ(cells(4, 31, 5), "    3");
    // Three columns of 15 cells make up the 45 compared here.
    EXPECT_EQ(cells(7, 1, 45), "  A.TXT          B.TXT          C.TXT        ");
}

// With several windows the heading row is taken from the top window even
// when another one is current; that window is redrawn one row lower.
TEST_F(WindowsTest, ExtraInfoHeadingWithSeveralWindows) {
    startDisk({{"c/A.TXT", "a"}});
    rereadCurrent();
    ui::statusOutput = true;
    openWindow();  // the bottom window is current
    // The heading must come from a window other than the current one. This also allows the head
    // node to be read directly, without saving current into it first.
    ASSERT_NE(windows.head, windows.currentNode);
    cycleExtraInfo();
    EXPECT_EQ(windows.extraInfoCount, 1);
    // The top window has 9 rows, one of them its title, so it lists 8 entries. The heading moves
    // its top from 7 to 8 and leaves 7, and the next step of the cycle gives the row back.
    EXPECT_EQ(windows.head->top, 8);
    EXPECT_EQ(windows.head->listRows, 7);
    EXPECT_EQ(cells(7, 7, 4), "NAME");
    EXPECT_EQ(cells(8, 0, 6), "\xCC\xB5 C:\\");
    EXPECT_EQ(cells(9, 1, 7), "  A.TXT");
    EXPECT_EQ(current.top, 16);  // the current window keeps its rows
    cycleExtraInfo();
    EXPECT_EQ(windows.extraInfoCount, 0);
    EXPECT_EQ(windows.head->top, 7);
    EXPECT_EQ(windows.head->listRows, 8);
    EXPECT_EQ(cells(7, 0, 6), "\xCC\xB5 C:\\");
    ui::statusOutput = false;
}

TEST_F(WindowsTest, OpenWithoutRoomForEntriesChangesNothing) {
    startDisk({{"c/A.TXT", "a"}});
    // With EMS off and the largest free block taken below, there is no room left for a second
    // entry area.
    config::settings.useEms = 0;
    rereadCurrent();
    std::uint32_t granted = 0;
    std::uint8_t* rest = dos::allocateLargest(0xFFFFFFu, granted);
    ASSERT_NE(rest, nullptr);
    // Measured after the large block is taken, so the comparison at the end shows whether the
    // failed open kept any memory.
    std::uint32_t freeBefore = dos::largestFreeBlock();
    const FileWindow before = current;
    // Two messages appear one after the other, first for the entries and then for the window, and
    // each needs its own key.
    zltest::addKeys({zltest::key(runtime::key::Esc), zltest::key(runtime::key::Esc)});
    EXPECT_THROW(openWindow(), runtime::Abandon);
    ASSERT_EQ(zltest::waits().size(), 2u);
    EXPECT_TRUE(zltest::waits()[0].contains("No memory to hold file entries!"));
    EXPECT_TRUE(zltest::waits()[1].contains("No memory for another window, no window created!"));
    EXPECT_EQ(windows.windowCount, 1);
    EXPECT_EQ(windows.head, nullptr);
    EXPECT_EQ(current.entries, before.entries);
    EXPECT_EQ(current.count, before.count);
    EXPECT_EQ(dos::largestFreeBlock(), freeBefore);
    dos::releaseMemory(rest);
}

}  // namespace
