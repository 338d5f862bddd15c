// "Point and Go Setup" and "User Defined Keys": the layout of the two boxes,
// the order their fields are edited in, what each answer does to the entry,
// and the entries reaching ZL.CFG and the next start.
#include "setup/table_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/settings.h"
#include "harness/scenario.h"
#include "tests/setup/setup_fixture.h"

namespace {

using namespace setuptest;

config::PointAndGoEntry pointAndGo(const char* extensions, const char* command, int pause,
                                   int read) {
    // Starting from a zeroed entry leaves zeros behind both strings. The tests compare whole
    // records byte by byte, so leftovers there would count as differences. Both texts must fit
    // their fields, since strcpy does not check.
    config::PointAndGoEntry e{};
    std::strcpy(e.extensions, extensions);
    std::strcpy(e.command, command);
    e.defined = 1;
    e.pause = static_cast<std::uint8_t>(pause);
    e.read = static_cast<std::uint8_t>(read);
    return e;
}

config::UserKeyEntry userKey(const char* command, int pause, int read) {
    // Built the same way, from zeros, but without extensions: a user key is chosen by its position
    // in the table.
    config::UserKeyEntry e{};
    std::strcpy(e.command, command);
    e.defined = 1;
    e.pause = static_cast<std::uint8_t>(pause);
    e.read = static_cast<std::uint8_t>(read);
    return e;
}

// Entries 1, 4 (free, with stale bytes) and 10 of both tables.
Settings tablesRecord() {
    Settings s = startRecord();
    s.pointAndGo[0] = pointAndGo("TXT DOC", "EDIT $f", 1, 0);
    s.pointAndGo[3] = pointAndGo("OLD", "STALE", 1, 1);
    // The slot keeps its texts and flags but is marked free. The box must show it blank and must
    // not offer the old contents for editing.
    s.pointAndGo[3].defined = 0;
    s.pointAndGo[9] = pointAndGo("C H CPP", "CC -c $c", 0, 1);
    s.userKeys[0] = userKey("ZIP -m ARCHIVE.ZIP $t", 0, 1);
    s.userKeys[3] = userKey("STALE", 1, 1);
    s.userKeys[3].defined = 0;
    s.userKeys[9] = userKey("DIR", 1, 0);
    return s;
}

// Lays text over a line without changing its length, as long as the text ends inside the line. The
// line is taken by value, so calls can be nested to fill one column after another: at(pg, 1, "
// 4") is a 69-column row with just its number.
std::string at(std::string line, int column, const std::string& text) {
    line.replace(static_cast<std::size_t>(column), text.size(), text);
    return line;
}

struct Layout {
    const char* what;
    zltest::Key key;
    // Both measure the inside of the box. The frame adds one column on each side, so it starts at
    // column - 1 and is width + 2 wide.
    int column, width;
    std::string title, header;
    std::vector<std::string> rows;  // entries 1, 4 and 10
};

TEST(TableDialogs, BothBoxesAreLaidOutColumnByColumn) {
    std::string pg(69, ' '), uk(62, ' ');
    // clang-format off
    const Layout layouts[] = {
        {"point-and-go", key(k::AltP), 6, 69, "Set Point-and-Go Parameters",
         " NUM EXT(s)       COMMAND PROTOTYPE                       PAUSE READ ",
         {at(at(at(at(at(pg, 1, "  1"), 5, "TXT DOC"), 18, "EDIT $f"), 60, "Y"), 66, "N"),
          at(pg, 1, "  4"),
          at(at(at(at(at(pg, 1, " 10"), 5, "C H CPP"), 18, "CC -c $c"), 60, "N"), 66, "Y")}},
        {"user-defined keys", key(k::AltU), 10, 62, "Set User-Defined-Keys",
         " NUM  KEY  COMMAND PROTOTYPE                       PAUSE READ ",
         {at(at(at(at(at(uk, 1, " 1"), 5, "A-F1"), 11, "ZIP -m ARCHIVE.ZIP $t"), 53, "N"), 59, "Y"),
          at(at(uk, 1, " 4"), 5, "A-F4"),
          at(at(at(at(at(uk, 1, "10"), 5, "A-F10"), 11, "DIR"), 53, "Y"), 59, "N")}},
    };
    // clang-format on
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        auto r = zltest::runScenario(scenarioWith(tablesRecord(), keys(l.key)));
        const zltest::Snapshot& s = r.last();
        // The first row inside the frame, which holds the headings. After a blank row, entry n
        // stands on row top + 1 + n: entry 1 on 10, entry 4 on 13, entry 10 on 19.
        const int top = 8;
        // The title is set into the top line and the rest is filled up to the corner. For
        // point-and-go the start takes 31 characters, so 69 + 2 - 1 - 31 = 39 line characters
        // follow and the corner makes 71. The subtraction is unsigned, so a title must be shorter
        // than the box.
        std::string frame = "\xC9\xCD " + l.title + " ";
        frame += std::string(static_cast<std::size_t>(l.width + 2 - 1 - frame.size()), '\xCD');
        frame += '\xBB';
        EXPECT_EQ(s.cp437(top - 1, l.column - 1, l.width + 2), frame);
        EXPECT_EQ(s.cp437(top, l.column, l.width), l.header);
        EXPECT_EQ(s.attr(top, l.column + 1), config::defaultColorColors[4]) << "HEADING TEXT";
        EXPECT_EQ(s.cp437(top + 1, l.column, l.width), std::string(l.width, ' '));
        EXPECT_EQ(s.cp437(top + 2, l.column, l.width), l.rows[0]);
        EXPECT_EQ(s.cp437(top + 5, l.column, l.width), l.rows[1]) << "a free slot shows blank";
        EXPECT_EQ(s.cp437(top + 11, l.column, l.width), l.rows[2]);
        EXPECT_EQ(s.attr(top + 2, l.column + 2), config::defaultColorColors[2]) << "WINDOW TEXT";
        // The prompt is 23 characters long and starts at offset 16. One blank follows, which puts
        // the number field and the cursor at offset 40.
        EXPECT_EQ(s.cp437(top + 13, l.column + 16, 23), "Enter number to update:");
        EXPECT_EQ(s.attr(top + 13, l.column + 40), config::defaultColorColors[3])
            << "the number field in HIGHLIGHTED WINDOW TEXT";
        EXPECT_EQ(s.cursorRow, top + 13);
        EXPECT_EQ(s.cursorColumn, l.column + 40);
        EXPECT_EQ(s.cp437(top + 14, l.column - 1, 1), "\xC8");
    }
}

struct Edit {
    const char* what;
    std::vector<zltest::Key> keys;
    // Tells whether the write question appears, not whether anything changed. Going through an
    // entry and keeping its flags still asks; Esc in the extensions does not.
    bool asks;
    // The tables as written, from tablesRecord().
    void (*expect)(Settings& s);
};

std::vector<zltest::Key> erase(int n) {
    std::vector<zltest::Key> out(static_cast<std::size_t>(n), key(k::Backspace));
    return out;
}

TEST(TableDialogs, EachAnswerDoesWhatItsFieldSays) {
    // The scripts follow the order of the fields: number, extensions (point-and-go only), command,
    // PAUSE, READ, and then the number again, where Esc closes the box and leads to the question.
    // Fields open with their present text, so " ASM" typed after "C H CPP" gives "C H CPP ASM".
    // Emptying the first field after the number frees the entry and skips the rest, so the next
    // key already goes to the number.
    const auto altP = key(k::AltP), altU = key(k::AltU), esc = key(k::Esc);
    // clang-format off
    const Edit edits[] = {
        {"a new entry, every field in turn",
         keys(altP, "2\r", "BAT\r", "RUN $f\r", "y\r", "\r", esc, "y"), true,
         [](Settings& s) { s.pointAndGo[1] = pointAndGo("BAT", "RUN $f", 1, 0); }},
        {"a free slot's stale bytes are not offered",
         keys(altP, "4\r", "LOG\r", "\r", "\r", "\r", esc, "y"), true,
         [](Settings& s) { s.pointAndGo[3] = pointAndGo("LOG", "", 0, 0); }},
        {"Esc in the extensions leaves the entry and asks nothing",
         keys(altP, "1\r", "XYZ", esc, esc), false, [](Settings&) {}},
        {"an empty extensions field frees the entry",
         keys(altP, "1\r", erase(7), "\r", esc, "y"), true,
         [](Settings& s) { s.pointAndGo[0] = config::PointAndGoEntry{}; }},
        {"Esc in the command keeps it; Y sets a flag, another letter clears it",
         keys(altP, "10\r", " ASM\r", "X", esc, "y\r", "q\r", esc, "y"), true,
         [](Settings& s) { s.pointAndGo[9] = pointAndGo("C H CPP ASM", "CC -c $c", 1, 0); }},
        {"a blank or an Esc in a flag keeps it",
         keys(altP, "1\r", "\r", "\r", " \r", esc, esc, "y"), true, [](Settings&) {}},
        {"11, 0 and a word are ignored and the number asked again",
         keys(altP, "11\r", "0\r", "x\r", "3\r", "COM\r", "\r", "\r", "\r", esc, "y"), true,
         [](Settings& s) { s.pointAndGo[2] = pointAndGo("COM", "", 0, 0); }},
        {"a key: command, PAUSE, READ",
         keys(altU, "5\r", "TYPE $c\r", "y\r", "Y\r", esc, "y"), true,
         [](Settings& s) { s.userKeys[4] = userKey("TYPE $c", 1, 1); }},
        {"an empty command frees the key",
         keys(altU, "1\r", erase(21), "\r", esc, "y"), true,
         [](Settings& s) { s.userKeys[0] = config::UserKeyEntry{}; }},
        {"N to the question writes nothing",
         keys(altU, "2\r", "VER\r", "\r", "\r", esc, "n"), true, [](Settings&) {}},
    };
    // clang-format on
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        auto r = zltest::runScenario(scenarioWith(tablesRecord(), e.keys));
        EXPECT_EQ(screensWith(r, writeQuestion), e.asks ? 1 : 0);
        Settings expected = tablesRecord();
        e.expect(expected);
        // Both tables and all other settings are compared at once, so an edit that spills into
        // another entry fails here. Without a write the file must still equal the record the run
        // started with.
        EXPECT_EQ(imageOf(writtenRecord(r)), imageOf(expected));
        EXPECT_FALSE(r.last().contains("Set Point-and-Go")) << "the box is closed";
        EXPECT_FALSE(r.last().contains("Set User-Defined-Keys"));
    }
}

TEST(TableDialogs, AClearedEntryShowsABlankRowAndTheBoxLeavesTheScreenAsItWas) {
    auto r = zltest::runScenario(
        scenarioWith(tablesRecord(), keys(key(k::AltP), "1\r", erase(7), "\r", key(k::Esc), "n")));
    // The screens: the file window, the box, the number read, the extensions
    // edited (7 Backspaces and the text), the number read again, the question.
    const zltest::Snapshot& again = r.screens[r.screens.size() - 3];
    // Entry 1 stands on screen row 10. Its number stays, four columns in all, and the other 65 of
    // the 69 are blank.
    EXPECT_EQ(again.cp437(10, 6, 69), "   1" + std::string(65, ' '));
    EXPECT_EQ(again.attr(10, 7), config::defaultColorColors[2]) << "drawn plain again";
    // The wait before the first Backspace: the file window, the box and the typed "1" come before
    // it as screens 0 to 2.
    const zltest::Snapshot& editing = r.screens[3];
    EXPECT_EQ(editing.attr(10, 7), config::defaultColorColors[3]) << "highlighted while edited";
    EXPECT_EQ(editing.cursorRow, 10);
    // The box starts at column 6, the extensions 5 columns further in, and "TXT DOC" is 7
    // characters long.
    EXPECT_EQ(editing.cursorColumn, 6 + 5 + 7) << "after the extensions";
    const zltest::Snapshot& before = r.screens[0];
    EXPECT_EQ(r.last().characters, before.characters);
    EXPECT_EQ(r.last().attributes, before.attributes);
}

TEST(TableDialogs, EntriesSetInTheDialogsAreWrittenAndLoadedAtTheNextStart) {
    const auto esc = key(k::Esc);
    auto first = zltest::runScenario(scenarioWith(
        startRecord(), keys(key(k::AltP), "3\r", "txt\r", "TYPE $c\r", "y\r", "y\r", esc, "y",
                            key(k::AltU), "7\r", "ECHO $d\r", "\r", "y\r", esc, "y")));
    Settings expected = startRecord();
    // The extension is expected in lower case, just as it was typed.
    expected.pointAndGo[2] = pointAndGo("txt", "TYPE $c", 1, 1);
    expected.userKeys[6] = userKey("ECHO $d", 0, 1);
    std::string written = first.file("c/ZL.CFG");
    ASSERT_EQ(written, imageOf(expected));

    zltest::Scenario restart;
    restart.files["c/ZL.CFG"] = written;
    restart.keys = keys(key(k::AltU));
    restart.probe = [] {
        // Copies the raw bytes of both entries with an explicit length, because the zeros inside
        // them would end an ordinary C string.
        return std::string(reinterpret_cast<const char*>(&config::settings.pointAndGo[2]),
                           sizeof(config::PointAndGoEntry)) +
               std::string(reinterpret_cast<const char*>(&config::settings.userKeys[6]),
                           sizeof(config::UserKeyEntry));
    };
    auto second = zltest::runScenario(restart);
    // Entry 3 has index 2 and starts 2 * 56 = 112 bytes into its table; key 7 has index 6 and
    // starts 6 * 44 = 264 bytes in. A change of either entry size has to be followed here.
    EXPECT_EQ(second.probe, written.substr(offsetof(Settings, pointAndGo) + 2 * 56, 56) +
                                written.substr(offsetof(Settings, userKeys) + 6 * 44, 44));
    // Key 7 stands on row 8 + 1 + 7 = 16. The key name and the command together fill 13 columns
    // from offset 5.
    EXPECT_EQ(second.last().cp437(16, 10 + 5, 13), "A-F7  ECHO $d");
}

// What the dialogs set runs after a restart: point-and-go through Xecute
// File on a file of the extension, the user key on its Alt key.
TEST(TableDialogs, EntriesSetInTheDialogsRunAfterARestart) {
    const auto esc = key(k::Esc);
    auto first = zltest::runScenario(scenarioWith(
        startRecord(), keys(key(k::AltP), "3\r", "txt\r", "cp $c pg.out\r", "n\r", "n\r", esc, "y",
                            key(k::AltU), "7\r", "echo $d > key.out\r", "n\r", "n\r", esc, "y")));
    std::string written = first.file("c/ZL.CFG");
    ASSERT_EQ(written.size(), sizeof(Settings));

    zltest::Scenario restart;
    restart.files["c/ZL.CFG"] = written;
    restart.files["c/NOTE.TXT"] = "hello";
    // The commands set above are run by the interpreter that COMSPEC names. The host's shell
    // provides the cp and echo they use.
    restart.env["COMSPEC"] = "/bin/sh";
    // Alt-X acts on the file under the cursor, which has to be NOTE.TXT. The codes of the Alt
    // function keys follow one another, so Alt-F1 + 6 is Alt-F7.
    restart.keys = keys(key(k::AltX), key(static_cast<runtime::KeyCode>(k::AltF1 + 6)));
    auto second = zltest::runScenario(restart);
    // The extension was entered as "txt", so finding it for NOTE.TXT does not depend on case. The
    // copy proves that $c became the file's name.
    EXPECT_EQ(second.file("c/pg.out"), "hello") << "point-and-go ran on NOTE.TXT";
    EXPECT_EQ(second.file("c/key.out"), "C\n") << "Alt-F7 ran";
}

}  // namespace
