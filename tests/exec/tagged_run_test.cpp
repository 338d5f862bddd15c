// Commands run once for every tagged file of the window, in list order, with
// the interrupt poll between the files; on a window whose tags are set here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dos/hooks.h"
#include "dos/scripted_frontend.h"
#include "exec/run_command.h"
#include "filewin/directory.h"
#include "harness/temp_tree.h"
#include "runtime/control.h"
#include "tests/filewin/window_fixture.h"

namespace {

using zltest::Key;
namespace k = runtime::key;

// Runs exec::runCommand directly on filewin::current, without the main loop. SetUp reads a real
// directory of four files and then installs the hooks; TearDown takes the hooks away before the
// base class clears up what lies beneath them.
class TaggedRun : public filewin::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        setenv("COMSPEC", "/bin/sh", 1);
        startDisk({{"c/work/A.TXT", "a\n"},
                   {"c/work/B.TXT", "b\n"},
                   {"c/work/C.TXT", "c\n"},
                   {"c/work/D.TXT", "d\n"}},
                  "c/work");
        filewin::current.selectionAttributes = 0x40 | 0x20 | 0x10 | 0x01;
        // The path must be set before the directory is read. The count is asserted because the
        // tests address A to D by the indexes 0 to 3.
        std::snprintf(filewin::current.path, sizeof filewin::current.path, "C:\\WORK");
        filewin::readDirectory();
        ASSERT_EQ(filewin::current.count, 4);
        dos::installHooks();
    }
    void TearDown() override {
        dos::removeHooks();
        unsetenv("COMSPEC");
        WindowTest::TearDown();
    }

    // Tags the entries of these indexes.
    void tag(std::initializer_list<int> indexes) {
        // The bit and the count have to change together. An index given twice would be counted
        // twice.
        for (int i : indexes) {
            filewin::entryAt(i).attributes |= filewin::tagBit;
            ++filewin::current.taggedCount;
        }
    }

    std::string log() const { return harness::readHostFile(root + "/c/log"); }
    static const std::string& printed() {
        // The frontend keeps adding to this text, so tests note its length first and look only at
        // what follows.
        return static_cast<dos::ScriptedFrontend&>(dos::frontend()).printed;
    }
};

TEST_F(TaggedRun, TaggedMacrosRunOncePerTaggedFileInListOrder) {
    struct Case {
        const char* text;
        const char* log;
    };
    // clang-format off
    const Case cases[] = {
        {"echo $t >> ../log",                    "A.TXT\nC.TXT\nD.TXT\n"},
        {"echo $XT >> ../log",                   "A\nC\nD\n"},
        {"echo $xc >> ../log",                   "B\n"},
        {"echo $c >> ../log^echo $T >> ../log",  "B.TXT\nA.TXT\nC.TXT\nD.TXT\n"},
        {"cat $t >> ../log",                     "a\nc\nd\n"},
        {"echo '$$t' $c >> ../log",              "$t B.TXT\n"},
    };
    // clang-format on
    tag({0, 2, 3});
    // The cursor is on B, which is not tagged, so $c and $t can never give the same name by
    // chance. In the last case $$t is a literal $t, so the command runs once, for B.
    filewin::current.cursor = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The commands append, so the log of the case before has to go first.
        std::remove((root + "/c/log").c_str());
        zltest::addKeys(zltest::keys("x"));
        std::size_t before = printed().size();
        exec::runCommand(c.text, true, false);
        EXPECT_EQ(log(), c.log);
        EXPECT_EQ(printed().substr(before), "\r\nPress any key to return to ZELVARAN.")
            << "one pause at the end";
        for (int i : {0, 2, 3})
            EXPECT_TRUE(filewin::isTagged(filewin::entryAt(i))) << "the tags stay";
    }
}

// A confirmed interrupt ends the loop of its command only; the commands after
// it still run. A declined one goes on with the next file.
TEST_F(TaggedRun, AnInterruptBetweenFilesEndsThatCommandsLoop) {
    // The poll comes before the first file too: Esc and "y" leave only "after". Enter counts as
    // yes. In the fourth case the first question is declined and A runs, then Ctrl-U asks again
    // before C and is confirmed.
    struct Case {
        std::vector<Key> typed;
        const char* log;
    };
    const Key esc = zltest::typeAhead(zltest::key(k::Esc));
    const Key ctrlU = zltest::typeAhead(zltest::key(21));
    const Case cases[] = {
        {zltest::keys(esc, "y"), "after\n"},
        {zltest::keys(esc, zltest::key(k::Enter)), "after\n"},
        {zltest::keys(esc, "n"), "A.TXT\nC.TXT\nafter\n"},
        {zltest::keys(esc, "N", ctrlU, "Y"), "A.TXT\nafter\n"},
        {zltest::keys(zltest::typeAhead(zltest::ctrlBreakKey()), "y"), "after\n"},
    };
    tag({0, 2});
    for (const Case& c : cases) {
        std::remove((root + "/c/log").c_str());
        zltest::addKeys(c.typed);
        std::size_t before = printed().size();
        exec::runCommand("echo $t >> ../log^echo after >> ../log", false, false);
        EXPECT_EQ(log(), c.log);
        EXPECT_NE(printed().find("\r\nInterrupt? (Y/n): \r\n", before), std::string::npos);
        // A Ctrl-Break that was answered must not stay counted, or it would interrupt a later
        // command.
        EXPECT_EQ(dos::breakCounter, 0);
    }
}

// An expansion error repeats for every tagged file, each with its message.
TEST_F(TaggedRun, AMacroErrorRepeatsForEveryTaggedFile) {
    tag({1, 3});
    // One Esc for the message of each tagged file.
    zltest::addKeys(zltest::keys(zltest::key(k::Esc), zltest::key(k::Esc)));
    std::size_t before = printed().size();
    exec::runCommand("echo $t $q >> ../log", false, false);
    std::string message = "\r\nUnknown macro in string!\r\nPress ESC to continue\r\n";
    EXPECT_EQ(printed().substr(before), message + message);
    EXPECT_EQ(log(), "");
}

// With reread the files a child made show; without, the list stays.
TEST_F(TaggedRun, RereadShowsWhatTheChildrenMade) {
    tag({0});
    exec::runCommand("touch $xt.NEW", false, false);
    EXPECT_EQ(filewin::current.count, 4);
    EXPECT_EQ(filewin::current.taggedCount, 1);
    // The first run left the tag in place, so $xt still names A. A.NEW exists already and B.NEW is
    // added: 4 + 2 = 6 once the directory is read again.
    exec::runCommand("touch $xt.NEW^touch B.NEW", false, true);
    EXPECT_EQ(filewin::current.count, 6);
    EXPECT_EQ(filewin::current.taggedCount, 0) << "a reread drops the tags";
    EXPECT_TRUE(dos::hooksInstalled()) << "the hooks are back after the children";
}

}  // namespace
