// Drive roots and the launch directory deeper than the kernel takes a path
// (PATH_MAX): the layer reaches them through directory descriptors, so a
// deep drive lists, opens, creates, renames, removes and changes directory
// as a shallow one does.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "dos/environment.h"
#include "dos/files.h"
#include "harness/deep_tree.h"
#include "tests/dos/dos_fixture.h"

namespace {

using dostest::DriveFixture;
using dostest::list;
using dostest::names;

// Building, opening and entering the chain must agree on this depth; SetUp checks that the
// resulting path really exceeds PATH_MAX.
constexpr int levels = 24;

class Depth : public DriveFixture {
  protected:
    std::string deep;  // a directory some 5,000 bytes of path below the tree

    void SetUp() override {
        DriveFixture::SetUp();
        tree.dir("deep");
        deep = harness::makeDeepChain(tree / "deep", levels);
        ASSERT_GT(deep.size(), static_cast<std::size_t>(PATH_MAX));
        // The end is too deep to open by one path, so its entries are made relative to this
        // descriptor. The trailing slash in "sub/" asks for a directory.
        int end = harness::openDeepEnd(tree / "deep", levels);
        ASSERT_GE(end, 0);
        EXPECT_TRUE(harness::makeAt(end, "README.TXT", "deep down"));
        EXPECT_TRUE(harness::makeAt(end, "A Long Name.text", "long"));
        EXPECT_TRUE(harness::makeAt(end, "sub/"));
        ::close(end);
    }

    // The order matters: leave the deep directory, remove the chain, then let the base class go
    // back to the saved directory. The tree member is destroyed after this returns.
    void TearDown() override {
        // The tree's own removal goes by paths, which stop short of the deep end.
        if (chdir("/") != 0) ADD_FAILURE();
        harness::removeDeep(tree / "deep");
        DriveFixture::TearDown();
    }

    // Gives at most 64 bytes of the file. A failed open gives the error text in angle brackets, so
    // a failing comparison shows the reason; a failed read gives an empty string.
    static std::string readDos(const std::string& path) {
        int fd = dos::open(path.c_str(), O_RDONLY);
        if (fd < 0) return "<" + std::string(std::strerror(errno)) + ">";
        char buffer[64];
        int got = dos::read(fd, buffer, sizeof buffer);
        dos::close(fd);
        return std::string(buffer, static_cast<std::size_t>(got > 0 ? got : 0));
    }

    // Goes down one level at a time, since each relative name is short enough for chdir while the
    // whole path is not.
    void enterDeep() {
        ASSERT_EQ(chdir((tree / "deep").c_str()), 0);
        for (int level = 0; level < levels; ++level)
            ASSERT_EQ(chdir(harness::deepLevelName(level).c_str()), 0);
    }
};

TEST_F(Depth, ADeepDriveRootWorksAsAnyOther) {
    mapDrives("C=" + (tree / "c") + ";D=" + deep, tree / "c");
    std::vector<dostest::Listed> listed = list("D:\\*.*");
    std::vector<std::string> all = names(listed);
    // The third entry is the alias of "A Long Name.text", whose tail is not spelled out here.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NE(std::find(all.begin(), all.end(), "README.TXT"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "SUB"), all.end());
    EXPECT_EQ(readDos("D:\\README.TXT"), "deep down");
    EXPECT_EQ(readDos("D:\\A Long Name.text"), "long");
    EXPECT_GT(dos::diskSpace('D').totalBytes, 0u);

    int fd = dos::open("D:\\SUB\\NEW.TXT", O_WRONLY | O_CREAT);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(dos::write(fd, "new", 3), 3);
    dos::close(fd);
    EXPECT_EQ(dos::rename("D:\\SUB\\NEW.TXT", "D:\\SUB\\OLD.TXT"), 0);
    EXPECT_EQ(readDos("D:\\SUB\\OLD.TXT"), "new");
    EXPECT_EQ(dos::setAttributes("D:\\SUB\\OLD.TXT", dos::attrHidden), 0);
    // Equality means that hidden is the one attribute left after the call.
    EXPECT_EQ(dos::getAttributes("D:\\SUB\\OLD.TXT"), dos::attrHidden);
    EXPECT_EQ(dos::makeDirectory("D:\\SUB\\INNER"), 0);
    dos::selectDrive('D');
    ASSERT_EQ(dos::changeDirectory("SUB\\INNER"), 0);
    EXPECT_EQ(dos::currentDirectory(), "D:\\SUB\\INNER");
    EXPECT_EQ(dos::runCommand("echo here > where.txt"), 0);
    EXPECT_EQ(readDos("WHERE.TXT"), "here\n") << "the child started there";
    EXPECT_EQ(dos::remove("WHERE.TXT"), 0);
    // Leaves INNER before it is removed, and makes the relative paths below start from the root of
    // D:.
    ASSERT_EQ(dos::changeDirectory("\\"), 0);
    EXPECT_EQ(dos::removeDirectory("SUB\\INNER"), 0);
    EXPECT_EQ(dos::remove("SUB\\OLD.TXT"), 0);
    EXPECT_EQ(names(list("SUB\\*.*")), (std::vector<std::string>{".", ".."}));
}

TEST_F(Depth, ALaunchDirectoryTooDeepToNameGetsADriveOfItsOwn) {
    enterDeep();
    // Starting in "." keeps the deep working directory. Neither C: nor D: contains it, so the
    // layer adds E:, the next free letter, with its root there.
    mapDrives("C=" + (tree / "c") + ";D=" + (tree / "d"), ".");
    EXPECT_EQ(dos::currentDirectory(), "E:\\");
    EXPECT_EQ(names(list("*.*")).size(), 3u);
    EXPECT_EQ(readDos("README.TXT"), "deep down");
    EXPECT_GT(dos::diskSpace('E').totalBytes, 0u);
    EXPECT_EQ(dos::hostPath("E:\\README.TXT"), deep + "/README.TXT");
}

}  // namespace
