// ZL.CFG in the whole program: where it is found, what is loaded, what is written.
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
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

std::string imageOf(const Settings& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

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

const std::vector<zltest::Key> writeSetup = keys(zltest::key(k::AltS), "w");

// Sets an environment variable of the child to paths under its fixture root.
void setUnderRoot(const std::string& root, const char* name,
                  const std::vector<std::string>& paths) {
    std::string value;
    for (const std::string& p : paths)
        value += (value.empty() ? "" : ":") + root + "/" + p;
    setenv(name, value.c_str(), 1);
}

TEST(SettingsFile, Version7LoadsLikeVersion8AndIsWrittenBackAs8) {
    for (std::uint8_t version : {7, 8}) {
        zltest::Scenario s;
        s.files["c/ZL.CFG"] = imageOf(distinctRecord(version));
        s.keys = writeSetup;  // bypassStartupWait is on in the file
        s.probe = [] {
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

TEST(SettingsFile, OtherVersionsAreRefusedAndTheDefaultsUsed) {
    zltest::Scenario s;
    s.files["c/ZL.CFG"] = imageOf(distinctRecord(6));
    s.keys = keys("\x1b", " ", writeSetup);
    auto result = zltest::runScenario(s);
    ASSERT_FALSE(result.screens.empty());
    EXPECT_TRUE(result.screens[0].contains("Unsupported version of ZL.CFG found, defaults used"));
    EXPECT_TRUE(result.screens[0].contains("Press ESC to continue"));
    EXPECT_FALSE(result.tones.empty()) << "the alert tone";
    // Written back in place: exactly the defaults.
    EXPECT_EQ(result.file("c/ZL.CFG"), imageOf(config::defaultSettings()));
}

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
        for (const char* dir : {"d/", "e/", "y/", "z/"})
            s.files[dir] = "";
        for (const auto& [dir, sortKey] : c.files)
            s.files[dir + "/ZL.CFG"] = imageOf(recordWith(8, static_cast<std::uint8_t>(sortKey)));
        s.setup = [c](const std::string& root) {
            setUnderRoot(root, "ZLFILES", c.zlfiles);
            setUnderRoot(root, "PATH", c.path);
        };
        s.keys = keys(" ");
        s.probe = [] { return std::to_string(config::settings.sortKey); };
        auto result = zltest::runScenario(s);
        EXPECT_EQ(result.probe, c.expected) << c.what;
    }
}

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
    std::size_t n = result.screens.size();
    ASSERT_GE(n, 2u);
    const zltest::Snapshot& prompt = result.screens[n - 2];
    EXPECT_TRUE(prompt.contains(
        "Can't find ZL.CFG, enter target directory (ENTER = current, ESC to quit):"));
    EXPECT_TRUE(prompt.contains("C:\\"));
    EXPECT_EQ(prompt.cp437(prompt.cursorRow, prompt.cursorColumn - 3, 3), "C:\\")
        << "the cursor stands after the current directory";
    ASSERT_TRUE(result.exists("c/zl.cfg"));
    std::string written = result.file("c/zl.cfg");
    EXPECT_EQ(written.size(), 1052u);
    EXPECT_EQ(written, imageOf(config::defaultSettings()));
}

TEST(SettingsFile, TheDirectoryPromptCanBeLeftOrNameAnotherDirectory) {
    auto escaped = zltest::runScenario(withoutSettingsFile(keys("\x1b")));
    EXPECT_FALSE(escaped.exists("c/zl.cfg"));
    EXPECT_FALSE(escaped.last().contains("Press ESC to continue")) << "no message";

    auto emptied = zltest::runScenario(withoutSettingsFile(keys("\b\b\b\r")));
    EXPECT_FALSE(emptied.exists("c/zl.cfg"));

    auto other = zltest::runScenario(withoutSettingsFile(keys("SUB\r")));
    EXPECT_EQ(other.file("c/SUB/zl.cfg"), imageOf(config::defaultSettings()));

    auto missing = zltest::runScenario(withoutSettingsFile(keys("\\NODIR\r")));
    EXPECT_TRUE(missing.last().contains("Can't open ZL.CFG - parameters not written"));
    EXPECT_FALSE(missing.exists("c/nodir"));
}

TEST(SettingsFile, CommandLineOverridesOfEmsAndSnowReachTheFileOnlyWhenWritten) {
    zltest::Scenario s;
    Settings file = distinctRecord(8);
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

TEST(SettingsFile, AFileIsRewrittenInPlaceWithoutTruncation) {
    zltest::Scenario s;
    s.files["c/ZL.CFG"] = imageOf(distinctRecord(8)) + "tail";
    s.keys = writeSetup;
    auto result = zltest::runScenario(s);
    EXPECT_EQ(result.file("c/ZL.CFG"), imageOf(distinctRecord(8)) + "tail");
}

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

std::string windowProbe() {
    const filewin::FileWindow& w = filewin::current;
    const char* compare = w.compare == filewin::compareByName     ? "name"
                          : w.compare == filewin::compareByDate   ? "date"
                          : w.compare == filewin::compareUnsorted ? "unsorted"
                                                                  : "other";
    char text[64];
    std::snprintf(text, sizeof text, "%02X %s %d %d %d", w.selectionAttributes, compare,
                  w.sortOrder, w.extraInfo, filewin::windows.extraInfoCount);
    return text;
}

TEST(SettingsFile, TheFirstWindowTakesItsStartUpStateFromTheRecord) {
    struct Case {
        const char* what;
        std::optional<Settings> file;
        std::string expected;
    };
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
        if (c.file) s.files["c/ZL.CFG"] = imageOf(*c.file);
        s.keys = keys(" ");
        s.probe = windowProbe;
        EXPECT_EQ(zltest::runScenario(s).probe, c.expected) << c.what;
    }
}

TEST(SettingsFile, AFailedWriteIsReported) {
    zltest::Scenario s;
    s.files["c/ZL.CFG"] = imageOf(distinctRecord(8));
    s.setup = [](const std::string&) { dos::injectFault(dos::HostCall::Write, ENOSPC, -1); };
    s.keys = writeSetup;
    auto result = zltest::runScenario(s);
    EXPECT_TRUE(result.last().contains("Error writing ZL.CFG: No space left on device"));
    EXPECT_EQ(result.file("c/ZL.CFG"), imageOf(distinctRecord(8)));
}

// In-process: ZL.CFG in a fixture directory named by ZLFILES, loaded.
struct LoadedFixture {
    std::string root = zltest::makeTempDirectory();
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
    ~LoadedFixture() {
        unsetenv("ZLDRIVES");
        unsetenv("ZLFILES");
        zltest::removeTree(root);
    }
    std::string file() const {
        std::ifstream in(root + "/ZL.CFG", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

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
    ASSERT_EQ(ui::displayMode(), 7);
    ASSERT_EQ(std::memcmp(config::liveColors, file.monoColors, 10), 0);
    config::liveColors[0] = 0x70;
    config::liveColors[9] = 0x01;
    setup::writeSettings();

    Settings expected = file;
    expected.monoColors[0] = 0x70;
    expected.monoColors[9] = 0x01;
    EXPECT_EQ(fixture.file(), imageOf(expected));
}

}  // namespace
