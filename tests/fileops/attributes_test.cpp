// "Set File Attributes" on the scripted PC: the submenu prepared for the
// current file or the tagged files, and the attributes set on disk and in
// the entries without touching their tags or directory bits.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <string>
#include <vector>

#include "dos/faults.h"
#include "fileops_disk.h"
#include "runtime/keys.h"

namespace {

using namespace zltest;
using fileops_test::DiskFile;
using fileops_test::diskScenario;
using fileops_test::entryState;
using fileops_test::tagState;
namespace k = runtime::key;

// In name order: AB.TXT, ALPHA.TXT, DOS, SYS.COM, ZED.DOC.
// clang-format off
const std::vector<DiskFile> disk = {
    {"c/AB.TXT",    10},                                          // archive
    {"c/ALPHA.TXT", 20,  "1988-09-20 10:00:00", -1, true},        // archive, read-only
    {"c/DOS/"},
    {"c/SYS.COM",   40,  "1988-09-20 10:00:00", 0x24},            // system, archive
    {"c/ZED.DOC",   160, "1988-09-20 10:00:00", 0x20},
};
// clang-format on

class Attributes : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fileops_test::extendedAttributesWork()) GTEST_SKIP() << "no user extended attributes";
    }
    static Result run(
        const std::vector<Key>& script,
        std::function<std::string()> probe = [] { return entryState() + tagState(); }) {
        Scenario s = diskScenario(disk, keys(" ", script));
        s.probe = std::move(probe);
        return runScenario(s);
    }
};

const char* const untouched =
    "AB.TXT 20/20 4404 20480\nALPHA.TXT 21/21 4404 20480\nDOS 10/10 4404 20480\n"
    "SYS.COM 24/24 4404 20480\nZED.DOC 20/20 4404 20480\n";

TEST_F(Attributes, SubmenuShowsTheCurrentFileOrTaggedFiles) {
    Result current = run(keys(key(k::Down), key(k::AltA)));
    for (const char* item : {"  Quit W/O Changing Attrib's", "  Change Attrib's for ALPHA.TXT",
                             "√ Archive", "¬ Hidden", "√ Read/Only", "¬ System"})
        EXPECT_TRUE(current.last().contains(item)) << item;

    Result system = run(keys(key(k::End), key(k::Up), "f", "a", "c"));
    for (const char* item :
         {"Change Attrib's for SYS.COM", "√ Archive", "¬ Hidden", "¬ Read/Only", "√ System"})
        EXPECT_TRUE(system.last().contains(item)) << item;

    // Tagged files: every toggle starts cleared.
    Result tagged = run(keys("+", key(k::AltB)));
    for (const char* item :
         {"  Change Attrib's for Tagged Files", "¬ Archive", "¬ Hidden", "¬ Read/Only", "¬ System"})
        EXPECT_TRUE(tagged.last().contains(item)) << item;
}

TEST_F(Attributes, TaggedFilesWithOnlyHiddenLoseTheOthersAndKeepTheirTags) {
    // AB.TXT, ALPHA.TXT and SYS.COM tagged ("+" passes DOS), in the
    // one-column view that shows attributes.
    Result r = run(keys(key(k::AltI), "+", "+", "+", "+", key(k::AltB), "h", "c"));
    EXPECT_EQ(r.probe,
              "AB.TXT 82/2 4404 20480\nALPHA.TXT 82/2 4404 20480\nDOS 10/10 4404 20480\n"
              "SYS.COM 82/2 4404 20480\nZED.DOC 20/20 4404 20480\n"
              "AB.TXT ALPHA.TXT SYS.COM | tagged 3 70 | listed 5 230 | cursor 4");
    for (int row : {8, 9, 11})
        EXPECT_EQ(r.last().cp437(row, 64, 8), " . H . .") << "row " << row;
    EXPECT_EQ(r.last().cp437(12, 64, 8), " . . . A");

    // On the host: the text form of the attribute, and ALPHA.TXT writable.
    char stored[16] = {};
    EXPECT_GT(getxattr((r.root + "/c/SYS.COM").c_str(), "user.DOSATTRIB", stored, sizeof stored),
              0);
    EXPECT_STREQ(stored, "0x2");
    struct stat st {};
    ASSERT_EQ(stat((r.root + "/c/ALPHA.TXT").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}

TEST_F(Attributes, CurrentFileTakesExactlyTheToggles) {
    // clang-format off
    struct Case { const char* what; std::vector<Key> typed; const char* line; } cases[] = {
        {"read-only added",      keys(key(k::AltA), "r", "c"),                     "AB.TXT 21/21"},
        {"archive removed",      keys(key(k::AltA), "a", "c"),                     "AB.TXT 0/0"},
        {"read-only removed",    keys(key(k::Down), key(k::AltA), "r", "c"),       "ALPHA.TXT 20/20"},
        {"a directory stays one", keys(key(k::Down), key(k::Down), key(k::AltA), "h", "s", "c"),
                                                                                   "DOS 16/16"},
        {"a tag stays",          keys("+", key(k::Up), key(k::AltA), "s", "c"),    "AB.TXT a4/24"},
        {"left unchanged",       keys(key(k::AltA), "h", "r", "q"),                "AB.TXT 20/20"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Result r = run(c.typed, entryState);
        EXPECT_NE(r.probe.find(std::string(c.line) + " "), std::string::npos) << c.what << "\n"
                                                                              << r.probe;
    }
    Result readOnly = run(keys(key(k::AltA), "r", "c"));
    struct stat st {};
    ASSERT_EQ(stat((readOnly.root + "/c/AB.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH), 0u);
}

TEST_F(Attributes, TaggedModeWithoutTagsIsAbandoned) {
    Result r = run(keys(key(k::AltB), "h", "c"));
    EXPECT_TRUE(r.last().contains("There are NO tagged files."));
    Result after = run(keys(key(k::AltB), "h", "c", key(k::Esc)), entryState);
    EXPECT_EQ(after.probe, untouched);
    EXPECT_EQ(after.last().cp437(24, 3, 6), "Ready!");
}

TEST_F(Attributes, AnInterruptConfirmedStopsTheLoop) {
    // Four files tagged; an Esc waits as the loop starts, so the question
    // comes before the first file.
    std::vector<Key> clearAll =
        keys("t", "n", "*.*", key(k::Enter), key(k::AltB), "c", typeAhead(key(k::Esc)));
    Result stopped = run(keys(clearAll, "y"), entryState);
    EXPECT_TRUE(fileops_test::shown(stopped, "Interrupt? (Y/n): "));
    EXPECT_EQ(stopped.probe,
              "AB.TXT a0/20 4404 20480\nALPHA.TXT a1/21 4404 20480\nDOS 10/10 4404 20480\n"
              "SYS.COM a4/24 4404 20480\nZED.DOC a0/20 4404 20480\n");
    Result goneOn = run(keys(clearAll, "n"), entryState);
    EXPECT_EQ(goneOn.probe,
              "AB.TXT 80/0 4404 20480\nALPHA.TXT 80/0 4404 20480\nDOS 10/10 4404 20480\n"
              "SYS.COM 80/0 4404 20480\nZED.DOC 80/0 4404 20480\n");
}

// An empty window has no current file. Its entry area still holds the
// entries of the directory listed before, and one of those names is a
// hidden file here: it must not take the attributes of the old entry.
TEST_F(Attributes, AnEmptyWindowHasNoCurrentFileToChange) {
    Scenario s = diskScenario(
        {{"c/AB.TXT", 10}, {"c/SUB/"}, {"c/SUB/AB.TXT", 5, "1988-09-20 10:00:00", 0x02}},
        keys(" ", key(k::Down), key(k::Enter), key(k::AltA)));
    s.probe = [] { return std::to_string(filewin::current.count); };
    Result shownMenu = runScenario(s);
    EXPECT_EQ(shownMenu.probe, "0");
    for (const char* item : {"  Change Attrib's for  ", "¬ Archive", "¬ Hidden"})
        EXPECT_TRUE(shownMenu.last().contains(item)) << item;

    s.keys = keys(s.keys, "c");
    Result r = runScenario(s);
    char stored[16] = {};
    EXPECT_GT(getxattr((r.root + "/c/SUB/AB.TXT").c_str(), "user.DOSATTRIB", stored, sizeof stored),
              0);
    EXPECT_STREQ(stored, "0x2");
    EXPECT_FALSE(fileops_test::shown(r, "Unable to set attributes"));
}

TEST_F(Attributes, AFailureOnDiskIsReportedAndTheEntryShowsTheDisk) {
    Scenario s = diskScenario(disk, keys(" ", key(k::AltA), "h", "c"));
    s.setup = [setup = s.setup](const std::string& root) {
        setup(root);
        dos::injectFault(dos::HostCall::SetXattr, EPERM);
    };
    s.probe = entryState;
    Result r = runScenario(s);
    EXPECT_TRUE(r.last().contains("Unable to set attributes for AB.TXT: Operation not permitted"));
    EXPECT_EQ(r.probe, untouched);
}

}  // namespace
