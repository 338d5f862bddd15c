/*
 * Checks the text screen layer by calling it on a virtual PC and reading back cells, attributes,
 * cursor, tones and the timer vector. Drawing starts at an output position that setPosition sets
 * and uses the current colour, while the visible cursor is moved by placeCursor or by the echo
 * calls. ScreenTest starts a PC before each of its tests; the text utilities at the end need none.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "config/settings.h"
#include "dos/bios.h"
#include "harness/scenario.h"
#include "ui/screen.h"

namespace {

using namespace ui;

std::string cells(int row, int column, int length) {
    return zltest::screen().cp437(row, column, length);
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { zltest::startPc(); }
};

TEST_F(ScreenTest, PutNumberPadsOrWritesWhole) {
    struct Case {
        std::int16_t value;
        int width;
        char fill;
        const char* shown;
    } cases[] = {
        {5, 3, '0', "005"}, {12345, 3, ' ', "12345"}, {0, 1, ' ', "0"}, {42, 5, ' ', "   42"},
        {-7, 3, ' ', " -7"},
    };
    for (const auto& c : cases) {
        setPosition(3, 0);
        putNumber(c.value, c.width, c.fill);
        EXPECT_EQ(cells(3, 0, static_cast<int>(std::strlen(c.shown))), c.shown);
        // The position is a byte offset with 160 bytes to a row and 2 to a cell, character and
        // attribute. After "12345" in row 3 it is 480 + 10 = 490: a number wider than its field
        // moves it by the digits written.
        EXPECT_EQ(outputPosition(), 3 * 160 + static_cast<int>(std::strlen(c.shown)) * 2);
    }
}

TEST_F(ScreenTest, PutLongTakesThirtyTwoBits) {
    setPosition(0, 0);
    putLong(4294967295u, 12, ' ');
    EXPECT_EQ(cells(0, 0, 12), "  4294967295");
}

TEST_F(ScreenTest, PutFieldCutsOrPads) {
    setPosition(1, 0);
    // The X's show where the field ends: a width of 3 must leave the fourth cell alone.
    putText("XXXXXX");
    setPosition(1, 0);
    putField("ABCDEF", 3, ' ');
    EXPECT_EQ(cells(1, 0, 6), "ABCXXX");
    setPosition(2, 0);
    putText("XXXXXX");
    setPosition(2, 0);
    putField("AB", 4, ' ');
    EXPECT_EQ(cells(2, 0, 5), "AB  X");
}

TEST_F(ScreenTest, ClearToEndOfLineWritesToColumn79AndStays) {
    setPosition(4, 0);
    putRepeated('x', 80);
    setPosition(4, 79);
    clearToEndOfLine();
    EXPECT_EQ(cells(4, 78, 2), "x ");
    EXPECT_EQ(outputPosition(), 4 * 160 + 79 * 2);
    setPosition(4, 0);
    clearToEndOfLine();
    EXPECT_EQ(cells(4, 0, 80), std::string(80, ' '));
    EXPECT_EQ(cells(5, 0, 1), " ");
    setPosition(6, 0);
    putRepeated('y', 80);
    setPosition(6, 10);
    clearToColumn78();
    EXPECT_EQ(cells(6, 9, 71), "y" + std::string(69, ' ') + "y");
}

TEST_F(ScreenTest, SelectColorGivesThePreviousSlotAndUsesLiveColors) {
    EXPECT_EQ(selectColor(MenuText), NormalText);
    EXPECT_EQ(currentAttribute(), config::liveColors[MenuText]);
    EXPECT_EQ(selectColor(HeadingText), MenuText);
    selectColor(NormalText);
    mixedColor(HighlightedMenuText, SelectedMenuText);
    // foreground of 0x71 on the background of 0x60
    EXPECT_EQ(currentAttribute(), 0x61);
    EXPECT_EQ(currentColorSlot(), NormalText);
}

TEST_F(ScreenTest, RegionFrameAndRestoreLeaveTheScreenAsItWas) {
    for (int r = 0; r < 25; ++r) {
        setPosition(r, 0);
        putRepeated(static_cast<std::uint8_t>('a' + r % 26), 80);
    }
    zltest::Snapshot before = zltest::screen();
    // Four rows of six cells at two bytes each make 48 bytes; restoreRegion has to be given the
    // same rectangle and buffer as openRegion.
    std::vector<std::uint8_t> saved(4 * 6 * 2);
    openRegion(10, 20, 4, 6, saved.data());
    EXPECT_EQ(cells(10, 20, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(cells(11, 20, 6), "\xBA    \xBA");
    EXPECT_EQ(cells(13, 20, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");
    restoreRegion(10, 20, 4, 6, saved.data());
    EXPECT_EQ(zltest::screen().text(), before.text());
    EXPECT_EQ(zltest::screen().attributes, before.attributes);
}

TEST_F(ScreenTest, EchoFollowsWithTheCursorAndBackspaceStepsBack) {
    setPosition(5, 10);
    echoText("ab");
    // Character 8 steps the cursor from column 12 back to 11, so the 'c' that follows lands on the
    // 'b'.
    echoChar(8);
    EXPECT_EQ(zltest::screen().cursorColumn, 11);
    echoChar('c');
    EXPECT_EQ(cells(5, 10, 2), "ac");
    EXPECT_EQ(zltest::screen().cursorRow, 5);
    EXPECT_EQ(zltest::screen().cursorColumn, 12);
}

TEST_F(ScreenTest, ScrollUpAndDownMoveWholeRows) {
    for (int r = 0; r < 25; ++r) putTextAt(r, 0, std::string(1, static_cast<char>('A' + r)));
    scrollUp(2, 3);  // rows 3..5 move to 2..4, row 5 blank
    EXPECT_EQ(cells(2, 0, 1), "D");
    EXPECT_EQ(cells(4, 0, 1), "F");
    EXPECT_EQ(cells(5, 0, 1), " ");
    EXPECT_EQ(cells(6, 0, 1), "G");
    scrollDown(10, 3);  // rows 9..11 move to 10..12, row 9 blank
    EXPECT_EQ(cells(9, 0, 1), " ");
    EXPECT_EQ(cells(10, 0, 1), "J");
    EXPECT_EQ(cells(12, 0, 1), "L");
    EXPECT_EQ(cells(13, 0, 1), "N");
    // The blank rows take the current attribute, all 80 cells of them.
    selectColor(HighlightedText);
    // Rows 21 and 22 move up and leave row 22 blank; the next call moves rows 2 and 3 down and
    // leaves row 2 blank.
    scrollUp(20, 2);
    scrollDown(3, 2);
    zltest::Snapshot shown = zltest::screen();
    for (int row : {22, 2})
        for (int c = 0; c < 80; ++c)
            ASSERT_EQ(shown.attr(row, c), currentAttribute()) << row << "," << c;
}

TEST_F(ScreenTest, CursorShapesComeFromTheNormalCursor) {
    struct Case {
        int normalStart, normalEnd;
        void (*shape)();
        int start, end;
    } cases[] = {
        {6, 7, hideCursor, 0x20, 0},
        {6, 7, normalCursor, 6, 7},
        {6, 7, insertCursor, 5, 7},
        {11, 12, insertCursor, 10, 12},
        {0, 7, insertCursor, 0x20, 0},  // no taller shape: the one before stays
    };
    for (const Case& c : cases) {
        setNormalCursorShape(c.normalStart, c.normalEnd);
        // Gives the cases the same shape to start from; the last one expects to find 0x20, 0 still
        // there.
        hideCursor();
        c.shape();
        dos::CursorInfo cursor = dos::readCursor(0);
        EXPECT_EQ(cursor.startLine, c.start) << c.normalStart;
        EXPECT_EQ(cursor.endLine, c.end) << c.normalStart;
    }
}

TEST_F(ScreenTest, SaveAndRestoreCursorBringBackPositionAndShape) {
    setNormalCursorShape(6, 7);
    setPosition(7, 30);
    placeAndShowCursor();
    saveCursor();
    // The output position and the visible cursor are both moved away, since restoreCursor has to
    // bring back the two; the offset it returns to is 7 * 160 + 30 * 2 = 1180.
    setPosition(20, 2);
    placeCursor();
    hideCursor();
    restoreCursor();
    dos::CursorInfo cursor = dos::readCursor(0);
    EXPECT_EQ(cursor.row, 7);
    EXPECT_EQ(cursor.column, 30);
    EXPECT_EQ(cursor.startLine, 6);
    EXPECT_EQ(cursor.endLine, 7);
    EXPECT_EQ(outputPosition(), 7 * 160 + 30 * 2);
}

TEST_F(ScreenTest, TonesSoundWithTheirLengthOrNotAtAll) {
    errorBeep();
    alertTone();
    fatalTone();
    warningTone();
    // Frequency and length in timer ticks, in the order of the four calls.
    std::vector<zltest::Tone> expected = {{100, 5}, {200, 6}, {300, 10}, {75, 3}};
    EXPECT_EQ(zltest::tones(), expected);
    config::settings.soundEffects = 0;
    // With sound off the call must not wait either: an unchanged tick count shows that it returned
    // without sitting out the tone's six ticks.
    std::uint32_t before = dos::tickCount();
    alertTone();
    EXPECT_EQ(zltest::tones().size(), expected.size());
    EXPECT_EQ(dos::tickCount(), before);
}

int earlierTicks = 0;
void countEarlierTick() {
    ++earlierTicks;
}

// While a tone sounds, its own handler sits on vector 0x1C and must call the one it found there.
// warningTone lasts three ticks, hence three calls; afterwards the earlier handler is back in the
// vector and gets the fourth tick directly.
TEST_F(ScreenTest, ATonePassesEveryTickOnAndUnhooksItself) {
    earlierTicks = 0;
    dos::setVector(0x1C, countEarlierTick);
    warningTone();
    EXPECT_EQ(earlierTicks, 3);
    EXPECT_EQ(dos::getVector(0x1C), countEarlierTick);
    dos::waitTick();
    EXPECT_EQ(earlierTicks, 4);
    dos::setVector(0x1C, nullptr);
}

TEST(TextUtilities, AlignUpAppendBoundedAndFields) {
    EXPECT_EQ(alignUp(1, 512), 512u);
    EXPECT_EQ(alignUp(512, 512), 512u);
    EXPECT_EQ(alignUp(0, 4096), 0u);
    EXPECT_EQ(alignUp(4097, 4096), 8192u);
    std::string text = "abc";
    appendBounded(text, "de", 5);
    EXPECT_EQ(text, "abcde");
    // The bound is for the whole text, not for the part added: five characters and a bound of 6
    // leave room for the f alone.
    appendBounded(text, "fg", 6);
    EXPECT_EQ(text, "abcdef");
    appendBounded(text, "h", 6);
    EXPECT_EQ(text, "abcdef");
    // Five marks and the terminating zero. copyIntoField writes exactly the given width and adds
    // no zero, so the # behind the field has to survive, and so does the fourth character when the
    // second copy is three wide.
    char field[6] = "#####";
    copyIntoField(field, "ab", 4, '.');
    EXPECT_STREQ(field, "ab..#");
    copyIntoField(field, "vwxyz", 3, '.');
    EXPECT_STREQ(field, "vwx.#");
    std::string path = "DOS";
    putInFront(path, "C:\\");
    EXPECT_EQ(path, "C:\\DOS");
}

}  // namespace
