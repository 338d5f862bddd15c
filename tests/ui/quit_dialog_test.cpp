#include <gtest/gtest.h>

#include <string>

#include "dos/files.h"
#include "harness/scenario.h"
#include "shell/shell.h"

namespace {

using namespace zltest;
namespace k = shell::key;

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
    ASSERT_GE(r.screens.size(), 4u);
    EXPECT_TRUE(r.screens[1].contains(quitQuestion));
    EXPECT_FALSE(r.screens[2].contains(quitQuestion));  // declined: the box is gone
    EXPECT_TRUE(r.screens[3].contains(quitQuestion));
    EXPECT_FALSE(anyScreenContains(r, directoryQuestion));  // still where it started
}

TEST(QuitDialog, AnyKeyButYDeclines) {
    Scenario s;
    s.keys = keys(" ", key(k::AltQ), key(k::Enter));
    Result r = runScenario(s);
    EXPECT_TRUE(r.scriptExhausted);
}

TEST(QuitDialog, AfterAChangeOfDirectoryAsksWhereToExit) {
    struct Case {
        const char* answer;
        const char* directoryAfter;
    };
    for (Case c : {Case{"r", "C:\\"}, Case{"\r", "C:\\"}, Case{"\x1b", "C:\\"},
                   Case{"e", "C:\\DOS"}, Case{"E", "C:\\DOS"}}) {
        SCOPED_TRACE(c.answer);
        Scenario s;
        s.files = {{"c/DOS/", ""}};
        s.args = {"C:\\DOS"};  // the start directory: the launch directory stays C:\ .
        s.keys = keys(" ", key(k::AltQ), "y", c.answer);
        s.probe = [] { return dos::currentDirectory(); };
        Result r = runScenario(s);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(anyScreenContains(r, directoryQuestion));
        EXPECT_EQ(r.probe, c.directoryAfter);
    }
}

TEST(QuitDialog, TheQuitTitleAndAltQInAPullDownAskToo) {
    for (auto script : {keys(" ", "q", "y"), keys(" ", "f", key(k::AltQ), "y")}) {
        Scenario s;
        s.keys = script;
        Result r = runScenario(s);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(anyScreenContains(r, quitQuestion));
    }
}

}  // namespace
