/*
 * Sends cursor keys and speed search characters to a drawn file window and checks where the cursor
 * lands, what scrolls and which cells change colour. A test fills the list, lays the window out,
 * draws it and only then sends keys, because movement depends on the column layout. Results are
 * read from the shared window state, the speed search state and the screen cells. That state is
 * global, so the fixture resets the speed search and the status output after each test.
 */
#include "filewin/cursor.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/status_line.h"
#include "window_fixture.h"

namespace {

using namespace filewin;
using namespace runtime::key;

class CursorTest : public WindowTest {
  protected:
    // The cursor is set before the layout because layoutWindow picks the top entry from it; set
    // afterwards, it could lie outside the part of the list that is drawn.
    void start(int count, int cursor = 0) {
        fill(count);
        current.cursor = static_cast<std::int16_t>(cursor);
        layoutWindow();
        drawWindow(1);
    }
    void TearDown() override {
        speedSearch = {};
        ui::statusOutput = false;
    }
};

TEST_F(CursorTest, EndsOfTheListDoNothing) {
    // The whole screen is compared, so a stray change outside the list would fail as well.
    for (auto [key, cursor] : {std::pair{Up, 0}, std::pair{Down, 29}, std::pair{Home, 0}}) {
        start(30, cursor);
        auto before = screenNow();
        moveCursor(key);
        EXPECT_EQ(current.cursor, cursor);
        EXPECT_EQ(screenNow(), before);
    }
}

TEST_F(CursorTest, Translations) {
    // 30 entries make 5 columns of 6, so Right from 2 gives 8. A full window holds 5 columns of
    // 17, or 85 entries, which is the step of PgDn and PgUp: 150 - 85 = 65, while 5 - 85 is held
    // at 0.
    struct Case {
        int count, from;
        runtime::KeyCode key;
        int to;
    };
    // clang-format off
    const Case cases[] = {
        {30, 27, Right, 28},  // no entry 33: Right becomes Down
        {30, 2, Left, 1},     // first column, nothing to scroll in: Left becomes Up
        {30, 8, Left, 2},
        {30, 2, Right, 8},
        {30, 0, End, 29},
        {200, 0, PgDn, 85},
        {200, 150, PgUp, 65},
        {200, 5, PgUp, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        start(c.count, c.from);
        moveCursor(c.key);
        EXPECT_EQ(current.cursor, c.to) << c.from << " key " << c.key;
    }
}

TEST_F(CursorTest, PgDnShowsTheEntryAtTheTopOfTheFirstColumn) {
    start(200);
    moveCursor(PgDn);
    EXPECT_EQ(current.topIndex, 85);
    EXPECT_EQ(cells(7, 1, 6), "  E085");
    EXPECT_EQ(attributeAt(7, 1), config::liveColors[ui::HighlightedText]);
}

TEST_F(CursorTest, DownPastTheLastRowScrollsByOneEntry) {
    // Entry 84 sits in the last cell of a window of 85 that starts at 0, so the next entry is
    // reached only by moving the top to 1. The first column then holds 1 to 17 in rows 7 to 23.
    start(200, 84);
    moveCursor(Down);
    EXPECT_EQ(current.cursor, 85);
    EXPECT_EQ(current.topIndex, 1);
    EXPECT_EQ(cells(7, 1, 6), "  E001");
    EXPECT_EQ(cells(23, 1, 6), "  E017");  // the old top of column 2 ends column 1
    EXPECT_TRUE(textCursorRequest.requested);
    EXPECT_EQ(textCursorRequest.row, 23);
    // The fifth column starts at 1 + 4 * 15. Two blanks and the four characters of "E085" add 6,
    // which puts the text cursor right behind the name.
    EXPECT_EQ(textCursorRequest.column, 1 + 4 * 15 + 6);
}

TEST_F(CursorTest, MoveWithinTheWindowRedrawsTwoCells) {
    start(30);
    moveCursor(Down);
    EXPECT_EQ(attributeAt(7, 1), config::liveColors[ui::NormalText]);
    EXPECT_EQ(attributeAt(8, 1), config::liveColors[ui::HighlightedText]);
}

TEST_F(CursorTest, SpeedSearchPrefixes) {
    // "RE" fits entries 1 to 3 and the first of them is taken. Adding "C" leaves only RECORDS at
    // 3, and Backspace searches again with the shorter text and returns to 1.
    names({"ABC", "README", "READ.ME", "RECORDS", "ZED"});
    layoutWindow();
    drawWindow(1);
    ui::statusOutput = true;
    EXPECT_EQ(speedSearchKey('='), 0);
    EXPECT_TRUE(speedSearch.active);
    EXPECT_EQ(cells(24, 28, 10), "Find File:");
    EXPECT_EQ(speedSearchKey('r'), 0);
    EXPECT_EQ(speedSearchKey('e'), 0);
    EXPECT_EQ(current.cursor, 1);
    EXPECT_EQ(cells(24, 3, 4), "=RE ");
    EXPECT_EQ(speedSearchKey('c'), 0);
    EXPECT_EQ(current.cursor, 3);
    EXPECT_EQ(speedSearchKey(Backspace), 0);
    EXPECT_EQ(current.cursor, 1);
    // A refused character answers -1 and changes neither the text nor the cursor, so the search
    // can go on from "RE".
    EXPECT_EQ(speedSearchKey('q'), -1);  // matches nothing
    EXPECT_STREQ(speedSearch.text, "RE");
    EXPECT_EQ(current.cursor, 1);
    EXPECT_EQ(speedSearchKey(' '), -1);
    EXPECT_EQ(speedSearchKey(Backspace), 0);
    EXPECT_EQ(speedSearchKey(Backspace), 0);
    EXPECT_EQ(speedSearchKey(Backspace), -1);  // empty text
    // The key itself is returned, so the caller can still carry it out after the search has ended.
    EXPECT_EQ(speedSearchKey(Down), Down);     // an extended key ends the search
    EXPECT_FALSE(speedSearch.active);
    EXPECT_TRUE(ui::statusOutput);
}

TEST_F(CursorTest, SpeedSearchTellsAliasesApartAfterTheirTilde) {
    names({"LONG~A1B.TXT", "LONG~K3F.TXT", "LONGER.TXT"});
    layoutWindow();
    drawWindow(1);
    EXPECT_EQ(speedSearchKey('='), 0);
    // Letters are typed in lower case and stored in upper case. The tilde, code 126, has to pass
    // although it lies above the letters, or the two aliases could not be told apart.
    for (char c : std::string("long~k"))
        EXPECT_EQ(speedSearchKey(c), 0) << c;
    EXPECT_EQ(current.cursor, 1);
    EXPECT_STREQ(speedSearch.text, "LONG~K");
    EXPECT_EQ(speedSearchKey('{'), -1);  // other characters above 96 are still refused
}

TEST_F(CursorTest, ThirteenthSearchCharacterIsRefused) {
    names({"A", "ABCDEFGH.IJK"});
    layoutWindow();
    speedSearchKey('=');
    // Eight characters, a dot and three more make 12, the longest short name, so a thirteenth
    // could not match anything.
    for (char c : std::string("ABCDEFGH.IJK"))
        EXPECT_EQ(speedSearchKey(c), 0) << c;
    EXPECT_EQ(current.cursor, 1);
    EXPECT_EQ(speedSearchKey('A'), -1);
    EXPECT_EQ(speedSearch.length, 12);
    EXPECT_EQ(speedSearchKey(Esc), 0);
    EXPECT_FALSE(speedSearch.active);
}

}  // namespace
