/*
 * Reads real directories from a temporary disk into the current window and checks which files are
 * listed, how they are counted and what paths they get. A test builds the disk, sets mask,
 * capacity or directory mode, reads, and looks at the sorted entries. When more files match than
 * fit, the read leaves a note that can be fetched once. The tree modes also need a list of
 * directories, to which the entries refer for their full paths. The last test changes drives and
 * directories on the same kind of disk.
 */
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
    // The base setup runs first so that this selection has the last word: plain, archive,
    // directory and read-only entries, but not hidden or system ones.
    void SetUp() override {
        WindowTest::SetUp();
        current.selectionAttributes = 0x40 | 0x20 | 0x10 | 0x01;
    }
    // The window path is taken from the DOS current directory, so a test names its directory only
    // once, when it starts the disk.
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
    // The count and the bytes are checked as well, because a file left out of the list must not
    // show up in the totals either.
    EXPECT_EQ(current.listedCount, 1);
    EXPECT_EQ(current.listedBytes, 1u);
}

TEST_F(ReadingTest, HiddenFilesNeedAnotherSelectedAttribute) {
    startDisk({{"c/HIDARC.TXT", "x"}, {"c/HIDDEN.TXT", "x"}, {"c/PLAIN.TXT", "x"}});
    // 0x22 is hidden with archive and passes by the archive bit; 0x02 is hidden alone and has no
    // selected bit.
    ASSERT_EQ(dos::setAttributes("HIDARC.TXT", 0x22), 0);
    ASSERT_EQ(dos::setAttributes("HIDDEN.TXT", 0x02), 0);
    // This confirms that setting 0x02 also took the archive bit away. If that bit stayed, the file
    // would be listed and the test would fail for the wrong reason.
    ASSERT_EQ(dos::getAttributes("HIDDEN.TXT"), 0x02);
    read();
    EXPECT_EQ(listed(), (Names{"HIDARC.TXT", "PLAIN.TXT"}));
}

TEST_F(ReadingTest, MaskAndSense) {
    startDisk({{"c/OLD.BAK", ""}, {"c/OLD.BA", ""}, {"c/OLDBAK", ""}});
    std::strcpy(current.selectionMask, "*.BAK");
    read();
    EXPECT_EQ(listed(), Names{"OLD.BAK"});
    // Sense 0 lists what the mask does not match, so the two reads together cover all three files
    // exactly once.
    current.maskSense = 0;
    read();
    EXPECT_EQ(listed(), (Names{"OLD.BA", "OLDBAK"}));
}

TEST_F(ReadingTest, ReadStopsAtTheCapacityWithoutAMessage) {
    std::map<std::string, std::string> files;
    // Counting from 10000 gives all names the same length, so their text order is also their
    // number order, and "F10000" stays within 8 characters.
    for (int i = 0; i < 3000; ++i)
        files["c/BIG/F" + std::to_string(10000 + i) + ".TXT"] = "";
    startDisk(files, "c/BIG");
    current.capacity = 2515;
    read();
    EXPECT_EQ(current.count, 2515);
    EXPECT_EQ(current.listedCount, 2515);
    EXPECT_TRUE(zltest::waits().empty());
}

// A read that stops at the capacity though more files match leaves a note
// of how many it listed of how many; one that lists them all leaves none.
TEST_F(ReadingTest, AReadStoppedAtTheCapacityNotesHowManyItListedOfHowMany) {
    auto files = [](const std::string& directory, const char* prefix, int count) {
        std::map<std::string, std::string> out;
        for (int i = 0; i < count; ++i)
            out["c/" + directory + "/" + prefix + std::to_string(10000 + i) + ".TXT"] = "";
        return out;
    };
    struct Case {
        const char* label;
        std::map<std::string, std::string> files;
        int capacity;
        int showDirs;
        const char* note;
    };
    // 105 files match by name, but the 5 named with Z get the hidden attribute below. They sort
    // behind the 100 others, so they lie past the capacity and only a count that looks at
    // attributes leaves them out.
    std::map<std::string, std::string> hiddenAfter = files("D", "A", 100);
    for (int i = 0; i < 5; ++i)
        hiddenAfter["c/D/Z" + std::to_string(i) + ".TXT"] = "";
    // 60 + 60 files and the entries for ONE and TWO make the 122 of the expected note. The paths
    // differ, so merge takes over every file of the second map.
    std::map<std::string, std::string> tree = files("D/ONE", "A", 60);
    tree.merge(files("D/TWO", "B", 60));
    // The note has to fit the 25 columns of the status field. "Listed 2515 of 10000 files" would
    // need 26, so "files" is dropped as a whole and the numbers stay complete.
    const Case cases[] = {
        {"more than fit", files("D", "F", 130), 100, 0, "Listed 100 of 130 files"},
        {"exactly the capacity", files("D", "F", 100), 100, 0, ""},
        {"hidden files past the capacity do not count", hiddenAfter, 100, 0, ""},
        {"a tree: two directories and their files", tree, 100, showSubDirs,
         "Listed 100 of 122 files"},
        {"a note wider than the field drops its last word", files("D", "F", 10000), 2515, 0,
         "Listed 2515 of 10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        startDisk(c.files, "c/D");
        // Only the third case needs hidden files. Their attributes are set after startDisk has
        // made the files and before the read.
        for (int i = 0; i < 5 && c.label == cases[2].label; ++i)
            ASSERT_EQ(dos::setAttributes(("Z" + std::to_string(i) + ".TXT").c_str(), 0x02), 0);
        // The list lives for one round only, so the window's pointer to it is cleared again before
        // the round ends.
        DirNameList list{};
        list.referenceCount = 1;
        current.dirList = c.showDirs ? &list : nullptr;
        current.showDirs = static_cast<std::uint8_t>(c.showDirs);
        current.capacity = static_cast<std::int16_t>(c.capacity);
        read();
        EXPECT_EQ(current.count, c.capacity);
        EXPECT_EQ(takeListingNote(), c.note);
        // Taking the note also clears it, so an old note cannot turn up after a later read.
        EXPECT_EQ(takeListingNote(), "") << "the note is given once";
        current.showDirs = 0;
        current.dirList = nullptr;
        // The process leaves the tree before it is deleted, and root is emptied because the
        // directory it named is gone. The next round then starts with a disk of its own.
        chdir("/");
        zltest::removeTree(root);
        root.clear();
    }
    EXPECT_TRUE(zltest::waits().empty()) << "no box";
}

// Far past the capacity the count goes by what is known of the entries:
// hidden files whose attributes an earlier read took do not count.
TEST_F(ReadingTest, FarPastTheCapacityTheCountKeepsWhatEarlierReadsLearnt) {
    std::map<std::string, std::string> files;
    for (int i = 0; i < 700; ++i)
        files["c/D/F" + std::to_string(10000 + i) + ".TXT"] = "";
    for (int i = 0; i < 5; ++i)
        files["c/D/Z" + std::to_string(i) + ".TXT"] = "";
    startDisk(files, "c/D");
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(dos::setAttributes(("Z" + std::to_string(i) + ".TXT").c_str(), 0x02), 0);
    // With room for 800 this read goes through all 705 files, learns the attributes of the 5
    // hidden ones and lists 700, so no note is due.
    current.capacity = 800;
    read();
    EXPECT_EQ(current.count, 700);
    EXPECT_EQ(takeListingNote(), "");
    // Now the read stops 600 entries before the end. The note says 700 and not 705, because what
    // the first read learnt about the hidden files is used for the count.
    current.capacity = 100;
    read();
    EXPECT_EQ(current.count, 100);
    EXPECT_EQ(takeListingNote(), "Listed 100 of 700 files");
}

TEST_F(ReadingTest, ShowSubDirsListsTheTreeWithDirectories) {
    startDisk({{"c/DOS/A.TXT", "a"}, {"c/DOS/SUB/B.TXT", "bb"}, {"c/C.TXT", "c"}}, "c/DOS");
    DirNameList list{};
    list.referenceCount = 1;
    current.dirList = &list;
    current.showDirs = showSubDirs;
    read();
    ASSERT_EQ(listed(), (Names{"A.TXT", "B.TXT", "SUB"}));
    // With a directory list in use the path comes from the entry's own directory, not from the
    // window's path, since the list mixes files of several directories.
    EXPECT_EQ(entryPath(entryAt(1)), "C:\\DOS\\SUB\\B.TXT");
    EXPECT_STREQ(directoryText(entryAt(0).directory), "C:\\DOS");
    // The two names are the start directory and SUB, the directories whose files were read.
    EXPECT_EQ(list.nameCount, 2);
    read();  // a reread registers the directories again instead of appending
    EXPECT_EQ(list.nameCount, 2);
    // This mode starts from the root and not from the current directory, which brings in C.TXT and
    // the entry for DOS.
    current.showDirs = showAllDirs;
    read();
    EXPECT_EQ(listed(), (Names{"A.TXT", "B.TXT", "C.TXT", "DOS", "SUB"}));
    EXPECT_EQ(entryPath(entryAt(2)), "C:\\C.TXT");
    current.showDirs = 0;
    current.dirList = nullptr;
    // Without a directory list entryPath gives the bare name, which is enough when all entries lie
    // in the current directory.
    EXPECT_EQ(entryPath(entryAt(2)), "C.TXT");
}

TEST_F(ReadingTest, PathsOnTheDisk) {
    startDisk({{"c/DOS/SUB/", ""}, {"c/DOS/FILE.TXT", ""}, {"d/WORK/", ""}}, "c/DOS");
    // The drive map is read from the environment, so startDrives has to run after the variable is
    // set for D: to exist.
    setenv("ZLDRIVES", ("C=" + root + "/c;D=" + root + "/d").c_str(), 1);
    dos::startDrives();
    EXPECT_EQ(resolveTarget("C:\\DOS", "FILE.TXT", "d:\\work\\verylongname.text", false),
              "D:\\WORK\\VERYLONG.TEX");
    EXPECT_TRUE(isDirectoryTarget("C:\\DOS", "SUB"));
    EXPECT_TRUE(isDirectoryTarget("C:\\DOS", "d:\\work"));
    EXPECT_FALSE(isDirectoryTarget("C:\\DOS", "FILE.TXT"));
    EXPECT_FALSE(isDirectoryTarget("C:\\DOS", "MISSING"));
    // A failed change leaves the current drive as it was, both for a drive that does not exist and
    // for a missing directory on one that does.
    EXPECT_EQ(changeToPath("Q:\\"), -1);
    EXPECT_EQ(dos::currentDrive(), 'C');
    EXPECT_EQ(changeToPath("D:\\NOPE"), -1);
    EXPECT_EQ(dos::currentDrive(), 'C');
    EXPECT_EQ(changeToPath("SUB"), 0);
    EXPECT_EQ(dos::currentDirectory(), "C:\\DOS\\SUB");
    EXPECT_EQ(changeToPath("d:\\work"), 0);
    EXPECT_EQ(dos::currentDirectory(), "D:\\WORK");
    // Each drive remembers its own current directory, so a bare "C:" leads back to SUB and not to
    // the root.
    EXPECT_EQ(changeToPath("C:"), 0);
    EXPECT_EQ(dos::currentDirectory(), "C:\\DOS\\SUB");
}

}  // namespace
