// The viewer's screen on the scripted PC: opening, the mode a file opens in,
// Ascii lines (line ends, tabs, Ctrl-Z, 7 bits, the horizontal scroll), hex
// lines, and moving by lines, pages, to the top and the end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/viewer/viewer_scenario.h"

namespace {

using namespace viewtest;

const std::string viewerBarRow =
    " Down  Up  Next  Prev  Rght  Left  TOF  EOF  Set  Go  Find  Options  Quit";

TEST(ViewerOpen, ShowsTheTitleTheLinesAndTheStatus) {
    // Row 0 holds the bar, row 1 the title, rows 2 to 23 the 22 lines of the page, and row 24 the
    // status.
    Result r = runScenario(viewing("NOTES.TXT", "one\r\ntwo\r\n\r\nfour\n", {}));
    const Snapshot& s = r.last();
    EXPECT_EQ(rowText(s, 0), viewerBarRow);
    // The title fills the row: two frame characters, eleven for the name with its spaces, one more
    // frame character and 66 of the double line make 80.
    std::string title = "\xCD\xB5 NOTES.TXT \xC6" + std::string(66, '\xCD');
    EXPECT_EQ(s.cp437(1, 0, 80), title);
    EXPECT_EQ(pageText(s), (std::vector<std::string>{"one", "two", "", "four"}));
    // The page is searched cell by cell for a carriage return, since the line ends here are CR LF
    // and only the text before them belongs on the screen.
    for (int row = 2; row <= 23; ++row)
        for (int column = 0; column < 80; ++column)
            ASSERT_NE(s.characters[row][column], '\r') << "row " << row;
    EXPECT_EQ(s.cp437(24, 52, 25), "COL: 1  8bit  Ascii      ");
    EXPECT_EQ(s.cp437(24, 3, 6), "Ready!");
    EXPECT_EQ(s.attr(2, 0), normalAttribute);
    // Four lines are counted: the empty third one is a line, while the final line feed does not
    // begin a fifth.
    EXPECT_EQ(r.probe, "active=1 top=0 found=-1 match=-1 lines=4");
}

TEST(ViewerOpen, TheFirstHundredBytesChooseTheMode) {
    // The contents are std::string so that a zero byte can be part of them; "a\0b" needs its
    // length of 3 spelled out, or it would end after the "a". The last two cases sit on either
    // side of the limit: index 99 is still examined, index 100 is not.
    struct Case {
        const char* what;
        std::string content;
        const char* mode;
    } cases[] = {
        {"text", "plain text\r\n", "Ascii"},
        {"tab, form feed, CR, LF, Ctrl-Z", "a\tb\fc\rd\ne\x1a", "Ascii"},
        {"high bytes", "caf\xE9 \x80\xFF", "Ascii"},
        {"byte 0", std::string("a\0b", 3), "Hex"},
        {"Esc", "\x1b[0m", "Hex"},
        {"byte 1 as the 100th", std::string(99, 'x') + "\x01", "Hex"},
        {"byte 0 as the 101st", std::string(100, 'x') + std::string(1, '\0'), "Ascii"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result r = runScenario(viewing("FILE.DAT", c.content, {}));
        EXPECT_EQ(r.last().cp437(24, 52, 25),
                  std::string("COL: 1  8bit  ") + c.mode + std::string(11 - strlen(c.mode), ' '));
        // Both sides are truth values, so the check works both ways: a hex case must show the
        // offset 000000 at the left of the first line, and a text case must not.
        EXPECT_EQ(r.last().cp437(2, 0, 6) == "000000", std::string(c.mode) == "Hex");
    }
}

TEST(ViewerOpen, AnEmptyOrVanishedFileIsReportedAndTheWindowStays) {
    struct Case {
        const char* what;
        std::string content;
        bool vanishes;
        const char* message;
    } cases[] = {
        {"empty", "", false, "This file is empty!"},
        {"gone", "text", true, "Can't open GONE.TXT: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario s = viewing("GONE.TXT", c.content, {key(k::Esc), key(k::Down)});
        if (c.vanishes)
            s.betweenKeys = [](const std::string& root, int wait) {
                if (wait == windowScreen) std::remove((root + "/c/GONE.TXT").c_str());
            };
        Result r = runScenario(s);
        // This is an ASSERT because the lines below index screens 2 and 3, which would be out of
        // range after a run that ended early.
        ASSERT_GE(r.screens.size(), 4u);
        EXPECT_TRUE(r.screens[2].contains(c.message));
        // One key after the message the screen has to be the file window again, cell for cell,
        // with the viewer inactive.
        EXPECT_TRUE(sameScreen(r.screens[3], r.screens[windowScreen]));
        EXPECT_EQ(r.probe.substr(0, 8), "active=0");
    }
}

TEST(ViewerAscii, ACtrlZEndsTheTextAndHexShowsWhatFollows) {
    std::string content = "abc\r\ndef\x1aghi\r\njkl\r\n";
    Result r = runScenario(viewing("Z.TXT", content, keys(key(k::End), "oh")));
    EXPECT_EQ(pageText(r.screens[openedScreen]), (std::vector<std::string>{"abc", "def"}));
    // End is taken from the text's end at offset 8, not from the file's size, so the page does not
    // move.
    EXPECT_EQ(pageText(r.screens[3]), (std::vector<std::string>{"abc", "def"}))
        << "the end of the file is the Ctrl-Z";
    const Snapshot& hex = r.last();
    // Hex mode goes through the Ctrl-Z: it stands at offset 8 as 1A, and the bytes after it
    // follow. Control bytes appear as dots in the character column.
    EXPECT_EQ(rowText(hex, 2),
              "000000  61 62 63 0D  0A 64 65 66  1A 67 68 69  0D 0A 6A 6B   \xBA"
              "abc..def.ghi..jk\xBA");
    // The file has 19 bytes, so the second line holds the last three: "l", CR and LF at offsets 16
    // to 18.
    EXPECT_EQ(rowText(hex, 3).substr(0, 16), "000010  6C 0D 0A");
    EXPECT_EQ(hex.cp437(24, 52, 25), "COL: 1  8bit  Hex        ");
}

TEST(ViewerAscii, TabsAdvanceToEightsAndTheColumnScrolls) {
    std::string content =
        "abcde\tX\r\n0123456789\r\n\tT\r\n" + std::string(200, 'w') + "\r\nnext\r\n";
    Result r = runScenario(viewing("TABS.TXT", content,
                                   keys(key(k::Right), key(k::Right), key(k::Right), key(k::Left),
                                        key(k::Left), key(k::Left), key(k::Left))));
    // The tab after "abcde" goes from column 5 to column 8, hence three spaces before the X, and a
    // leading tab gives eight. The line of 200 characters is cut at the screen's edge, not
    // wrapped.
    std::vector<std::string> atStart = {"abcde   X", "0123456789", "        T",
                                        std::string(80, 'w'), "next"};
    EXPECT_EQ(pageText(r.screens[openedScreen]), atStart);
    const Snapshot& third = r.screens[openedScreen + 3];
    // Three steps to the right drop three columns from the expanded line. Tab stops are therefore
    // counted from the start of the line, not from the screen's edge: the leading tab's eight
    // spaces become five. The long line still has 197 characters left and fills the row.
    EXPECT_EQ(pageText(third),
              (std::vector<std::string>{"de   X", "3456789", "     T", std::string(80, 'w'), "t"}));
    // The status counts columns from 1, so a scroll of three reads as 4.
    EXPECT_EQ(third.cp437(24, 52, 25), "COL: 4  8bit  Ascii      ");
    EXPECT_EQ(pageText(r.last()), atStart) << "Left at the left edge does nothing";
    EXPECT_EQ(r.last().cp437(24, 52, 6), "COL: 1");
}

TEST(ViewerAscii, SevenBitsDropTheHighBitBeforeTheLineIsBuilt) {
    // 0xE9 & 0x7F is "i"; 138 & 0x7F a line feed; 141 & 0x7F a carriage return.
    std::string content =
        "caf\xE9\r\na\x8A"
        "b\x8D"
        "c\r\n";
    Result r = runScenario(viewing("HIGH.TXT", content, keys("o7", "o8")));
    // In 8 bits 0x8A and 0x8D are ordinary characters, so the second line stays whole.
    EXPECT_EQ(pageText(r.screens[openedScreen]), (std::vector<std::string>{"caf\xE9",
                                                                           "a\x8A"
                                                                           "b\x8D"
                                                                           "c"}));
    // Each option is two keys: the pull-down, then the item.
    const Snapshot& sevenBits = r.screens[openedScreen + 2];
    // After masking, 0x8A ends the line behind "a". 0x8D becomes a carriage return, which is not
    // shown and does not end the line, so "b" and "c" stand together.
    EXPECT_EQ(pageText(sevenBits), (std::vector<std::string>{"cafi", "a", "bc"}));
    EXPECT_EQ(sevenBits.cp437(24, 52, 25), "COL: 1  7bit  Ascii      ");
    EXPECT_EQ(pageText(r.last()), pageText(r.screens[openedScreen]));

    // "Display 7-bit chars" in the setup's View Options: the viewer opens so.
    Scenario s = viewing("HIGH.TXT", content, {});
    // This replaces the whole script, so the keys that lead to the file window and the Enter that
    // opens the file have to be given here, around the visit to the setup.
    s.keys = keys(" ", key(k::AltS), "v7", key(k::Esc), key(k::Esc), key(k::Enter));
    Result set = runScenario(s);
    EXPECT_EQ(pageText(set.last()), (std::vector<std::string>{"cafi", "a", "bc"}));
    EXPECT_EQ(set.last().cp437(24, 52, 25), "COL: 1  7bit  Ascii      ");
}

TEST(ViewerHex, TheLastLineOfATwentyByteFileShowsFourBytes) {
    std::string content;
    // The products run from 0 to 247, so each fits a byte, and the zero at offset 0 makes the file
    // open in hex.
    for (int i = 0; i < 20; ++i)
        content += static_cast<char>(i * 13);
    content[5] = 'A';
    content[17] = static_cast<char>(0xC1);  // "A" in 7 bits
    Result r = runScenario(viewing("TWENTY.BIN", content, keys("o7")));
    const Snapshot& s = r.screens[openedScreen];
    EXPECT_EQ(s.cp437(2, 0, 80),
              "000000  00 0D 1A 27  34 41 4E 5B  68 75 82 8F  9C A9 B6 C3   \xBA"
              "...'4AN[hu\x82\x8F\x9C\xA9\xB6\xC3\xBA ");
    // The twelve missing bytes leave their places blank: 19 columns are used by the offset and
    // four bytes, and 42 spaces bring the frame to column 61, where it stands on a full line too.
    EXPECT_EQ(s.cp437(3, 0, 80), "000010  D0 C1 EA F7" + std::string(42, ' ') +
                                     "\xBA\xD0\xC1\xEA\xF7" + std::string(12, ' ') + "\xBA ");
    EXPECT_EQ(pageText(s).size(), 2u);
    // D0 C1 EA F7 without their high bits are 50 41 6A 77, which is "PAjw".
    EXPECT_EQ(r.last().cp437(3, 61, 6), "\xBAPAjw ") << "7 bits in the character column";
}

// Sixty numbered lines: a page is 22 of them.
TEST(ViewerMoves, LinesPagesTopAndEnd) {
    // PgDn goes on until the last line is on the page, so it stops at 45 to 60, a page of only 16
    // lines, and further PgDn or Down change nothing. End fills the page instead: 60 - 21 = 39 is
    // its top. Up from there shows 38 to 59, so one Down is possible and the next is not.
    struct Step {
        runtime::KeyCode key;
        int first, last;  // the lines on the page afterwards
    } steps[] = {
        {k::Down, 2, 23},  {k::Up, 1, 22},     {k::Up, 1, 22},    {k::PgDn, 23, 44},
        {k::PgDn, 45, 60}, {k::PgDn, 45, 60},  {k::Down, 45, 60}, {k::PgUp, 23, 44},
        {k::End, 39, 60},  {k::Up, 38, 59},    {k::Down, 39, 60}, {k::Down, 39, 60},
        {k::Home, 1, 22},  {k::Enter, 23, 44}, {k::PgUp, 1, 22},  {k::PgUp, 1, 22},
    };
    std::vector<Key> typed;
    for (const Step& step : steps)
        typed.push_back(key(step.key));
    Result r = runScenario(viewing("SIXTY.TXT", numberedLines(60), typed));
    EXPECT_EQ(pageText(r.screens[openedScreen]), numbered(1, 22));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1) + ", key " + std::to_string(steps[i].key));
        // Each key adds one screen, so the result of key i comes one after the page that was first
        // opened, plus i.
        EXPECT_EQ(pageText(r.screens[openedScreen + 1 + i]),
                  numbered(steps[i].first, steps[i].last));
    }
    // Moves that meet the top or the end are ignored silently.
    EXPECT_EQ(countBeeps(r), 0);
}

// The same moves in hex: lines of 16 bytes, the last one of 8.
TEST(ViewerMoves, HexLinesMoveBySixteenBytes) {
    std::string content(40 * 16 + 8, '\0');
    Result r = runScenario(viewing(
        "ZEROS.BIN", content,
        keys(key(k::Down), key(k::End), key(k::Up), key(k::Down), key(k::Down), key(k::Home))));
    // Only the six-digit offsets are compared; they identify the lines, as the bytes are all zero.
    auto offsets = [&](int screen) {
        std::vector<std::string> rows;
        for (const std::string& row : pageText(r.screens[screen]))
            rows.push_back(row.substr(0, 6));
        return rows;
    };
    auto expected = [](int first, int count) {
        std::vector<std::string> rows;
        char text[8];
        for (int i = 0; i < count; ++i) {
            std::snprintf(text, sizeof text, "%06X", (first + i) * 16);
            rows.push_back(text);
        }
        return rows;
    };
    EXPECT_EQ(offsets(openedScreen), expected(0, 22));
    EXPECT_EQ(offsets(openedScreen + 1), expected(1, 22));
    EXPECT_EQ(offsets(openedScreen + 2), expected(19, 22));
    EXPECT_EQ(offsets(openedScreen + 3), expected(18, 22));
    EXPECT_EQ(offsets(openedScreen + 4), expected(19, 22));
    EXPECT_EQ(offsets(openedScreen + 5), expected(19, 22)) << "the last line is on screen";
    EXPECT_EQ(offsets(openedScreen + 6), expected(0, 22));
}

// Bookmarks keep the top line of the page; one never set is the top of the
// file. A bookmark set in hex mode comes back as the line that holds it.
TEST(ViewerMoves, BookmarksKeepThePageTop) {
    Result r = runScenario(
        viewing("LINES.TXT", numberedLines(99),
                keys(key(k::PgDn), "g3", key(k::PgDn), key(k::Down), "s2", key(k::Home), "s5", "g2",
                     key(k::End), "g5", "oh", key(k::PgDn), "s1", "oa", key(k::Home), "g1")));
    // The argument counts keys typed since the file opened. A bookmark or option command is two
    // keys, so "g3" after one PgDn is complete at 3.
    auto pageAt = [&](int typed) { return pageText(r.screens[openedScreen + typed]); };
    EXPECT_EQ(pageAt(3), numbered(1, 22)) << "bookmark 3 was never set";
    // Bookmark 2 was set after two PgDn and one Down: 1, 23, back to 1 by the unset bookmark 3,
    // then 23 and 24.
    EXPECT_EQ(pageAt(12), numbered(24, 45));
    EXPECT_EQ(pageAt(15), numbered(1, 22)) << "set on the first page";
    // The second hex page starts at byte 22 * 16 = 352, inside L71 (at 350).
    EXPECT_EQ(pageAt(18).front().substr(0, 6), "000160");
    EXPECT_EQ(pageText(r.last()), numbered(71, 92));
    EXPECT_EQ(countBeeps(r), 0);
}

// The bar's titles do what their keys do.
TEST(ViewerMoves, TheBarTitlesActAsTheKeys) {
    struct Case {
        const char* letter;
        runtime::KeyCode key;
    } cases[] = {
        {"d", k::PgDn},  {"u", k::PgUp}, {"n", k::Down}, {"p", k::Up},
        {"r", k::Right}, {"l", k::Left}, {"t", k::Home}, {"e", k::End},
    };
    std::string content = numberedLines(90, "line %02d and some text to scroll");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        // Starting one page down and one column to the right leaves room for each of the eight
        // moves to have an effect, those towards the top and the left included.
        Result byLetter =
            runScenario(viewing("LINES.TXT", content, keys(key(k::PgDn), "r", c.letter)));
        Result byKey =
            runScenario(viewing("LINES.TXT", content, keys(key(k::PgDn), "r", key(c.key))));
        EXPECT_EQ(pageText(byLetter.last()), pageText(byKey.last()));
        EXPECT_EQ(byLetter.last().cp437(24, 52, 25), byKey.last().cp437(24, 52, 25));
        // The page must also differ from the one before the last key; otherwise a letter and a key
        // that were both ignored would count as equal.
        EXPECT_NE(pageText(byLetter.last()), pageText(byLetter.screens[openedScreen + 2]));
    }
}

}  // namespace
