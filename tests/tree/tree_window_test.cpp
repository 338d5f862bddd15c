// The directory tree in the whole program on the scripted PC: showing it
// (from \ZL.DIR or by a scan), the grid, the keys, Write, New, Login, Mkdir,
// Rmdir and leaving it; on the screen and on the disk.
#include "tree/tree_window.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config/settings.h"
#include "dos/faults.h"
#include "dos/files.h"
#include "filewin/file_window.h"
#include "harness/scenario.h"
#include "runtime/keys.h"
#include "runtime/views.h"
#include "ui/screen.h"

namespace {

using namespace zltest;
namespace k = runtime::key;

// ---- \ZL.DIR bytes ----

std::string record(int level, const std::string& name) {
    // Padding with zeros ends a name of up to 12 characters with a NUL; a longer one would lose
    // that NUL and be cut at 13. record(1, "ALPHA") is the byte 0x01, five letters and eight
    // zeros, 14 bytes in all.
    std::string field = name;
    field.resize(13, '\0');
    return std::string(1, static_cast<char>(level)) + field;
}

std::string treeFile(const std::vector<std::pair<int, std::string>>& records) {
    // The length 10 is nine letters and the 0x1A.
    std::string bytes("ZLDIRTREE\x1A", 10);
    for (const auto& [level, name] : records)
        bytes += record(level, name);
    // The end is a level byte of zero with no name field after it. It is built by count because a
    // "\0" literal would append nothing.
    return bytes + std::string(1, '\0');
}

// Gives the bytes of a ZL.CFG whose content is the Settings struct as it lies in memory, so it
// fits only a program built with the same layout. Fields not set here keep their defaults.
std::string settingsFile(const char* treeDrives, bool prompt) {
    config::Settings s = config::defaultSettings();
    // Nothing checks the length: the drive letters and their NUL must fit the field.
    std::strcpy(s.treeDrives, treeDrives);
    s.treeWritePrompt = prompt ? 1 : 0;
    return std::string(reinterpret_cast<const char*>(&s), sizeof s);
}

// ---- Screens ----

int columns(const std::string& utf8) {
    int n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and take no column of their own: "─"
    // is three bytes but counts as one.
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// A count of zero or less gives an empty string, which cell relies on for names that leave no room
// for a fill.
std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// A grid row: the borders around 78 columns.
std::string gridRow(const std::string& text) {
    // The text may be at most 78 columns wide, since a negative difference would become a huge
    // string length. Five cells take 75 columns and leave three blanks.
    return "║" + text + std::string(78 - columns(text), ' ') + "║";
}
const std::string emptyGridRow = gridRow("");

// A node's 15-character cell: connector, blank, name, blank, fill.
std::string cell(const std::string& connector, const std::string& name, bool children = false) {
    // The fill makes up for the name's length: for ALPHA 1 + 1 + 5 + 1 + 7 = 15. The size is
    // counted in bytes, so names here must be plain ASCII.
    return connector + " " + name + " " +
           repeat(children ? "─" : " ", 12 - static_cast<int>(name.size()));
}
const std::string rootCell = cell(" ", "C:\\", true);
// Without subdirectories the root has blanks instead of the line that leads to its first child.
const std::string rootAlone = cell(" ", "C:\\");
// Stands in a row for a level that has neither a node nor a vertical line there.
const std::string noCell = repeat(" ", 15);

// Reads the path of the tree's cursor from screen row 2. This is not the current directory, which
// viewProbe reports.
std::string pathLine(const Snapshot& s) {
    std::string line = s.cp437(2, 14, 65);
    // On a blank line find_last_not_of gives npos, and adding 1 wraps it to 0, so the result is
    // empty.
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

// Looks through all the snapshots, not just the last, because a message is often closed again by a
// later key of the script.
bool shown(const Result& r, const std::string& text) {
    for (const Snapshot& s : r.screens)
        if (s.contains(text)) return true;
    return false;
}

// Takes the expected attribute from the default colours, so it holds only for scenarios that leave
// the colours alone.
std::uint8_t colour(ui::ColorSlot slot) {
    return config::defaultColorColors[slot];
}

// Sums up the program's state at the end of a script, for example "C:\ALPHA tree other". The path
// is that of the current file window: moving the cursor in the tree does not change it, a Login
// does.
std::string viewProbe() {
    return std::string(filewin::current.path) + (runtime::views.treeActive ? " tree" : " files") +
           (runtime::views.anotherView ? " other" : "");
}

// Builds the scenario nearly every test starts from. A name ending in a slash makes a directory,
// with its parents. Each script gets a blank key put before it, so the tests' own scripts leave
// that out.
Scenario disk(std::map<std::string, std::string> files, std::vector<Key> script) {
    Scenario s;
    s.files = std::move(files);
    s.keys = keys(" ", std::move(script));
    s.probe = viewProbe;
    return s;
}

const std::map<std::string, std::string> alphaBetaGamma = {
    {"c/ALPHA/BETA/", ""}, {"c/GAMMA/", ""}, {"c/README.TXT", "x"}};

// ---- Showing and the tree data file ----

TEST(TreeFile, ADriveWithoutSubdirectoriesWritesElevenBytes) {
    Result r = runScenario(disk({{"c/README.TXT", "x"}}, keys(key(k::AltT), "w")));
    // The length must be given, since a string made from the bare literal would stop before the
    // final zero. Nine letters, 0x1A and the zero make the eleven bytes.
    EXPECT_EQ(r.file("c/zl.dir"), std::string("ZLDIRTREE\x1A\0", 11));
    EXPECT_EQ(r.last().row(4), gridRow(rootAlone));
    EXPECT_EQ(r.last().row(5), emptyGridRow);
}

// Dot directories are left out; siblings come in name order.
TEST(TreeFile, RecordsAndRowsOfASmallDrive) {
    std::map<std::string, std::string> files = alphaBetaGamma;
    files["c/.HIDDEN/"] = "";
    files["c/ALPHA/.CACHE/"] = "";
    Result r = runScenario(disk(files, keys(key(k::AltT), "w")));
    EXPECT_EQ(r.file("c/zl.dir"), treeFile({{1, "ALPHA"}, {2, "BETA"}, {1, "GAMMA"}}));
    const Snapshot& s = r.last();
    // A first child shares its parent's row. The connector tells its place among the siblings: ┬
    // for a first one with more below, ─ for an only one, └ for the last. GAMMA therefore starts
    // the next row.
    EXPECT_EQ(s.row(4), gridRow(rootCell + cell("┬", "ALPHA", true) + cell("─", "BETA")));
    EXPECT_EQ(s.row(5), gridRow(noCell + cell("└", "GAMMA")));
    EXPECT_EQ(s.row(6), emptyGridRow);
    // Rows 4 to 23 are the grid, 20 rows in all; this is its last.
    EXPECT_EQ(s.row(23), emptyGridRow);
    EXPECT_FALSE(s.contains("HIDDEN"));
    EXPECT_FALSE(s.contains("CACHE"));
}

TEST(TreeFile, HiddenAndSystemDirectoriesAreInTheTree) {
    Scenario s =
        disk({{"c/HID/", ""}, {"c/SYS/", ""}, {"c/VISIBLE/", ""}}, keys(key(k::AltT), "w"));
    s.setup = [](const std::string& root) {
        // The length 4 is the three characters of the value and its NUL. A host file system
        // without such attributes ends the run with 124, which the test below turns into a skip.
        for (const auto& [name, bits] : {std::pair{"HID", "0x2"}, std::pair{"SYS", "0x4"}})
            if (setxattr((root + "/c/" + name).c_str(), "user.DOSATTRIB", bits, 4, 0) != 0)
                std::_Exit(124);
    };
    // Reads the attributes back through the dos layer, so that the test cannot pass on directories
    // that never became hidden or system.
    s.probe = [] {
        return std::to_string(dos::getAttributes("C:\\HID")) + " " +
               std::to_string(dos::getAttributes("C:\\SYS"));
    };
    Result r = runScenario(s);
    if (r.exitCode == 124) GTEST_SKIP() << "no user extended attributes here";
    // The directory bit is 16: with hidden (2) it gives 18, with system (4) it gives 20.
    EXPECT_EQ(r.probe, "18 20");
    EXPECT_EQ(r.file("c/zl.dir"), treeFile({{1, "HID"}, {1, "SYS"}, {1, "VISIBLE"}}));
}

TEST(TreeWindow, FrameDividerPathAndColours) {
    // Starting in ALPHA and then pressing Home parts the cursor from the current directory, so
    // that each shows its own colour.
    Scenario s = disk(alphaBetaGamma, keys(key(k::AltT), key(k::Home)));
    s.startDirectory = "c/ALPHA";
    Result r = runScenario(s);
    const Snapshot& atRoot = r.last();
    // In code page 437 these are ╠, ═, ╩ and ╣: 1 + 11 + 1 + 66 + 1 = 80 columns, with the
    // junction in column 12.
    EXPECT_EQ(atRoot.cp437(3, 0, 80),
              "\xCC" + std::string(11, '\xCD') + "\xCA" + std::string(66, '\xCD') + "\xB9");
    for (int column : {0, 12, 40, 79})
        EXPECT_EQ(atRoot.attr(3, column), colour(ui::BackgroundText)) << column;
    EXPECT_EQ(atRoot.attr(4, 0), colour(ui::BackgroundText));
    EXPECT_EQ(atRoot.attr(4, 79), colour(ui::BackgroundText));
    EXPECT_EQ(pathLine(atRoot), "C:\\");
    EXPECT_EQ(atRoot.cp437(0, 1, 5), "Login");
    // The cursor's cell after its connector; the current directory's cell;
    // connectors always plain.
    EXPECT_EQ(atRoot.attr(4, 1), colour(ui::NormalText));
    // The left border is column 0, so the root's cell is columns 1 to 15 and ALPHA's 16 to 30. The
    // first column of each is the connector; the 14 after it take the node's colour.
    for (int column = 2; column <= 15; ++column)
        EXPECT_EQ(atRoot.attr(4, column), colour(ui::HighlightedText)) << column;
    EXPECT_EQ(atRoot.attr(4, 16), colour(ui::NormalText));
    for (int column = 17; column <= 30; ++column)
        EXPECT_EQ(atRoot.attr(4, column), colour(ui::TaggedFileNameText)) << column;
    // Column 32 is in BETA's cell, just after its connector: neither the cursor nor the current
    // directory, so it is plain.
    EXPECT_EQ(atRoot.attr(4, 32), colour(ui::NormalText));
    EXPECT_EQ(atRoot.cursorRow, 4);
    // The hardware cursor stands 8 columns into the screen for the root and 15 further for each
    // level, which gives 23 for ALPHA below.
    EXPECT_EQ(atRoot.cursorColumn, 8);

    // Opened, the cursor starts on the current directory.
    const Snapshot& opened = r.screens[r.screens.size() - 2];
    EXPECT_EQ(pathLine(opened), "C:\\ALPHA");
    EXPECT_EQ(opened.attr(4, 17), colour(ui::HighlightedText));
    EXPECT_EQ(opened.cursorColumn, 23);
    // Home moved only the tree's cursor: the current directory is still ALPHA.
    EXPECT_EQ(r.probe, "C:\\ALPHA tree other");
}

// Vertical lines join a node to its previous sibling across the rows of that
// sibling's subdirectories.
TEST(TreeWindow, VerticalLinesBetweenSiblings) {
    Result r = runScenario(disk({{"c/A/B1/", ""}, {"c/A/B2/C/", ""}, {"c/A/B3/", ""}, {"c/D/", ""}},
                                keys(key(k::AltT))));
    const Snapshot& s = r.last();
    // Takes the place of A's cell on rows 5 and 6, because its sibling D comes only on row 7. Each
    // directory without children uses one row: B1, C, B3 and D make four.
    const std::string line = "│" + repeat(" ", 14);
    EXPECT_EQ(s.row(4), gridRow(rootCell + cell("┬", "A", true) + cell("┬", "B1")));
    EXPECT_EQ(s.row(5), gridRow(noCell + line + cell("├", "B2", true) + cell("─", "C")));
    EXPECT_EQ(s.row(6), gridRow(noCell + line + cell("└", "B3")));
    EXPECT_EQ(s.row(7), gridRow(noCell + cell("└", "D")));
}

TEST(TreeFile, ReadWhenPresentAndKeptUntilNew) {
    // The disk and the file disagree on purpose: ONDISK can only come from a scan and FROMFILE
    // only from the file, so the names on the screen tell which source was used.
    std::map<std::string, std::string> files = {{"c/ONDISK/", ""},
                                                {"c/ZL.DIR", treeFile({{1, "FROMFILE"}})}};
    struct Case {
        const char* what;
        std::vector<Key> script;
        std::vector<const char*> present, absent;
    } cases[] = {
        {"shown from the file", keys(key(k::AltT)), {"FROMFILE"}, {"ONDISK"}},
        // Mkdir changes the tree in memory only: showing it again keeps that
        // change, so the file was not read again.
        {"shown again",
         keys(key(k::AltT), "m", "newdir", key(k::Enter), key(k::Esc), key(k::AltT)),
         {"FROMFILE", "NEWDIR"},
         {"ONDISK"}},
        {"New scans",
         keys(key(k::AltT), "m", "newdir", key(k::Enter), "n"),
         {"ONDISK", "NEWDIR"},
         {"FROMFILE"}},
    };
    // NEWDIR is present in the New case as well, because Mkdir made it on the disk, where the scan
    // finds it.
    for (const Case& c : cases) {
        Result r = runScenario(disk(files, c.script));
        for (const char* name : c.present)
            EXPECT_TRUE(r.last().contains(name)) << c.what << ": " << name;
        for (const char* name : c.absent)
            EXPECT_FALSE(r.last().contains(name)) << c.what << ": " << name;
    }
}

TEST(TreeFile, ARejectedFileGivesAScan) {
    // The signature is right but the first record is at level 2 and has no parent, so the reader
    // refuses the whole file.
    std::map<std::string, std::string> files = {{"c/ONDISK/", ""},
                                                {"c/ZL.DIR", treeFile({{2, "ORPHAN"}})}};
    Result r = runScenario(disk(files, keys(key(k::AltT))));
    EXPECT_TRUE(r.last().contains("ONDISK"));
    EXPECT_FALSE(r.last().contains("ORPHAN"));
}

TEST(TreeFile, AnotherFileNamedZlDirIsNeverOverwritten) {
    // The notes lack the signature, so the tree comes from a scan and the write must refuse the
    // file.
    std::map<std::string, std::string> files = {{"c/ALPHA/", ""}, {"c/ZL.DIR", "my own notes"}};
    Result r = runScenario(disk(files, keys(key(k::AltT), "w")));
    EXPECT_EQ(r.file("c/ZL.DIR"), "my own notes");
    EXPECT_TRUE(r.last().contains("Cannot open \\ZL.DIR for writing--tree not written"));
    // The snapshot before the message shows the scanned tree: opening it over a foreign file
    // brings no complaint, only writing does.
    EXPECT_TRUE(r.screens[r.screens.size() - 2].contains("ALPHA"));
    EXPECT_FALSE(r.screens[r.screens.size() - 2].contains("Cannot"));
}

// The failed write leaves no partial file, and the tree counts as changed
// still: leaving it asks.
TEST(TreeFile, AWriteErrorDeletesThePartialFile) {
    // With no drive listed and the prompt on, a changed tree must bring up the question on
    // leaving.
    std::map<std::string, std::string> files = {{"c/ALPHA/", ""},
                                                {"c/ZL.CFG", settingsFile("", true)}};
    // Once w has failed, the first Esc closes the error message, the second leaves the tree and n
    // answers the question, so nothing later can create the file.
    Scenario s = disk(
        files, keys(key(k::AltT), "m", "new", key(k::Enter), "w", key(k::Esc), key(k::Esc), "n"));
    s.setup = [](const std::string&) { dos::injectFault(dos::HostCall::Write, ENOSPC, -1); };
    Result r = runScenario(s);
    EXPECT_TRUE(shown(r, "Error writing \\ZL.DIR: No space left on device"));
    EXPECT_FALSE(r.exists("c/zl.dir"));
    EXPECT_TRUE(shown(r, "Directory structure changed, write tree data to file? (y/N):"));
    EXPECT_EQ(r.probe, "C:\\ files");
}

// ---- Leaving a changed tree ----

TEST(LeavingTheTree, AlwaysWrittenDrivesAndThePrompt) {
    const char* asked = "Directory structure changed, write tree data to file? (y/N):";
    struct Case {
        const char* what;
        const char* treeDrives;
        bool prompt;
        const char* startDirectory;
        std::vector<Key> after;  // keys after Rmdir and Quit
        bool written, question;
    } cases[] = {
        {"C: always written", "C", false, "c", {}, true, false},
        {"D: not listed, no prompt", "C", false, "d", {}, false, false},
        {"D: asked, yes", "", true, "d", keys("y"), true, true},
        {"D: asked, no", "", true, "d", keys("n"), false, true},
        {"C: listed wins over the prompt", "CD", true, "c", {}, true, false},
    };
    for (const Case& c : cases) {
        std::string drive(1, c.startDirectory[0]);
        // Right moves to ALPHA, r removes it and q leaves the tree, so that BETA is the only
        // record left to write. The settings stay on C: even when the tree is that of D:.
        Scenario s = disk({{drive + "/ALPHA/", ""},
                           {drive + "/BETA/", ""},
                           {"c/ZL.CFG", settingsFile(c.treeDrives, c.prompt)}},
                          keys(key(k::AltT), key(k::Right), "r", "q", c.after));
        s.drives = "C=c;D=d";
        s.startDirectory = c.startDirectory;
        Result r = runScenario(s);
        EXPECT_EQ(r.exists(drive + "/zl.dir"), c.written) << c.what;
        if (c.written) {
            EXPECT_EQ(r.file(drive + "/zl.dir"), treeFile({{1, "BETA"}})) << c.what;
        }
        EXPECT_EQ(shown(r, asked), c.question) << c.what;
        // The answer decides only about the data file: the directory itself is gone from the disk
        // in every case.
        EXPECT_FALSE(r.exists(drive + "/ALPHA")) << c.what;
        // Skips the three characters of "C:\" or "D:\", so one check serves both drives.
        EXPECT_EQ(r.probe.substr(3), " files") << c.what;
    }
}

// The tree bar's Options are the setup's tree options.
TEST(LeavingTheTree, TheTreesOptionsAreTheSetups) {
    // Here no settings file is given: p in the Options turns the prompt on, and the question after
    // the removal proves that it took effect at once.
    Result r = runScenario(disk({{"c/ALPHA/", ""}}, keys(key(k::AltT), "o", "p", key(k::Esc),
                                                         key(k::Right), "r", key(k::Esc), "y")));
    EXPECT_TRUE(shown(r, "Prompt to Write when changes"));
    EXPECT_TRUE(shown(r, "Directory structure changed, write tree data to file? (y/N):"));
    // ALPHA was the only subdirectory, so the file holds no records, just the signature, 0x1A and
    // the final zero.
    EXPECT_EQ(r.file("c/zl.dir"), treeFile({}));

    Result listed =
        runScenario(disk({{"c/ALPHA/", ""}}, keys(key(k::AltT), "o", "d", "c", key(k::Enter), "n",
                                                  key(k::Right), "r", key(k::Esc))));
    EXPECT_TRUE(shown(listed, "Enter Drives to always write DIR TREE data to:"));
    // A listed drive is written without asking; the file checked next shows that the write did
    // take place.
    EXPECT_FALSE(shown(listed, "Directory structure changed"));
    EXPECT_EQ(listed.file("c/zl.dir"), treeFile({}));
    EXPECT_EQ(listed.probe, "C:\\ files");
}

// An unchanged tree, scanned or read, is never written on leaving.
TEST(LeavingTheTree, AnUnchangedTreeIsNotWritten) {
    // C: is listed and the prompt is on, so only the tree's being unchanged can keep the file from
    // being written.
    std::map<std::string, std::string> files = {{"c/ALPHA/", ""},
                                                {"c/ZL.CFG", settingsFile("C", true)}};
    // Leaves once with q and once with Esc, as both ways out must spare the disk.
    Result r = runScenario(disk(files, keys(key(k::AltT), "q", key(k::AltT), key(k::Esc))));
    EXPECT_FALSE(r.exists("c/zl.dir"));
    EXPECT_EQ(r.probe, "C:\\ files");
    // The file window lists a directory with a backslash after its name and the tree does not, so
    // this tells the two views apart.
    EXPECT_TRUE(r.last().contains("ALPHA\\"));
    EXPECT_EQ(r.last().cp437(0, 1, 3), "Dir");
}

// ---- Keys ----

TEST(TreeKeys, MovesInTreeOrderAndByLevel) {
    // Pre-order: C:\, ALPHA, BETA, DELTA, GAMMA.
    std::map<std::string, std::string> files = {
        {"c/ALPHA/BETA/", ""}, {"c/ALPHA/DELTA/", ""}, {"c/GAMMA/", ""}};
    // Left and Right step through the pre-order, Up and Down keep to one level, and F3 goes to the
    // parent. A move with nowhere to go stays put: Down from DELTA does not reach GAMMA, which
    // comes next in pre-order but one level up.
    struct Case {
        std::vector<Key> moves;
        const char* path;
    } cases[] = {
        {keys(key(k::Right)), "C:\\ALPHA"},
        {keys(key(k::Right), key(k::Right), key(k::Right), key(k::Right)), "C:\\GAMMA"},
        {keys(key(k::End), key(k::Right)), "C:\\GAMMA"},
        {keys(key(k::Left)), "C:\\"},
        {keys(key(k::Right), key(k::Right), key(k::Left)), "C:\\ALPHA"},
        {keys(key(k::End), key(k::Left)), "C:\\ALPHA\\DELTA"},
        {keys(key(k::Down)), "C:\\"},
        {keys(key(k::Right), key(k::Down)), "C:\\GAMMA"},
        {keys(key(k::Right), key(k::Right), key(k::Down)), "C:\\ALPHA\\DELTA"},
        {keys(key(k::Right), key(k::Right), key(k::Down), key(k::Down)), "C:\\ALPHA\\DELTA"},
        {keys(key(k::End), key(k::Up)), "C:\\ALPHA"},
        {keys(key(k::End), key(k::Up), key(k::Up)), "C:\\ALPHA"},
        {keys(key(k::End), key(k::Left), key(k::F3)), "C:\\ALPHA"},
        {keys(key(k::F3)), "C:\\"},
        {keys(key(k::End), key(k::Home)), "C:\\"},
        {keys(key(k::Right), key(k::PgDn), key(k::PgUp)), "C:\\ALPHA"},
    };
    for (const Case& c : cases) {
        Result r = runScenario(disk(files, keys(key(k::AltT), c.moves)));
        EXPECT_EQ(pathLine(r.last()), c.path) << c.path;
        // A move that cannot go further is silent; beeps are for keys that mean nothing in the
        // tree.
        EXPECT_EQ(countBeeps(r), 0) << c.path;
    }
}

// The old cursor is drawn back in its own colour, the new one highlighted.
TEST(TreeKeys, TheHighlightFollowsTheCursor) {
    // Two moves are needed: Right highlights ALPHA, and Down to GAMMA must then give ALPHA its
    // plain colour back.
    Result r = runScenario(disk(alphaBetaGamma, keys(key(k::AltT), key(k::Right), key(k::Down))));
    const Snapshot& s = r.last();
    EXPECT_EQ(s.attr(4, 2), colour(ui::TaggedFileNameText));  // the current directory
    EXPECT_EQ(s.attr(4, 17), colour(ui::NormalText));
    EXPECT_EQ(s.attr(5, 17), colour(ui::HighlightedText));
    EXPECT_EQ(s.cursorRow, 5);
    EXPECT_EQ(s.cursorColumn, 23);
}

// Rows count on past 255; End scrolls the last node onto screen row 23.
TEST(TreeKeys, EndAndHomeScrollALongTree) {
    std::map<std::string, std::string> files;
    char name[16];
    for (int i = 1; i <= 300; ++i) {
        // Three digits with leading zeros make the name order the same as the number order.
        std::snprintf(name, sizeof name, "c/D%03d/", i);
        files[name] = "";
    }
    Result r = runScenario(disk(files, keys(key(k::AltT), key(k::End))));
    const Snapshot& end = r.last();
    EXPECT_EQ(end.row(23), gridRow(noCell + cell("└", "D300")));
    // With D300 on row 23, the first of the 20 rows holds 300 - 19 = 281.
    EXPECT_EQ(end.row(4), gridRow(noCell + cell("├", "D281")));
    EXPECT_EQ(pathLine(end), "C:\\D300");
    EXPECT_EQ(end.cursorRow, 23);

    Result home = runScenario(disk(files, keys(key(k::AltT), key(k::End), key(k::Home))));
    EXPECT_EQ(home.last().row(4), gridRow(rootCell + cell("┬", "D001")));
    // D001 shares row 4 with the root, so the 20th row holds D020.
    EXPECT_EQ(home.last().row(23), gridRow(noCell + cell("├", "D020")));
}

// Levels scroll by five: the sixth level is the first one shown.
TEST(TreeKeys, DeepLevelsScrollSideways) {
    Result r = runScenario(disk({{"c/L1/L2/L3/L4/L5/L6/", ""}}, keys(key(k::AltT), key(k::End))));
    const Snapshot& s = r.last();
    EXPECT_EQ(pathLine(s), "C:\\L1\\L2\\L3\\L4\\L5\\L6");
    // Only five cells of 15 columns fit the 78, so with the cursor on L6 the root and L1 are out
    // of sight. The path line still gives the whole path.
    EXPECT_EQ(s.row(4), gridRow(cell("─", "L2", true) + cell("─", "L3", true) +
                                cell("─", "L4", true) + cell("─", "L5", true) + cell("─", "L6")));
    // L6 is in the fifth cell: four cells to its left and the usual 8 columns.
    EXPECT_EQ(s.cursorColumn, 4 * 15 + 8);
}

TEST(TreeKeys, KeysWithoutATreeMeaningBeep) {
    Result r = runScenario(disk(alphaBetaGamma, keys(key(k::AltT), "=", "+", key(k::F2), key(k::F5),
                                                     key(k::F7), key(k::AltF1), "z")));
    // One beep for each of the seven keys after Alt-T, and the probe shows that none of them left
    // the tree.
    EXPECT_EQ(countBeeps(r), 7);
    EXPECT_EQ(r.probe, "C:\\ tree other");
}

// ---- Login ----

TEST(TreeLogin, EnterF4AndLoginReturnToTheFilesOfTheChosenDirectory) {
    std::map<std::string, std::string> files = {{"c/ALPHA/BETA/INSIDE.TXT", "x"}, {"c/GAMMA/", ""}};
    for (Key login : {key(k::Enter), key(k::F4), text("l")[0]}) {
        Result r =
            runScenario(disk(files, keys(key(k::AltT), key(k::Right), key(k::Right), login)));
        EXPECT_EQ(r.probe, "C:\\ALPHA\\BETA files");
        const Snapshot& s = r.last();
        EXPECT_EQ(s.cp437(2, 14, 13), "C:\\ALPHA\\BETA");
        EXPECT_TRUE(s.contains("INSIDE.TXT"));
        EXPECT_EQ(s.cp437(0, 1, 3), "Dir");
        // GAMMA was visible in the tree but is not in BETA, so its absence shows that the grid has
        // been cleared away.
        EXPECT_FALSE(s.contains("GAMMA"));
    }
}

// The tree stays after a failed Login; the next showing scans the drive.
TEST(TreeLogin, AFailedLoginKeepsTheTreeAndRescansNextTime) {
    // The file names a directory that the disk does not have, which makes the Login fail.
    std::map<std::string, std::string> files = {{"c/ONDISK/", ""},
                                                {"c/ZL.DIR", treeFile({{1, "GONE"}})}};
    // The Esc closes the error message only; the tree is still open when the script ends.
    Result failed =
        runScenario(disk(files, keys(key(k::AltT), key(k::Right), key(k::Enter), key(k::Esc))));
    EXPECT_TRUE(shown(failed, "Can't login to C:\\GONE: No such file or directory"));
    EXPECT_EQ(failed.probe, "C:\\ tree other");
    EXPECT_EQ(pathLine(failed.last()), "C:\\GONE");

    // The second Esc leaves the tree. ZL.DIR is still there with GONE in it, but the failed Login
    // has marked it as out of date, so the next Alt-T passes it over.
    Result again = runScenario(disk(files, keys(key(k::AltT), key(k::Right), key(k::Enter),
                                                key(k::Esc), key(k::Esc), key(k::AltT))));
    EXPECT_TRUE(again.last().contains("ONDISK"));
    EXPECT_FALSE(again.last().contains("GONE"));
}

// ---- Mkdir ----

TEST(TreeMkdir, CutTo83AndPlacedInOrder) {
    std::map<std::string, std::string> files = {{"c/AAA/", ""}, {"c/ZZZ/", ""}};
    Result r = runScenario(disk(files, keys(key(k::AltT), "m", "archive12.ab", key(k::Enter))));
    // The name before the dot is cut to eight characters: archive12.ab becomes archive1.ab. The
    // disk keeps the typed lower case while the tree shows capitals.
    EXPECT_TRUE(r.exists("c/archive1.ab"));
    const Snapshot& s = r.last();
    EXPECT_EQ(s.row(4), gridRow(rootCell + cell("┬", "AAA")));
    EXPECT_EQ(s.row(5), gridRow(noCell + cell("├", "ARCHIVE1.AB")));
    EXPECT_EQ(s.row(6), gridRow(noCell + cell("└", "ZZZ")));
    // The cursor stays on the parent and does not move to the new directory.
    EXPECT_EQ(pathLine(s), "C:\\");
    EXPECT_TRUE(shown(r, "Enter the new subdirectory name:"));
    // Mkdir alone does not write the data file; that is left to Write or to leaving the tree.
    EXPECT_FALSE(r.exists("c/zl.dir"));
}

TEST(TreeMkdir, TheFirstSubdirectoryGivesItsParentAFill) {
    Result r = runScenario(
        disk({{"c/ALPHA/", ""}}, keys(key(k::AltT), key(k::Right), "m", "sub", key(k::Enter))));
    // The current directory is still the root, so the new name is taken below the tree's cursor.
    EXPECT_TRUE(r.exists("c/ALPHA/sub"));
    EXPECT_EQ(r.last().row(4), gridRow(rootCell + cell("─", "ALPHA", true) + cell("─", "SUB")));
    EXPECT_EQ(pathLine(r.last()), "C:\\ALPHA");
}

TEST(TreeMkdir, RefusedNamesChangeNothing) {
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"aaa", "Unable to make dir: File exists"},
        {"aaa\\x", "Unable to make dir: Invalid argument"},
    };
    for (const Case& c : cases) {
        // The last key closes the message, so the final snapshot is the bare tree and any node
        // added by mistake would show.
        Result r = runScenario(
            disk({{"c/AAA/", ""}}, keys(key(k::AltT), "m", c.typed, key(k::Enter), key(k::Esc))));
        EXPECT_TRUE(shown(r, c.message)) << c.typed;
        EXPECT_EQ(r.last().row(4), gridRow(rootCell + cell("─", "AAA"))) << c.typed;
        EXPECT_EQ(r.last().row(5), emptyGridRow) << c.typed;
        // AAA exists, so the path could have been made: it is refused because a backslash is not
        // allowed in the name.
        EXPECT_FALSE(r.exists("c/AAA/x")) << c.typed;
        EXPECT_EQ(r.probe, "C:\\ tree other") << c.typed;
    }
    // Esc or an empty answer: no question of it.
    for (Key leave : {key(k::Esc), key(k::Enter)}) {
        Result r = runScenario(disk({{"c/AAA/", ""}}, keys(key(k::AltT), "m", leave)));
        EXPECT_EQ(r.last().row(5), emptyGridRow);
        EXPECT_EQ(countTones(r, Tone{200, 6}), 0);
    }
}

// ---- Rmdir ----

TEST(TreeRmdir, TheCursorGoesToASiblingElseTheParent) {
    // The next sibling comes before the previous one: with A, B and C, removing B leads to C. The
    // previous one is taken only when there is no next, and the parent when no sibling is left.
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::vector<Key> toRemove;
        const char* removed;
        const char* cursor;
        // The row of the remaining nodes must be redrawn too: ALPHA loses its fill with its last
        // child, and A turns from ┬ to ─ when it becomes an only child.
        std::string row4;
    } cases[] = {
        {"the last subdirectory",
         {{"c/ALPHA/BETA/", ""}},
         keys(key(k::End)),
         "c/ALPHA/BETA",
         "C:\\ALPHA",
         gridRow(rootCell + cell("─", "ALPHA"))},
        {"one with a next sibling",
         {{"c/A/", ""}, {"c/B/", ""}, {"c/C/", ""}},
         keys(key(k::Right), key(k::Right)),
         "c/B",
         "C:\\C",
         gridRow(rootCell + cell("┬", "A"))},
        {"the last of siblings",
         {{"c/A/", ""}, {"c/B/", ""}},
         keys(key(k::End)),
         "c/B",
         "C:\\A",
         gridRow(rootCell + cell("─", "A"))},
    };
    for (const Case& c : cases) {
        Result r = runScenario(disk(c.files, keys(key(k::AltT), c.toRemove, "r")));
        EXPECT_FALSE(r.exists(c.removed)) << c.what;
        EXPECT_EQ(pathLine(r.last()), c.cursor) << c.what;
        EXPECT_EQ(r.last().row(4), c.row4) << c.what;
        EXPECT_FALSE(r.exists("c/zl.dir")) << c.what;
    }
}

// In the root case the root is also the current directory, so its message shows that the root is
// checked first. In the current case the tree opens with the cursor on ALPHA and needs no moves.
TEST(TreeRmdir, RefusedForTheRootTheCurrentAndAFullDirectory) {
    struct Case {
        const char* what;
        const char* startDirectory;
        std::vector<Key> toRemove;
        const char* message;
    } cases[] = {
        {"root", "c", {}, "You can't delete the root directory!"},
        {"current", "c/ALPHA", {}, "You can't delete the current directory!"},
        {"not empty", "c", keys(key(k::Right), key(k::Right)),
         "Unable to remove dir: Directory not empty"},
    };
    for (const Case& c : cases) {
        Scenario s = disk({{"c/ALPHA/", ""}, {"c/GAMMA/FILE.TXT", "x"}},
                          keys(key(k::AltT), c.toRemove, "r", key(k::Esc)));
        s.startDirectory = c.startDirectory;
        Result r = runScenario(s);
        EXPECT_TRUE(shown(r, c.message)) << c.what;
        EXPECT_TRUE(r.exists("c/ALPHA")) << c.what;
        EXPECT_TRUE(r.exists("c/GAMMA")) << c.what;
        EXPECT_TRUE(r.last().contains("ALPHA")) << c.what;
        EXPECT_TRUE(r.last().contains("GAMMA")) << c.what;
        // The paths differ between the cases, so only the part from the first blank on is
        // compared.
        EXPECT_EQ(r.probe.substr(r.probe.find(' ')), " tree other") << c.what;
    }
}

// ---- The file windows follow ----

TEST(TreeWindow, TheFileWindowsShowWhatMkdirAndRmdirDid) {
    std::map<std::string, std::string> files = {{"c/ALPHA/", ""}, {"c/FILE.TXT", "x"}};
    Result made = runScenario(disk(files, keys(key(k::AltT), "m", "newdir", key(k::Enter))));
    // While the tree is open it keeps the screen.
    EXPECT_EQ(made.last().row(7), emptyGridRow);
    EXPECT_FALSE(made.last().contains("FILE.TXT"));

    // F7 is pressed while the files are still shown and gives a second window on the same
    // directory, so that both have to be brought up to date.
    Result left = runScenario(
        disk(files, keys(key(k::F7), key(k::AltT), "m", "newdir", key(k::Enter), key(k::Esc))));
    EXPECT_EQ(left.probe, "C:\\ files");
    std::string screen = left.last().text();
    std::size_t first = screen.find("NEWDIR\\");
    ASSERT_NE(first, std::string::npos);
    // Searching from one past the first hit keeps it from being found again; a second one must
    // come from the other window.
    EXPECT_NE(screen.find("NEWDIR\\", first + 1), std::string::npos) << "in both windows";

    Result removed = runScenario(disk(files, keys(key(k::AltT), key(k::Right), "r", key(k::Esc))));
    EXPECT_FALSE(removed.last().contains("ALPHA"));
    EXPECT_TRUE(removed.last().contains("FILE.TXT"));
}

// ---- Symbolic links ----

TEST(TreeScan, EachDirectoryIsScannedOnce) {
    // A link is listed like any directory, but one whose target belongs elsewhere in the tree gets
    // no children. Without this rule a link to an ancestor would nest without end.
    struct Case {
        const char* what;
        std::map<std::string, std::string> links;  // link -> target, below the drive
        std::string records;
    } cases[] = {
        {"a link to an ancestor",
         {{"c/ALPHA/UP", ".."}},
         treeFile({{1, "ALPHA"}, {2, "BETA"}, {2, "UP"}})},
        {"a link to itself",
         {{"c/ALPHA/SELF", "."}},
         treeFile({{1, "ALPHA"}, {2, "BETA"}, {2, "SELF"}})},
        // The directory keeps its subdirectories even when the link comes
        // first in the tree.
        {"a link to a directory in the tree",
         {{"c/AAA", "ALPHA"}},
         treeFile({{1, "AAA"}, {1, "ALPHA"}, {2, "BETA"}})},
        {"a link out of the drive",
         {{"c/OUT", "../outside"}},
         treeFile({{1, "ALPHA"}, {2, "BETA"}, {1, "OUT"}, {2, "INNER"}})},
    };
    for (const Case& c : cases) {
        // The directory outside lies next to c and so is not part of drive C:; only the link OUT
        // leads to it. That is why INNER is listed below OUT, the one place where it is met.
        Scenario s = disk({{"c/ALPHA/BETA/", ""}, {"outside/INNER/", ""}}, keys(key(k::AltT), "w"));
        std::map<std::string, std::string> links = c.links;
        s.setup = [links](const std::string& root) {
            // A relative target counts from the directory that holds the link: ".." in ALPHA is
            // the root of the drive, and "." is ALPHA itself.
            for (const auto& [link, target] : links)
                if (symlink(target.c_str(), (root + "/" + link).c_str()) != 0) std::_Exit(124);
        };
        Result r = runScenario(s);
        EXPECT_EQ(r.file("c/zl.dir"), c.records) << c.what;
    }
}

}  // namespace
