/*
 * Tests the questions asked before the program ends and what the answers do to the exit code, the
 * current directory and the recorded last directory. The QuitDialog tests play a key script
 * through runScenario and look at the screens, exit code and files it returns. The QuitInProcess
 * tests call shell::quitDialog directly, with a temporary directory mapped as drive C. They change
 * the working directory and environment of the test process, so the fixture undoes both.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "dos/drives.h"
#include "dos/files.h"
#include "harness/scenario.h"
#include "shell/shell.h"
#include "tests/ui/ui_fixture.h"

namespace {

using namespace zltest;
using uitest::sameScreen;
namespace k = runtime::key;

const char* const quitQuestion = "Quit ZELVARAN and return to DOS? (y/N): ";
const char* const directoryQuestion = "Exit to current directory, or Return to original? (e/R): ";

bool anyScreenContains(const Result& r, const char* text) {
    for (const Snapshot& s : r.screens)
        if (s.contains(text)) return true;
    return false;
}

TEST(QuitDialog, NReturnsAndYEndsWithExitCode0) {
    Scenario s;
    s.keys = keys(" ", key(k::AltQ), "n", key(k::AltQ), "Y");
    Result r = runScenario(s);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.scriptExhausted);
    // The start-up screen, the loop, the question, the loop, the question.
    ASSERT_EQ(r.screens.size(), 5u);
    EXPECT_TRUE(r.screens[2].contains(quitQuestion));
    EXPECT_FALSE(r.screens[3].contains(quitQuestion));  // declined: the box is gone
    EXPECT_TRUE(sameScreen(r.screens[3], r.screens[1]));
    EXPECT_TRUE(r.screens[4].contains(quitQuestion));
    EXPECT_FALSE(anyScreenContains(r, directoryQuestion));  // still where it started
}

TEST(QuitDialog, AnyKeyButYDeclines) {
    Scenario s;
    s.keys = keys(" ", key(k::AltQ), key(k::Enter));
    Result r = runScenario(s);
    // Enter declined, so the loop went on and wanted a key the script no longer had; a quit would
    // have ended the run first.
    EXPECT_TRUE(r.scriptExhausted);
}

// The quit dialog in this process, on drive C mapped to a fresh directory
// with a subdirectory DOS; the launch directory is C:\ .
class QuitInProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        char* cwd = getcwd(nullptr, 0);
        savedCwd = cwd;
        std::free(cwd);
        root = makeTempDirectory();
        makeFixture(root, {{"c/DOS/", ""}});
        setenv("ZLDRIVES", ("C=" + root + "/c").c_str(), 1);
        ASSERT_EQ(chdir((root + "/c").c_str()), 0);
        startPc();
        dos::startDrives();
        // Taken after startDrives, so that it is the DOS name of the directory on the mapped
        // drive.
        shell::state.launchDirectory = dos::currentDirectory();
        ASSERT_EQ(shell::state.launchDirectory, "C:\\");
    }
    void TearDown() override {
        // The working directory belongs to the whole process, so it must leave the temporary tree
        // before removeTree deletes it.
        ASSERT_EQ(chdir(savedCwd.c_str()), 0);
        unsetenv("ZLDRIVES");
        removeTree(root);
    }
    // Runs the dialog on the keys: the exit code, or -1 when it returned.
    int quit(const std::vector<Key>& answers) {
        addKeys(answers);
        // The exit arrives as an exception, which keeps a quit with code 0 apart from a dialog
        // that returned (-1).
        try {
            shell::quitDialog();
        } catch (const ProgramExited& exited) {
            return exited.code;
        }
        return -1;
    }
    std::string root, savedCwd;
};

TEST_F(QuitInProcess, AfterAChangeOfDirectoryAsksWhereToExit) {
    struct Case {
        const char* answer;
        const char* directoryAfter;
    };
    // Enter and Esc count as Return, the default; e and E leave the program in C:\DOS.
    for (Case c : {Case{"r", "C:\\"}, Case{"R", "C:\\"}, Case{"\r", "C:\\"}, Case{"\x1b", "C:\\"},
                   Case{"e", "C:\\DOS"}, Case{"E", "C:\\DOS"}}) {
        SCOPED_TRACE(c.answer);
        ASSERT_EQ(dos::changeDirectory("\\DOS"), 0);
        // Waits pile up over the rounds; once cleared, entries 0 and 1 are this round's two
        // questions.
        waits().clear();
        EXPECT_EQ(quit(keys("y", c.answer)), 0);
        ASSERT_EQ(waits().size(), 2u);
        EXPECT_TRUE(waits()[0].contains(quitQuestion));
        EXPECT_TRUE(waits()[1].contains(directoryQuestion));
        EXPECT_EQ(dos::currentDirectory(), c.directoryAfter);
        ASSERT_EQ(dos::changeDirectory("\\"), 0);
    }
}

TEST_F(QuitInProcess, InTheLaunchDirectoryOnlyTheFirstQuestionIsAsked) {
    EXPECT_EQ(quit(keys("n")), -1);
    EXPECT_EQ(quit(keys("y")), 0);
    // One wait for each call: "y" ended the program without the directory question.
    EXPECT_EQ(waits().size(), 2u);
}

// ZLLASTDIR names the file a shell function reads to change into the
// directory the user left the program in.
TEST(QuitDialog, TheLastDirectoryIsRecordedOnlyWhenTheUserStaysAway) {
    struct Case {
        const char* what;
        std::vector<Key> typed;
        const char* recorded;  // nullptr: no file
    } cases[] = {
        {"Exit to current", keys(key(k::AltL), "sub\r", key(k::AltQ), "y", "e"), "/c/sub\n"},
        {"Return to original", keys(key(k::AltL), "sub\r", key(k::AltQ), "y", "r"), nullptr},
        {"Esc away from the start", keys(key(k::AltL), "sub\r", key(k::Esc)), "/c/sub\n"},
        {"quit where it started", keys(key(k::AltQ), "y"), nullptr},
    };
    for (const Case& c : cases) {
        Scenario s;
        s.files["c/sub/"] = "";
        // The callback is handed the scenario's root, which the path of the record file needs.
        s.setup = [](const std::string& root) { setenv("ZLLASTDIR", (root + "/last").c_str(), 1); };
        s.keys = keys(" ", c.typed);
        Result r = runScenario(s);
        EXPECT_EQ(r.exitCode, 0) << c.what;
        // The record holds the host's path, not the DOS one: the root, then /c/sub and a newline.
        if (c.recorded)
            EXPECT_EQ(r.file("last"), r.root + c.recorded) << c.what;
        else
            EXPECT_FALSE(r.exists("last")) << c.what;
    }
}

TEST(QuitDialog, TheQuitTitleAndAltQInAPullDownAskToo) {
    // The first script chooses Quit by its hot letter, the second presses Alt-Q with the Files
    // pull-down open.
    for (auto script : {keys(" ", "q", "y"), keys(" ", "f", key(k::AltQ), "y")}) {
        Scenario s;
        s.keys = script;
        Result r = runScenario(s);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(anyScreenContains(r, quitQuestion));
    }
}

}  // namespace
