// "Set File Date/Time" on the scripted PC: the form filled with the clock's
// date and time each time, the files dated on disk and in the window, and
// the failures reported file by file.
#include <gtest/gtest.h>
#include <sys/stat.h>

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
using fileops_test::packedDate;
using fileops_test::packedTime;
using fileops_test::shown;
namespace k = runtime::key;

// In name order: AB.TXT, ALPHA.TXT (read-only), DOS, ZED.DOC.
// clang-format off
const std::vector<DiskFile> disk = {
    {"c/AB.TXT",    10,  "1988-09-19 12:00:00"},
    {"c/ALPHA.TXT", 20,  "1988-09-19 12:00:00", -1, true},
    {"c/DOS/",      0,   "1988-09-19 12:00:00"},
    {"c/ZED.DOC",   160, "1988-09-19 12:00:00"},
};
// clang-format on

// Each entry's name, date and time, and whether it is tagged.
std::string dateState() {
    // Dates and times are printed as packed decimal numbers, and a star after the name marks a
    // tagged entry.
    std::string out;
    for (int i = 0; i < filewin::current.count; ++i) {
        const filewin::FileEntry& e = filewin::entryAt(i);
        out += std::string(e.name) + (filewin::isTagged(e) ? "* " : " ") + std::to_string(e.date) +
               " " + std::to_string(e.time) + "\n";
    }
    return out;
}

Result run(const std::vector<Key>& script) {
    Scenario s = diskScenario(disk, keys(" ", script));
    s.probe = dateState;
    return runScenario(s);
}

// Must build the same text as dateState(), character for character, since the tests compare the
// two.
std::string line(const char* name, std::uint16_t date, std::uint16_t time, bool tagged = false) {
    return std::string(name) + (tagged ? "* " : " ") + std::to_string(date) + " " +
           std::to_string(time) + "\n";
}

// The stamp that all entries of the disk start with; finding it again means an entry was not
// dated.
const std::uint16_t oldDate = packedDate(1988, 9, 19);
const std::uint16_t oldTime = packedTime(12, 0, 0);

// Each of the three fields is closed by its own Enter. The texts go in as typed, so a one-digit
// hour needs its leading blank.
std::vector<Key> form(const char* date, const char* time, const char* amPm) {
    return keys(date, key(k::Enter), time, key(k::Enter), amPm, key(k::Enter));
}

std::vector<Key> currentFile() {
    return keys("f", "d", "c");
}
std::vector<Key> taggedFiles() {
    return keys("f", "d", "t");
}

TEST(SetFileDateTime, FormShowsTheFileAndNowEachTime) {
    Result r = run(currentFile());
    const Snapshot& s = r.last();
    // The frame is 40 wide, columns 19 to 58: 25 characters up to the blank after the title, 14
    // more of the line and the corner.
    EXPECT_EQ(s.cp437(9, 19, 40),
              "\xC9\xCD Set File(s) Date/Time " + std::string(14, '\xCD') + "\xBB");
    EXPECT_EQ(s.cp437(11, 19, 40), "\xBA              MM/DD/YY HH:MM:SS Am/Pm \xBA");
    EXPECT_EQ(s.cp437(13, 19, 40), "\xBA AB.TXT        9/20/88 10:00:00   A   \xBA");
    EXPECT_EQ(s.cp437(15, 19, 40), "\xBA          Press ESC to quit           \xBA");
    EXPECT_EQ(s.cp437(16, 19, 1), "\xC8");
    EXPECT_EQ(s.cursorRow, 13);
    // The row starts in column 19 and the 9 of the date stands in 35, so the cursor is on the
    // blank before it, the first place of the date field.
    EXPECT_EQ(s.cursorColumn, 34);

    // Another time the form shows the clock again, not what was typed.
    Result again = run(keys(currentFile(), form("01/02/90", "03:04:06", "P"), "+", currentFile()));
    // The + has moved the cursor on to ALPHA.TXT, so the second form names that file.
    EXPECT_EQ(again.last().cp437(13, 20, 38), " ALPHA.TXT     9/20/88 10:00:00   A   ");
    Result tagged = run(keys("+", taggedFiles()));
    EXPECT_EQ(tagged.last().cp437(13, 20, 14), " Tagged Files ");
}

TEST(SetFileDateTime, CurrentFileDatedOnDiskReadOnlyIncluded) {
    // Down leads to ALPHA.TXT, the read-only file. Its 3:04:06 with p becomes 15:04:06, and the
    // even second survives the halving in packed time.
    Result r = run(keys(key(k::Down), currentFile(), form("01/02/90", " 3:04:06", "p")));
    EXPECT_EQ(r.probe, line("AB.TXT", oldDate, oldTime) +
                           line("ALPHA.TXT", packedDate(1990, 1, 2), packedTime(15, 4, 6)) +
                           line("DOS", oldDate, oldTime) + line("ZED.DOC", oldDate, oldTime));
    // Asks the host directly, so that a date changed only in the window would not pass.
    struct stat st {};
    ASSERT_EQ(stat((r.root + "/c/ALPHA.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, fileops_test::utcTime("1990-01-02 15:04:06"));
    // None of the three write bits may be set, so dating the file must not leave it writable.
    EXPECT_EQ(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH), 0u) << "still read-only";
    EXPECT_FALSE(shown(r, "Unable to set Date/Time"));
}

TEST(SetFileDateTime, DayThirtyOfFebruaryIsTakenAsTyped) {
    Result r = run(keys(currentFile(), form("02/30/88", "12:00:00", "A")));
    // Only the first line of the probe, AB.TXT, is compared. The window keeps 30 February as
    // packed, and 12:00:00 with A is midnight, packed as 0.
    EXPECT_EQ(r.probe.substr(0, r.probe.find('\n') + 1),
              line("AB.TXT", packedDate(1988, 2, 30), 0));
}

TEST(SetFileDateTime, TaggedFilesDatedAndStillTagged) {
    // The first + tags AB.TXT, End goes to ZED.DOC and the second + tags that, so the two entries
    // between them must stay as they were.
    Result r = run(keys(key(k::AltI), "+", key(k::End), "+", taggedFiles(),
                        form("12/25/99", "11:59:59", "P")));
    std::uint16_t date = packedDate(1999, 12, 25);
    // Typed as 11:59:59 P. Packed time counts in steps of two seconds, so 59 is stored as 29 and
    // reads back as 58.
    std::uint16_t time = packedTime(23, 59, 58);
    EXPECT_EQ(r.probe, line("AB.TXT", date, time, true) + line("ALPHA.TXT", oldDate, oldTime) +
                           line("DOS", oldDate, oldTime) + line("ZED.DOC", date, time, true));
    // The one-column view shows the new dates at once.
    EXPECT_EQ(r.last().cp437(8, 1, 8), "\x1A AB.TXT");
    EXPECT_EQ(r.last().cp437(8, 40, 22), "12/25/99   11:59:58 pm");
}

TEST(SetFileDateTime, RefusalsChangeNothing) {
    const std::string untouched = line("AB.TXT", oldDate, oldTime) +
                                  line("ALPHA.TXT", oldDate, oldTime) +
                                  line("DOS", oldDate, oldTime) + line("ZED.DOC", oldDate, oldTime);
    // clang-format off
    struct Case { const char* what; std::vector<Key> typed; const char* message; } cases[] = {
        {"invalid date",    keys(currentFile(), form("13/01/88", "12:00:00", "A"), key(k::Esc)),
         "Invalid Date!"},
        {"invalid time",    keys(currentFile(), form("01/01/88", "00:30:00", "A"), key(k::Esc)),
         "Invalid Time!"},
        {"invalid am/pm",   keys(currentFile(), form("01/01/88", "10:30:00", "X"), key(k::Esc)),
         "Invalid Time!"},
        {"Esc in the form", keys(currentFile(), "01/01/90", key(k::Enter), key(k::Esc)), nullptr},
        {"nothing tagged",  keys(taggedFiles(), key(k::Esc)), "There are NO tagged files."},
    };
    // clang-format on
    for (const Case& c : cases) {
        Result r = run(c.typed);
        EXPECT_EQ(r.probe, untouched) << c.what;
        // Esc in the form has no message to look for; its case holds a null pointer here.
        if (c.message) {
            EXPECT_TRUE(shown(r, c.message)) << c.what;
        }
        EXPECT_FALSE(r.last().contains("Set File(s) Date/Time")) << c.what;
        // The last screen must be back at the idle prompt, with both form and message closed.
        EXPECT_EQ(r.last().cp437(24, 3, 6), "Ready!") << c.what;
    }
}

TEST(SetFileDateTime, AFileThatCannotBeDatedIsReportedAndTheNextOneDated) {
    // A directory is never opened as a file.
    Result dir =
        run(keys(key(k::Down), key(k::Down), currentFile(), form("01/01/90", "01:00:00", "A")));
    EXPECT_TRUE(shown(dir, "Unable to set Date/Time for DOS: Permission denied"));
    EXPECT_TRUE(shown(dir, "Dating DOS"));
    // The entry keeps its old date in the window too, not just on disk.
    EXPECT_NE(dir.probe.find(line("DOS", oldDate, oldTime)), std::string::npos);

    // The host refuses the first date of two tagged files.
    Scenario s = diskScenario(disk, keys(" ", "+", key(k::End), "+", taggedFiles(),
                                         form("01/01/90", "01:00:00", "A"), key(k::Esc)));
    // The setup from diskScenario is captured first, because assigning a new one would otherwise
    // lose the step that stamps the files.
    s.setup = [setup = s.setup](const std::string& root) {
        setup(root);
        dos::injectFault(dos::HostCall::SetTime, EPERM);
    };
    s.probe = dateState;
    Result refused = runScenario(s);
    EXPECT_TRUE(shown(refused, "Unable to set Date/Time for AB.TXT: Operation not permitted"));
    // AB.TXT was refused and keeps its date, yet ZED.DOC after it is dated: one failure does not
    // end the run. Both stay tagged.
    EXPECT_EQ(refused.probe,
              line("AB.TXT", oldDate, oldTime, true) + line("ALPHA.TXT", oldDate, oldTime) +
                  line("DOS", oldDate, oldTime) +
                  line("ZED.DOC", packedDate(1990, 1, 1), packedTime(1, 0, 0), true));
}

TEST(SetFileDateTime, NothingHappensInAnEmptyWindow) {
    Scenario s = diskScenario({{"c/EMPTY/"}}, keys(" ", currentFile()));
    s.startDirectory = "c/EMPTY";
    Result r = runScenario(s);
    // Searches all screens and not only the last, so a form that opened and closed again would be
    // noticed.
    EXPECT_FALSE(shown(r, "Set File(s) Date/Time"));
    EXPECT_EQ(r.last().cp437(24, 3, 6), "Ready!");
}

}  // namespace
