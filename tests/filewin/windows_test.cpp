#include "filewin/windows.h"

#include <gtest/gtest.h>

#include <cstring>

#include "shell/shell.h"
#include "window_fixture.h"

namespace {

using namespace filewin;

class WindowsTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        current.entries = nullptr;
        ASSERT_EQ(allocateEntryArea(current, 1000), 1000u);
        mapEntryArea(current);
        std::strcpy(current.path, "C:\\DOS");
        current.selectionAttributes = 0x40 | 0x20 | 0x10 | 0x01;
    }
    void TearDown() override {
        resetWindows();
        showDirsOff();
        freeEntryArea(current);
        WindowTest::TearDown();
    }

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

TEST_F(WindowsTest, RowSplitsUpToSixWindows) {
    const std::vector<std::vector<int>> expected = {
        {17}, {9, 8}, {6, 6, 5}, {5, 4, 4, 4}, {4, 4, 3, 3, 3}, {3, 3, 3, 3, 3, 2}};
    EXPECT_EQ(heights(), expected[0]);
    for (std::size_t n = 1; n < expected.size(); ++n) {
        openWindow();
        EXPECT_EQ(heights(), expected[n]) << n + 1 << " windows";
    }
    zltest::addKeys({zltest::key(shell::key::Esc)});
    EXPECT_THROW(openWindow(), shell::Abandon);
    ASSERT_FALSE(zltest::waits().empty());
    EXPECT_TRUE(zltest::waits().back().contains("No more windows can be opened!"));
    EXPECT_EQ(windows.windowCount, 6);
    EXPECT_EQ(heights(), expected[5]);
}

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
    EXPECT_EQ(windows.head, nullptr);
    EXPECT_EQ(current.height, 17);
}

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
        EXPECT_EQ(+entryAt(1).size, 9);
        EXPECT_EQ(current.listedBytes, 209u);
    });
    noteFileAdded("C:\\OTHER", "D.TXT", added);
    forEachWindow([] { EXPECT_EQ(current.count, 3); });
}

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
    list->names[list->nameCount++] = internDirectory("C:\\DOS");
    const DirNameList before = *list;
    openWindow();
    EXPECT_EQ(current.dirList, list);
    EXPECT_EQ(list->referenceCount, 2);
    closeWindow();
    EXPECT_EQ(current.dirList, list);
    EXPECT_EQ(list->referenceCount, 1);
    EXPECT_EQ(list->nameCount, before.nameCount);
    EXPECT_STREQ(directoryText(list->names[list->nameCount - 1]), "C:\\DOS");
}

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
    current.showDirs = 0;
}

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

}  // namespace
