#include <gtest/gtest.h>

#include <cstring>

#include "dos/files.h"
#include "filewin/directory.h"
#include "filewin/paths.h"
#include "window_fixture.h"

namespace {

using namespace filewin;

class ReadingTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        current.selectionAttributes = 0x40 | 0x20 | 0x10 | 0x01;
    }
    void read() {
        std::string path = dos::currentDirectory();
        std::strcpy(current.path, path.c_str());
        readDirectory();
    }
    static std::vector<std::string> listed() {
        std::vector<std::string> out;
        for (int i = 0; i < current.count; ++i)
            out.emplace_back(entryAt(i).name);
        return out;
    }
    using Names = std::vector<std::string>;
};

TEST_F(ReadingTest, LeadingDotNamesAreNotListed) {
    startDisk({{"c/D/README", "r"}, {"c/D/.profile", "p"}}, "c/D");
    read();
    EXPECT_EQ(listed(), Names{"README"});
    EXPECT_EQ(current.listedCount, 1);
    EXPECT_EQ(current.listedBytes, 1u);
}

TEST_F(ReadingTest, HiddenFilesNeedAnotherSelectedAttribute) {
    startDisk({{"c/HIDARC.TXT", "x"}, {"c/HIDDEN.TXT", "x"}, {"c/PLAIN.TXT", "x"}});
    ASSERT_EQ(dos::setAttributes("HIDARC.TXT", 0x22), 0);
    ASSERT_EQ(dos::setAttributes("HIDDEN.TXT", 0x02), 0);
    ASSERT_EQ(dos::getAttributes("HIDDEN.TXT"), 0x02);
    read();
    EXPECT_EQ(listed(), (Names{"HIDARC.TXT", "PLAIN.TXT"}));
}

TEST_F(ReadingTest, MaskAndSense) {
    startDisk({{"c/OLD.BAK", ""}, {"c/OLD.BA", ""}, {"c/OLDBAK", ""}});
    std::strcpy(current.selectionMask, "*.BAK");
    read();
    EXPECT_EQ(listed(), Names{"OLD.BAK"});
    current.maskSense = 0;
    read();
    EXPECT_EQ(listed(), (Names{"OLD.BA", "OLDBAK"}));
}

TEST_F(ReadingTest, ReadStopsAtTheCapacityWithoutAMessage) {
    std::map<std::string, std::string> files;
    for (int i = 0; i < 3000; ++i)
        files["c/BIG/F" + std::to_string(10000 + i) + ".TXT"] = "";
    startDisk(files, "c/BIG");
    current.capacity = 2515;
    read();
    EXPECT_EQ(current.count, 2515);
    EXPECT_EQ(current.listedCount, 2515);
    EXPECT_TRUE(zltest::waits().empty());
}

TEST_F(ReadingTest, ShowSubDirsListsTheTreeWithDirectories) {
    startDisk({{"c/DOS/A.TXT", "a"}, {"c/DOS/SUB/B.TXT", "bb"}, {"c/C.TXT", "c"}}, "c/DOS");
    DirNameList list{};
    list.referenceCount = 1;
    current.dirList = &list;
    current.showDirs = showSubDirs;
    read();
    ASSERT_EQ(listed(), (Names{"A.TXT", "B.TXT", "SUB"}));
    EXPECT_EQ(entryPath(entryAt(1)), "C:\\DOS\\SUB\\B.TXT");
    EXPECT_STREQ(directoryText(entryAt(0).directory), "C:\\DOS");
    EXPECT_EQ(list.nameCount, 2);
    read();  // a reread registers the directories again instead of appending
    EXPECT_EQ(list.nameCount, 2);
    current.showDirs = showAllDirs;
    read();
    EXPECT_EQ(listed(), (Names{"A.TXT", "B.TXT", "C.TXT", "DOS", "SUB"}));
    EXPECT_EQ(entryPath(entryAt(2)), "C:\\C.TXT");
    current.showDirs = 0;
    current.dirList = nullptr;
    EXPECT_EQ(entryPath(entryAt(2)), "C.TXT");
}

TEST_F(ReadingTest, PathsOnTheDisk) {
    startDisk({{"c/DOS/SUB/", ""}, {"c/DOS/FILE.TXT", ""}, {"d/WORK/", ""}}, "c/DOS");
    setenv("ZLDRIVES", ("C=" + root + "/c;D=" + root + "/d").c_str(), 1);
    dos::startDrives();
    EXPECT_EQ(resolveTarget("C:\\DOS", "FILE.TXT", "d:\\work\\verylongname.text", false),
              "D:\\WORK\\VERYLONG.TEX");
    EXPECT_TRUE(isDirectoryTarget("C:\\DOS", "SUB"));
    EXPECT_TRUE(isDirectoryTarget("C:\\DOS", "d:\\work"));
    EXPECT_FALSE(isDirectoryTarget("C:\\DOS", "FILE.TXT"));
    EXPECT_FALSE(isDirectoryTarget("C:\\DOS", "MISSING"));
    EXPECT_EQ(changeToPath("Q:\\"), -1);
    EXPECT_EQ(dos::currentDrive(), 'C');
    EXPECT_EQ(changeToPath("D:\\NOPE"), -1);
    EXPECT_EQ(dos::currentDrive(), 'C');
    EXPECT_EQ(changeToPath("SUB"), 0);
    EXPECT_EQ(dos::currentDirectory(), "C:\\DOS\\SUB");
    EXPECT_EQ(changeToPath("d:\\work"), 0);
    EXPECT_EQ(dos::currentDirectory(), "D:\\WORK");
    EXPECT_EQ(changeToPath("C:"), 0);
    EXPECT_EQ(dos::currentDirectory(), "C:\\DOS\\SUB");
}

}  // namespace
