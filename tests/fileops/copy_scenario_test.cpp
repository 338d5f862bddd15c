// The file commands through the whole program on the scripted PC: their
// shortcuts and menu entries, the prompts they show, and the files left on
// disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/settings.h"
#include "filewin/drive_info.h"
#include "filewin/file_window.h"
#include "harness/scenario.h"
#include "runtime/keys.h"

namespace {

using namespace zltest;
namespace k = runtime::key;

// C:\ holds a.txt and sub\; D:\ holds work\, D:'s current directory.
Scenario disk(std::vector<Key> script) {
    Scenario s;
    // A path that ends in a slash makes a directory, so its contents stay empty. Host names are
    // lower case here while the program lists A.TXT, which is why the tests look for one spelling
    // on the screen and the other on disk.
    s.files = {{"c/a.txt", "alpha"}, {"c/sub/", ""}, {"d/work/", ""}};
    s.drives = "C=c;D=d";
    s.keys = keys(" ", script);
    return s;
}

// The sort is needed because a directory iterator gives names in no fixed order, and the callers
// compare whole vectors. A directory that does not exist makes the iterator throw, so the test
// fails there instead of seeing an empty list.
std::vector<std::string> hostNames(const Result& r, const std::string& relative) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(r.root + "/" + relative))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Looks through the recorded screens one by one, because a prompt or message has often gone from
// r.last() by the time the script ends.
bool anyScreen(const Result& r, const std::string& text) {
    for (const Snapshot& s : r.screens)
        if (s.contains(text)) return true;
    return false;
}

// "D:" gives d/a.txt because nothing has moved D: off its root in this run. SUB names an existing
// directory, so the file keeps its own name inside it. A long name is cut to eight characters and
// three: verylongname.text becomes verylong.tex.
TEST(CopyScenario, CurrentFileToANameADriveOrADirectory) {
    struct Case {
        const char* target;
        const char* where;  // the file's host path afterwards
    };
    // clang-format off
    const Case cases[] = {
        {"D:NEW.TXT",              "d/new.txt"},
        {"D:",                     "d/a.txt"},
        {"d:\\verylongname.text",  "d/verylong.tex"},
        {"SUB",                    "c/sub/a.txt"},
        {"b.txt",                  "c/b.txt"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Result r = runScenario(disk(keys(key(k::AltC), c.target, key(k::Enter))));
        EXPECT_TRUE(anyScreen(r, "Copy current file")) << c.target;
        EXPECT_TRUE(anyScreen(r, "Copy to where? ")) << c.target;
        EXPECT_EQ(r.file(c.where), "alpha") << c.target;
        EXPECT_EQ(r.file("c/a.txt"), "alpha") << c.target;
    }
}

TEST(CopyScenario, TheTargetDrivesFreeSpaceIsReadAfterTheCopy) {
    Scenario s = disk(keys(key(k::AltC), "d:", key(k::Enter)));
    // The probe reads the program's own record for D:, which no screen text here would prove. The
    // two conditions make one bool, and to_string turns it into "1" or "0".
    s.probe = [] {
        const filewin::DriveInfo* d = filewin::driveInfoFor('D');
        return std::to_string(d->freeBytes > 0 && d->totalBytes > 0);
    };
    EXPECT_EQ(runScenario(s).probe, "1");
}

TEST(CopyScenario, ADriveLetterAloneMeansThatDrivesCurrentDirectory) {
    // Log into D:\WORK, then back to C:\: D:'s current directory stays WORK.
    Result r = runScenario(disk(keys(key(k::AltL), "D:\\WORK", key(k::Enter), key(k::AltL), "C:\\",
                                     key(k::Enter), key(k::AltC), "D:", key(k::Enter))));
    // Had "D:" been taken as the root of the drive, the copy would be d/a.txt and this file would
    // be missing.
    EXPECT_EQ(r.file("d/work/a.txt"), "alpha");
}

TEST(CopyScenario, TheTaggedEntriesNeedTags) {
    for (runtime::KeyCode shortcut : {k::AltK, k::AltM, k::AltY}) {
        // Esc answers the message. No target is typed, since the refusal has to come before the
        // command asks for one.
        Result r = runScenario(disk(keys(key(shortcut), key(k::Esc))));
        EXPECT_TRUE(anyScreen(r, "There are NO tagged files.")) << shortcut;
        EXPECT_EQ(hostNames(r, "c"), (std::vector<std::string>{"a.txt", "sub"})) << shortcut;
    }
}

TEST(CopyScenario, TaggedFilesTaggedWithF2) {
    Scenario s;
    s.files = {{"c/a.txt", "a"}, {"c/b.txt", "bb"}, {"c/c.txt", "c"}, {"d/", ""}};
    s.drives = "C=c;D=d";
    // The move between the two drives is expected to fail with the host's EXDEV error, as no copy
    // and delete takes its place. Building the text with strerror keeps the test in step with the
    // C library's wording.
    std::string exdev = std::string("Unable to rename or move A.TXT: ") + std::strerror(EXDEV);
    // One set of tags serves three commands: the copy keeps them, and so does the failed move, so
    // the erase finds A.TXT and B.TXT again. The two Esc keys answer one move error for each file.
    s.keys = keys(" ", key(k::F2), key(k::F2),          // A.TXT and B.TXT
                  key(k::AltK), "D:\\", key(k::Enter),  // copied to D:
                  key(k::AltM), "D:\\", key(k::Enter), key(k::Esc), key(k::Esc), key(k::AltY),
                  "y");  // erased
    Result r = runScenario(s);
    EXPECT_EQ(hostNames(r, "d"), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_TRUE(anyScreen(r, exdev));
    EXPECT_TRUE(anyScreen(r, "Erase all tagged files ? (y/N): "));
    EXPECT_EQ(hostNames(r, "c"), std::vector<std::string>{"c.txt"});
    EXPECT_TRUE(r.last().contains("TAGGED:       0 FILES")) << r.last().text();
}

TEST(CopyScenario, RenameAndEraseByTheirShortcuts) {
    Result renamed = runScenario(disk(keys(key(k::AltR), "sub\\b.txt", key(k::Enter))));
    EXPECT_TRUE(anyScreen(renamed, "Rename current file"));
    EXPECT_TRUE(anyScreen(renamed, "Enter new file name or directory name for A.TXT"));
    EXPECT_EQ(renamed.file("c/sub/b.txt"), "alpha");
    EXPECT_FALSE(renamed.exists("c/a.txt"));

    Result erased = runScenario(disk(keys(key(k::AltE), "y")));
    EXPECT_TRUE(anyScreen(erased, "Erase A.TXT ? (y/N): "));
    EXPECT_FALSE(erased.exists("c/a.txt"));
    EXPECT_FALSE(erased.last().contains("A.TXT")) << "the window follows";
}

TEST(CopyScenario, UpdateTargetDirectoryFromTheDirMenu) {
    // The target directory starts empty, so a.txt can arrive only if the update also takes files
    // that the target lacks.
    Scenario s = disk(keys("d", "u", "D:\\WORK", key(k::Enter)));
    Result r = runScenario(s);
    EXPECT_TRUE(anyScreen(r, "Update which target drive/dir? "));
    EXPECT_EQ(r.file("d/work/a.txt"), "alpha");
    EXPECT_FALSE(r.exists("d/work/sub")) << "directories are not copied";
}

TEST(CopyScenario, TheCopyShowsInAnotherWindowOnTheTarget) {
    // A second window on C:\SUB; back to the first, copy A.TXT there.
    Result r = runScenario(disk(keys(key(k::F7), key(k::AltL), "C:\\SUB", key(k::Enter), key(k::F9),
                                     key(k::AltC), "SUB", key(k::Enter))));
    const Snapshot& screen = r.last();
    int rows = 0;
    for (int row = 7; row < 24; ++row)
        if (screen.row(row).find("A.TXT") != std::string::npos) ++rows;
    EXPECT_EQ(rows, 2) << screen.text();
    EXPECT_EQ(r.file("c/sub/a.txt"), "alpha");
}

}  // namespace
