// ZL.CFG in the whole program: where it is found, what is loaded, what is written.
#include "config/config_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "dos/bios.h"
#include "dos/drives.h"
#include "dos/faults.h"
#include "filewin/file_window.h"
#include "filewin/sorting.h"
#include "filewin/windows.h"
#include "harness/scenario.h"
#include "runtime/keys.h"
#include "setup/settings_io.h"
#include "shell/shell.h"
#include "ui/menu_tables.h"
#include "ui/screen_stack.h"

namespace {

namespace k = runtime::key;
using config::Settings;
using zltest::keys;

// The bytes of the record in memory are what the file holds, so comparing two images checks all
// fields in one step.
std::string imageOf(const Settings& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// The sort key serves as a label: when several files exist, its value after loading tells which of
// them was read.
Settings recordWith(std::uint8_t version, std::uint8_t sortKey = 0) {
    Settings s = config::defaultSettings();
    s.version = version;
    s.sortKey = sortKey;
    return s;
}

// A record unlike the defaults in many places.
Settings distinctRecord(std::uint8_t version) {
    Settings s = config::defaultSettings();
    s.version = version;
    s.colorColors[2] = 0x2E;
    s.monoColors[4] = 0x0F;
    s.filesPerWindow = 2000;
    s.reservedWord = 0x1234;
    s.overwriteCheck = 0;
    s.selHidden = 1;
    std::strcpy(s.treeDrives, "CD");
    std::strcpy(s.pointAndGo[0].extensions, "TXT DOC");
    std::strcpy(s.pointAndGo[0].command, "EDIT $f");
    s.pointAndGo[0].defined = 1;
    s.bypassStartupWait = 1;
    s.sortKey = 2;
    s.sortDescending = 1;
    s.extraInfoMode = 2;
    return s;
}

// Alt-S followed by "w" writes the settings. Scripts put a space before it to pass the start-up
// wait, unless the record loaded has bypassStartupWait set.
const std::vector<zltest::Key> writeSetup = keys(zltest::key(k::AltS), "w");

// Sets an environment variable of the child to paths under its fixture root.
void setUnderRoot(const std::string& root, const char* name,
                  const std::vector<std::string>& paths) {
    // The paths are joined by colons: for root "/t" and the paths "y" and "e/BIN" the value is
    // "/t/y:/t/e/BIN".
    std::string value;
    for (const std::string& p : paths)
        value += (value.empty() ? "" : ":") + root + "/" + p;
    // The last argument replaces a value that is already set, so the PATH of the machine running
    // the tests can't influence the search.
    setenv(name, value.c_str(), 1);
}

// The record goes in with version 7 or 8 and must come out with 8 in its first byte and the other
// bytes unchanged. The probe checks that the loaded values also reached the menu marks.
TEST(SettingsFile, Version7LoadsLikeVersion8AndIsWrittenBackAs8) {
    for (std::uint8_t version : {7, 8}) {
        zltest::Scenario s;
        s.files["c/ZL.CFG"] = imageOf(distinctRecord(version));
        s.keys = writeSetup;  // bypassStartupWait is on in the file
        s.probe = [] {
            // The five digits are the mark by Date, the mark Descending, the sum of the other five
            // sort marks, and the two extra information marks. With sortKey 2, sortDescending 1
            // and extraInfoMode 2 they read 1, 1, 0, 0, 1; a stray sort mark would raise the third
            // digit.
            return std::to_string(ui::sortMarks[2]) + std::to_string(ui::sortMarks[6]) +
                   std::to_string(ui::sortMarks[0] + ui::sortMarks[1] + ui::sortMarks[3] +
                                  ui::sortMarks[4] + ui::sortMarks[5]) +
                   std::to_string(ui::extraInfoMarks[0]) + std::to_string(ui::extraInfoMarks[1]);
        };
        auto result = zltest::runScenario(s);
        EXPECT_EQ(result.file("c/ZL.CFG"), imageOf(distinctRecord(8))) << int(version);
        EXPECT_EQ(result.probe, "11001") << "marks of by Date, Descending and (2 col)";
    }
}

// The file has a full record with version 6, so the version byte alone is the reason for refusing
// it. Its other values differ from the defaults, which makes the last comparison fail if any of
// them had been taken over.
TEST(SettingsFile, OtherVersionsAreRefusedAndTheDefaultsUsed) {
    zltest::Scenario s;
    s.files["c/ZL.CFG"] = imageOf(distinctRecord(6));
    // Escape closes the message and the space passes the start-up wait. The wait takes place
    // although the file sets bypassStartupWait, because the defaults are in force.
    s.keys = keys("\x1b", " ", writeSetup);
    auto result = zltest::runScenario(s);
    // Without a first screen the index below would be out of bounds, so the test stops here.
    ASSERT_FALSE(result.screens.empty());
    EXPECT_TRUE(result.screens[0].contains("Unsupported version of ZL.CFG found, defaults used"));
    EXPECT_TRUE(result.screens[0].contains("Press ESC to continue"));
    EXPECT_FALSE(result.tones.empty()) << "the alert tone";
    // Written back in place: exactly the defaults.
    EXPECT_EQ(result.file("c/ZL.CFG"), imageOf(config::defaultSettings()));
}

// Several directories hold a ZL.CFG at once, each with its own sort key, so the probe names the
// one that won. In the third case y has no file and e comes before d in PATH, which gives 3 and
// not 1.
TEST(SettingsFile, SearchedInZlfilesThenTheCurrentDirectoryThenEachPathEntry) {
    struct Case {
        const char* what;
        std::vector<std::string> zlfiles, path;
        std::map<std::string, int> files;  // directory -> sortKey of its ZL.CFG
        std::string expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"ZLFILES first", {"d"}, {"e"}, {{"d", 1}, {"c", 2}, {"e", 3}}, "1"},
        {"ZLFILES without file: current directory", {"z"}, {"e"}, {{"c", 2}, {"e", 3}}, "2"},
        {"then PATH, in order", {"z"}, {"y", "e", "d"}, {{"e", 3}, {"d", 1}}, "3"},
        {"PATH entry below a root", {"z"}, {"y", "e/BIN"}, {{"e/BIN", 4}}, "4"},
        {"nowhere: the defaults", {"z"}, {"y"}, {}, "0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        zltest::Scenario s;
        s.drives = "C=c;D=d;E=e;Y=y;Z=z";
        // All the directories exist in each case, so a search that passes over one does so for
        // want of a ZL.CFG in it, not for want of the directory.
        for (const char* dir : {"d/", "e/", "y/", "z/"})
            s.files[dir] = "";
        for (const auto& [dir, sortKey] : c.files)
            s.files[dir + "/ZL.CFG"] = imageOf(recordWith(8, static_cast<std::uint8_t>(sortKey)));
        // The case is captured by value, so the function stays valid on its own, wherever the
        // scenario keeps it.
        s.setup = [c](const std::string& root) {
            setUnderRoot(root, "ZLFILES", c.zlfiles);
            setUnderRoot(root, "PATH", c.path);
        };
        s.keys = keys(" ");
        // The defaults have sort key 0, which no file in the table uses; a 0 therefore means that
        // nothing was loaded.
        s.probe = [] { return std::to_string(config::settings.sortKey); };
        auto result = zltest::runScenario(s);
        EXPECT_EQ(result.probe, c.expected) << c.what;
    }
}

// Both search variables point to the empty directory z and the current directory has no ZL.CFG, so
// the search finds nothing and Write Setup has to ask for a directory. The script holds the keys
// typed at that prompt.
zltest::Scenario withoutSettingsFile(std::vector<zltest::Key> script) {
    zltest::Scenario s;
    s.drives = "C=c;Z=z";
    s.files["c/SUB/"] = "";
    s.files["z/"] = "";
    s.setup = [](const std::string& root) {
        setUnderRoot(root, "ZLFILES", {"z"});
        setUnderRoot(root, "PATH", {"z"});
    };
    s.keys = keys(" ", writeSetup, script);
    return s;
}

TEST(SettingsFile, WithNoFileWriteSetupAsksForADirectory) {
    auto result = zltest::runScenario(withoutSettingsFile(keys("\r")));
    // The last snapshot comes after Enter was taken, so the prompt is the one before it. The count
    // is unsigned: with fewer than two screens n - 2 would wrap round, hence the assertion.
    std::size_t n = result.screens.size();
    ASSERT_GE(n, 2u);
    const zltest::Snapshot& prompt = result.screens[n - 2];
    EXPECT_TRUE(prompt.contains(
        "Can't find ZL.CFG, enter target directory (ENTER = current, ESC to quit):"));
    EXPECT_TRUE(prompt.contains("C:\\"));
    // The three cells left of the cursor must hold the proposed directory; finding "C:\" somewhere
    // on the screen would not prove where the cursor is.
    EXPECT_EQ(prompt.cp437(prompt.cursorRow, prompt.cursorColumn - 3, 3), "C:\\")
        << "the cursor stands after the current directory";
    // A file the program creates itself has a lower-case host name, unlike the ZL.CFG that
    // fixtures put there.
    ASSERT_TRUE(result.exists("c/zl.cfg"));
    std::string written = result.file("c/zl.cfg");
    EXPECT_EQ(written.size(), 1052u);
    EXPECT_EQ(written, imageOf(config::defaultSettings()));
}

// Each of the four runs starts from a fresh fixture, so a file left by one answer can't satisfy
// the check of another.
TEST(SettingsFile, TheDirectoryPromptCanBeLeftOrNameAnotherDirectory) {
    auto escaped = zltest::runScenario(withoutSettingsFile(keys("\x1b")));
    EXPECT_FALSE(escaped.exists("c/zl.cfg"));
    EXPECT_FALSE(escaped.last().contains("Press ESC to continue")) << "no message";

    // Three backspaces remove the proposed "C:\". Enter on the empty line writes nothing; it does
    // not fall back to the current directory.
    auto emptied = zltest::runScenario(withoutSettingsFile(keys("\b\b\b\r")));
    EXPECT_FALSE(emptied.exists("c/zl.cfg"));

    auto other = zltest::runScenario(withoutSettingsFile(keys("SUB\r")));
    EXPECT_EQ(other.file("c/SUB/zl.cfg"), imageOf(config::defaultSettings()));

    // The directory does not exist. The write must report that and must not create the directory
    // on the way.
    auto missing = zltest::runScenario(withoutSettingsFile(keys("\\NODIR\r")));
    EXPECT_TRUE(missing.last().contains("Can't open ZL.CFG - parameters not written"));
    EXPECT_FALSE(missing.exists("c/nodir"));
}

TEST(SettingsFile, CommandLineOverridesOfEmsAndSnowReachTheFileOnlyWhenWritten) {
    zltest::Scenario s;
    Settings file = distinctRecord(8);
    // Both options are on in the file, so zeros found afterwards can come only from the command
    // line. /C clears useEms and /F clears snowCheck.
    file.useEms = 1;
    file.snowCheck = 1;
    s.files["c/ZL.CFG"] = imageOf(file);
    s.args = {"/C/F"};
    s.keys = writeSetup;
    auto result = zltest::runScenario(s);
    Settings expected = distinctRecord(8);
    expected.useEms = 0;
    expected.snowCheck = 0;
    EXPECT_EQ(result.file("c/ZL.CFG"), imageOf(expected));
}

// The file is four bytes longer than the 1052 of the record. Bytes past the record belong to the
// file and must survive, whichever way it is rewritten.
TEST(SettingsFile, AFileIsRewrittenInPlaceWithoutTruncation) {
    zltest::Scenario s;
    s.files["c/ZL.CFG"] = imageOf(distinctRecord(8)) + "tail";
    s.keys = writeSetup;
    auto result = zltest::runScenario(s);
    EXPECT_EQ(result.file("c/ZL.CFG"), imageOf(distinctRecord(8)) + "tail");
}

// The live colours are the ten bytes of the mono set here. distinctRecord changes one entry in
// each set, so loading the wrong set shows in the probe, and writing one over the other shows in
// the file.
TEST(SettingsFile, OnAMonochromeDisplayTheMonoSetIsLoadedAndWrittenBack) {
    zltest::Scenario s;
    Settings file = distinctRecord(8);
    s.files["c/ZL.CFG"] = imageOf(file);
    s.zlpc = "video=mono";
    s.keys = writeSetup;
    s.probe = [] { return std::string(reinterpret_cast<const char*>(config::liveColors), 10); };
    auto result = zltest::runScenario(s);
    EXPECT_EQ(result.probe, std::string(reinterpret_cast<const char*>(file.monoColors), 10));
    EXPECT_EQ(result.file("c/ZL.CFG"), imageOf(file));
}

// Sums up the current window in one line: the selection attributes in hexadecimal, the comparison
// in use, the sort order, the extra information mode, and the count of windows kept for it in
// filewin::windows.
std::string windowProbe() {
    const filewin::FileWindow& w = filewin::current;
    // The comparison is a function pointer, so it is turned into a name by comparing addresses.
    // Anything outside the three that the cases need shows as "other".
    const char* compare = w.compare == filewin::compareByName     ? "name"
                          : w.compare == filewin::compareByDate   ? "date"
                          : w.compare == filewin::compareUnsorted ? "unsorted"
                                                                  : "other";
    char text[64];
    std::snprintf(text, sizeof text, "%02X %s %d %d %d", w.selectionAttributes, compare,
                  w.sortOrder, w.extraInfo, filewin::windows.extraInfoCount);
    return text;
}

// The selection is a sum of DOS attribute bits, plus 0x40 for selNormal. The defaults give 40 + 20
// (archive) + 10 (directory) + 01 (read-only) = 71. The distinct record adds hidden, 02, for 73,
// and the third case leaves system alone, 04.
TEST(SettingsFile, TheFirstWindowTakesItsStartUpStateFromTheRecord) {
    struct Case {
        const char* what;
        std::optional<Settings> file;
        std::string expected;
    };
    // Sort key 4 means unsorted. This is also the case in which extraInfoCount becomes 1; with
    // extraInfoMode 2 it stays 0.
    Settings oneColumn = recordWith(8, 4);
    oneColumn.extraInfoMode = 1;
    oneColumn.selNormal = oneColumn.selArchive = oneColumn.selDirectory = 0;
    oneColumn.selReadOnly = 0;
    oneColumn.selSystem = 1;
    // clang-format off
    const Case cases[] = {
        {"defaults",       std::nullopt,          "71 name 65 0 0"},
        {"distinct",       distinctRecord(8),     "73 date 99 2 0"},
        {"one column",     oneColumn,             "04 unsorted 65 1 1"},
    };
    // clang-format on
    for (const Case& c : cases) {
        zltest::Scenario s;
        // Without a record no file is put in the fixture, so the first case shows the state that
        // comes from the built-in defaults.
        if (c.file) s.files["c/ZL.CFG"] = imageOf(*c.file);
        s.keys = keys(" ");
        s.probe = windowProbe;
        EXPECT_EQ(zltest::runScenario(s).probe, c.expected) << c.what;
    }
}

// The host's error text must reach the message, and the old bytes must still be in the file after
// the failure.
TEST(SettingsFile, AFailedWriteIsReported) {
    zltest::Scenario s;
    s.files["c/ZL.CFG"] = imageOf(distinctRecord(8));
    s.setup = [](const std::string&) { dos::injectFault(dos::HostCall::Write, ENOSPC, -1); };
    s.keys = writeSetup;
    auto result = zltest::runScenario(s);
    EXPECT_TRUE(result.last().contains("Error writing ZL.CFG: No space left on device"));
    EXPECT_EQ(result.file("c/ZL.CFG"), imageOf(distinctRecord(8)));
}

// The names in a fixture directory, sorted.
std::vector<std::string> entriesOf(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename());
    // A directory is listed in no particular order, so the names are sorted to make them
    // comparable with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// A write that fails at any step leaves ZL.CFG as it was, with nothing
// beside it, and the message gives the error of the call that failed; a short
// write is retried, so a file-size limit shows as such.
TEST(SettingsFile, AFailedWriteLeavesTheFileWholeAndSaysWhy) {
    struct Case {
        const char* what;
        std::function<void(const std::string& c)> fault;
        std::string message;
    };
    // The limit of 1024 bytes lies below the 1052 of the record. A first write may take 1024 bytes
    // and return short; the retry for the other 28 then fails with "File too large". The system
    // also sends SIGXFSZ at the limit, whose default action ends the process, so the message
    // appears only if that signal is not left at its default.
    auto limitFileSizes = [] {
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const Case cases[] = {
        {"file-size limit below the record", [&](const std::string&) { limitFileSizes(); },
         "Error writing ZL.CFG: File too large"},
        {"renaming refused",
         [](const std::string&) { dos::injectFault(dos::HostCall::Rename, EPERM); },
         "Error writing ZL.CFG: Operation not permitted"},
        {"flushing fails",
         [](const std::string&) { dos::injectFault(dos::HostCall::Write, EDQUOT, 1, 1); },
         "Error writing ZL.CFG: Disk quota exceeded"},
        {"in place, under a file-size limit",
         [&](const std::string& c) {
             // Another user may write the file, but not in its directory.
             chown((c + "/ZL.CFG").c_str(), 0, 0);
             // Anyone may write the file but only the owner may add names to the directory. This
             // closes the way through a new file and a rename, and leaves rewriting in place.
             chmod((c + "/ZL.CFG").c_str(), 0666);
             chmod(c.c_str(), 0755);
             limitFileSizes();
             // The group is given up first, because after setuid the process may no longer change
             // it. If either call fails the child exits at once, so the case can't pass while
             // still running as root.
             if (setgid(65534) != 0 || setuid(65534) != 0) std::_Exit(126);
         },
         "Error writing ZL.CFG: File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only root can hand the file over and switch users, so the case is skipped for others. It
        // is recognised by the start of its text; a new wording has to keep "in place" in front.
        if (std::string(c.what).rfind("in place", 0) == 0 && geteuid() != 0) continue;
        zltest::Scenario s;
        s.files["c/ZL.CFG"] = imageOf(distinctRecord(8));
        s.args = {"/C"};  // the record written differs from the file's
        // Capturing by reference is enough, since the scenario runs within this turn of the loop.
        s.setup = [&c](const std::string& root) {
            // The user switched to in the last case must be able to pass through the fixture root
            // to reach c.
            chmod(root.c_str(), 0755);
            c.fault(root + "/c");
        };
        s.keys = writeSetup;
        auto result = zltest::runScenario(s);
        EXPECT_TRUE(result.last().contains(c.message)) << result.last().text();
        EXPECT_EQ(result.file("c/ZL.CFG"), imageOf(distinctRecord(8)));
        // A single name left in the directory shows that a new file begun beside ZL.CFG was
        // removed again after the failure.
        EXPECT_EQ(entriesOf(result.root + "/c"), std::vector<std::string>{"ZL.CFG"});
    }
}

// A ZL.CFG that start-up refused (an old version zlmigr would convert) is
// not lost to "Write Setup To Disk": its bytes are kept beside it as ZL.OLD
// and the message says so. A ZL.OLD of other bytes is not replaced: nothing
// is written then. Through a symbolic link, ZL.OLD goes beside the link and
// the file it names gets the record.
TEST(SettingsFile, ARefusedFileIsKeptAsZlOldBeforeTheRecordIsWritten) {
    // An old file with version 6 and 957 bytes, shorter than the 1052 of today's record. Keeping
    // it must not pad it or cut it.
    const std::string old = imageOf(distinctRecord(6)).substr(0, 957);
    const std::string defaults = imageOf(config::defaultSettings());
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        bool link;
        std::string message;
        std::string written;  // what the file ZL.CFG names holds afterwards
        std::string kept;     // what ZL.OLD holds afterwards
    };
    // In the second case both files must stay as they were: ZL.OLD because its bytes differ, and
    // ZL.CFG because the only copy of its contents would otherwise be lost.
    const Case cases[] = {
        {"kept", {{"c/ZL.CFG", old}}, false, "Unsupported ZL.CFG kept as ZL.OLD", defaults, old},
        {"ZL.OLD already there",
         {{"c/ZL.CFG", old}, {"c/ZL.OLD", "older"}},
         false,
         "Can't keep ZL.CFG as ZL.OLD - parameters not written: File exists",
         old,
         "older"},
        {"through a link",
         {{"c/CFG/REAL.CFG", old}},
         true,
         "Unsupported ZL.CFG kept as ZL.OLD",
         defaults,
         old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zltest::Scenario s;
        s.files = c.files;
        if (c.link)
            s.setup = [](const std::string& root) {
                // The target is relative and is resolved from the directory of the link, so it
                // leads to c/CFG/REAL.CFG wherever the fixture root lies.
                std::filesystem::create_symlink("CFG/REAL.CFG", root + "/c/ZL.CFG");
            };
        s.keys = keys("\x1b", " ", writeSetup);
        auto result = zltest::runScenario(s);
        EXPECT_TRUE(result.screens[0].contains("Unsupported version of ZL.CFG found"));
        EXPECT_TRUE(result.last().contains(c.message)) << result.last().text();
        EXPECT_EQ(result.file(c.link ? "c/CFG/REAL.CFG" : "c/ZL.CFG"), c.written);
        // A ZL.OLD from the fixture keeps its upper-case host name, while one made by the program
        // is in lower case. In the linked case the path also proves that it lies in c and not in
        // c/CFG.
        EXPECT_EQ(result.file(c.files.count("c/ZL.OLD") ? "c/ZL.OLD" : "c/zl.old"), c.kept);
        if (c.link) {
            EXPECT_TRUE(std::filesystem::is_symlink(result.root + "/c/ZL.CFG"));
        }
    }
}

// The file written is the same file to everyone: behind its symbolic link,
// with its mode, its DOS attributes and other extended attributes, its other
// hard links, and its owner in a directory that refuses new files (where it
// is rewritten in place).
TEST(SettingsFile, TheWrittenFileKeepsItsLinksModeAndAttributes) {
    const std::string hidden("0x22", 5);  // hidden and archive, the text form with its NUL
    auto attribute = [](const std::string& path, const char* name) {
        char value[16] = {};
        // getxattr returns the length, or -1 if the attribute is gone. Both then compare
        // correctly: a lost attribute gives an empty string, and the length keeps the final NUL.
        ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
        return std::string(value, n > 0 ? n : 0);
    };
    struct Case {
        const char* what;
        std::function<void(const std::string& c)> setup;
        const char* file;  // the host file the record is to reach
        std::function<void(const std::string& c)> check;
    };
    const Case cases[] = {
        {"symbolic link",
         [](const std::string& c) {
             // The fixture files exist before the setup runs, so ZL.CFG can be moved away and a
             // link put under its name.
             std::filesystem::rename(c + "/ZL.CFG", c + "/CFG/REAL.CFG");
             std::filesystem::create_symlink("CFG/REAL.CFG", c + "/ZL.CFG");
         },
         "c/CFG/REAL.CFG",
         [](const std::string& c) { EXPECT_TRUE(std::filesystem::is_symlink(c + "/ZL.CFG")); }},
        {"mode and attributes",
         [&](const std::string& c) {
             chmod((c + "/ZL.CFG").c_str(), 0640);
             setxattr((c + "/ZL.CFG").c_str(), "user.DOSATTRIB", hidden.data(), hidden.size(), 0);
             setxattr((c + "/ZL.CFG").c_str(), "user.note", "kept", 4, 0);
         },
         "c/ZL.CFG",
         [&](const std::string& c) {
             struct stat st {};
             ASSERT_EQ(stat((c + "/ZL.CFG").c_str(), &st), 0);
             // The mask drops the file type from st_mode and leaves the permission bits for the
             // comparison.
             EXPECT_EQ(st.st_mode & 07777, 0640u);
             EXPECT_EQ(attribute(c + "/ZL.CFG", "user.DOSATTRIB"), hidden);
             EXPECT_EQ(attribute(c + "/ZL.CFG", "user.note"), "kept");
         }},
        {"hard link",
         [](const std::string& c) { link((c + "/ZL.CFG").c_str(), (c + "/CFG/SAME.CFG").c_str()); },
         "c/CFG/SAME.CFG",
         [](const std::string& c) {
             struct stat st {};
             ASSERT_EQ(stat((c + "/ZL.CFG").c_str(), &st), 0);
             EXPECT_EQ(st.st_nlink, 2u);
         }},
        {"closed directory",
         [](const std::string& c) {
             // Another user may write the file, but not in its directory.
             chown((c + "/ZL.CFG").c_str(), 0, 0);
             chmod((c + "/ZL.CFG").c_str(), 0666);
             chmod(c.c_str(), 0755);
             if (setgid(65534) != 0 || setuid(65534) != 0) std::_Exit(126);
         },
         "c/ZL.CFG",
         [](const std::string& c) {
             struct stat st {};
             ASSERT_EQ(stat((c + "/ZL.CFG").c_str(), &st), 0);
             // A file made anew by the switched user would belong to 65534; owner 0 shows that the
             // existing file was written.
             EXPECT_EQ(st.st_uid, 0u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "closed directory" && geteuid() != 0)
            continue;  // needs two users
        zltest::Scenario s;
        s.files["c/ZL.CFG"] = imageOf(distinctRecord(8));
        s.files["c/CFG/"] = "";
        s.args = {"/C"};
        s.setup = [&c](const std::string& root) {
            chmod(root.c_str(), 0755);
            c.setup(root + "/c");
        };
        s.keys = writeSetup;
        auto result = zltest::runScenario(s);
        Settings expected = distinctRecord(8);
        // /C makes the written record differ from the fixture's, so the comparisons below fail if
        // no write took place.
        expected.useEms = 0;
        EXPECT_FALSE(result.last().contains("Press ESC to continue")) << result.last().text();
        EXPECT_EQ(result.file(c.file), imageOf(expected));
        EXPECT_EQ(result.file("c/ZL.CFG"), imageOf(expected));
        c.check(result.root + "/c");
    }
}

// In-process: ZL.CFG in a fixture directory named by ZLFILES, loaded.
struct LoadedFixture {
    std::string root = zltest::makeTempDirectory();
    // The order matters: the directory and both variables have to be there before the drives are
    // started and the settings loaded, and the display is set up before loading because its mode
    // decides which colour set becomes live.
    LoadedFixture(const Settings& file, const std::vector<zltest::Key>& script,
                  const char* zlpc = "") {
        zltest::startPc(script, zlpc);
        zltest::makeFixture(root, {{"ZL.CFG", imageOf(file)}});
        setenv("ZLDRIVES", ("C=" + root).c_str(), 1);
        setenv("ZLFILES", root.c_str(), 1);
        dos::startDrives();
        ui::setUpDisplay();
        setup::loadSettings();
    }
    // These tests share one process, so the variables are removed again; otherwise later tests
    // would look in a directory that is gone.
    ~LoadedFixture() {
        unsetenv("ZLDRIVES");
        unsetenv("ZLFILES");
        zltest::removeTree(root);
    }
    std::string file() const {
        std::ifstream in(root + "/ZL.CFG", std::ios::binary);
        // The extra parentheses round the first iterator keep the line from being read as a
        // function declaration.
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

// The sort key is 2 in the file and 3 in memory, so the file tells whether the record was written.
// Enter counts as no, in line with the capital N in the prompt.
TEST(SettingsFile, OnlyYOrYAtTheOfferWritesTheChangedRecord) {
    struct Case {
        const char* answer;
        bool written;
    };
    const Case cases[] = {{"Y", true}, {"y", true}, {"n", false}, {"\r", false}, {"x", false}};
    for (const Case& c : cases) {
        LoadedFixture fixture(distinctRecord(8), keys(c.answer));
        config::settings.sortKey = 3;
        setup::offerWriteSettings();
        // The last snapshot taken at a wait for a key is the screen on which the question stood.
        const zltest::Snapshot& asked = zltest::waits().back();
        EXPECT_TRUE(asked.contains("Write changed parameters to disk? (y/N): ")) << c.answer;
        Settings expected = distinctRecord(8);
        if (c.written) expected.sortKey = 3;
        EXPECT_EQ(fixture.file(), imageOf(expected)) << c.answer;
    }
}

// The colour setup edits liveColors; here they are changed directly.
TEST(SettingsFile, ChangedColoursOnAMonochromeDisplayReachOnlyTheMonoSet) {
    Settings file = distinctRecord(8);
    LoadedFixture fixture(file, {}, "video=mono");
    // Mode 7 is the monochrome text mode. It is checked first, because in another mode the live
    // colours would belong to the other set and the test would prove nothing.
    ASSERT_EQ(ui::displayMode(), 7);
    ASSERT_EQ(std::memcmp(config::liveColors, file.monoColors, 10), 0);
    // The first and last of the ten entries are changed, so copying too few bytes back would show.
    config::liveColors[0] = 0x70;
    config::liveColors[9] = 0x01;
    setup::writeSettings();

    Settings expected = file;
    expected.monoColors[0] = 0x70;
    expected.monoColors[9] = 0x01;
    EXPECT_EQ(fixture.file(), imageOf(expected));
}

}  // namespace
