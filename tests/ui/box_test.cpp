/*
 * Drives the text-mode boxes (message box, prompts, input box, form) with scripted keys and
 * compares the character cells they draw. A test queues keys, calls a ui function and then reads
 * waits(), the screens captured when the code waited for a key, so index 0 shows the box before
 * the first awaited key acts. The live screen() is compared with a snapshot taken earlier to prove
 * that a closed box put back what it covered. Keys, tones, settings and the break counter are
 * shared state, so the loops over cases call uitest::startWith for each one.
 */
#include "ui/box.h"

#include <cerrno>
#include <string>

#include "config/settings.h"
#include "dos/bios.h"
#include "dos/hooks.h"
#include "runtime/control.h"
#include "tests/ui/ui_fixture.h"

namespace {

using namespace zltest;
using uitest::sameScreen;
namespace k = runtime::key;

// A text attribute holds the background in its high four bits and the foreground in the low four,
// so 0x1E is colour 14 on colour 1.
constexpr std::uint8_t windowText = 0x1E;         // colour default of WINDOW TEXT
constexpr std::uint8_t highlightedWindow = 0x6F;  // HIGHLIGHTED WINDOW TEXT

// Double-line characters of code page 437. The corners are not part of inner, so frameTop(23) is
// 25 cells long.
std::string frameTop(int inner) {
    return "\xC9" + std::string(inner, '\xCD') + "\xBB";
}
std::string frameBottom(int inner) {
    return "\xC8" + std::string(inner, '\xCD') + "\xBC";
}
// The text must already be padded to the inner width; a shorter one would move the right border
// and fail the comparison.
std::string frameRow(const std::string& inside) {
    return "\xBA" + inside + "\xBA";
}

class BoxTest : public uitest::UiTest {};

TEST_F(BoxTest, MessageBoxOfOneLineWaitsThroughKeysUntilEsc) {
    script(keys(key(k::Enter), "x", key(k::F2), key(k::Esc)));
    Snapshot before = screen();
    ui::messageBox(0, 0, {"Disk ", "full"});

    // Fatal, because waits()[3] below would read past the end of a shorter list.
    ASSERT_EQ(waits().size(), 4u);  // Enter, x and F2 did not close it
    const Snapshot& shown = waits()[0];
    // "Press ESC to continue" is the widest text: inner width 23, centred.
    EXPECT_EQ(shown.cp437(10, 27, 25), frameTop(23));
    EXPECT_EQ(shown.cp437(11, 27, 25), frameRow(std::string(23, ' ')));
    // One blank of margin, the two parts joined without a separator (9 characters) and 13 blanks
    // make 23.
    EXPECT_EQ(shown.cp437(12, 27, 25), frameRow(" Disk full" + std::string(13, ' ')));
    EXPECT_EQ(shown.cp437(13, 27, 25), frameRow(std::string(23, ' ')));
    EXPECT_EQ(shown.cp437(14, 27, 25), frameRow(std::string(23, ' ')));
    EXPECT_EQ(shown.cp437(15, 27, 25), frameRow(" Press ESC to continue "));
    EXPECT_EQ(shown.cp437(16, 27, 25), frameBottom(23));
    // Column 27 is the frame and 28 the margin, so 29 is the first letter of the message.
    EXPECT_EQ(shown.attr(12, 29), windowText);
    // The fourth wait comes after the three ignored keys, so they must have left the box
    // untouched.
    EXPECT_TRUE(sameScreen(waits()[3], shown));

    EXPECT_TRUE(sameScreen(screen(), before));
    // The whole list is compared: the alert sounds exactly once and the ignored keys add no tone.
    EXPECT_EQ(tones(), (std::vector<Tone>{{uitest::hertz(5966), 6}}));
}

// Silent by its flag or with sound effects off; either way it waits for Esc.
TEST_F(BoxTest, ASilentMessageBoxStillWaitsForEsc) {
    struct Case {
        const char* name;
        int flags;
        std::uint8_t soundEffects;
    };
    // Each case silences the box by one means alone: the first has sound effects on and passes the
    // flag, the second passes no flag.
    for (Case c : {Case{"without alert", ui::withoutAlert, 1}, Case{"sound effects off", 0, 0}}) {
        SCOPED_TRACE(c.name);
        uitest::startWith(keys(key(k::Enter), "q", key(k::Esc)));
        config::settings.soundEffects = c.soundEffects;
        ui::messageBox(c.flags, 0, {"Quiet"});
        EXPECT_EQ(waits().size(), 3u);
        EXPECT_TRUE(waits()[1].contains("Quiet"));
        EXPECT_TRUE(tones().empty());
    }
}

TEST_F(BoxTest, MessageBoxAppendsTheErrorTextOfTheLastSystemError) {
    script(keys(key(k::Esc)));
    // Set after script() and directly before the call, since library calls in between may change
    // errno.
    errno = ENOENT;
    ui::messageBox(ui::withErrorText, 0, {"Can't switch to ", "C:\\NOPE", ": "});
    ASSERT_EQ(waits().size(), 1u);
    EXPECT_TRUE(waits()[0].contains("Can't switch to C:\\NOPE: No such file or directory"));
}

TEST_F(BoxTest, MessageBoxCutsTheJoinedLineAt76) {
    script(keys(key(k::Esc)));
    // 50 + 40 characters already exceed 76, so only 26 of the b's fit and the third part gets no
    // room.
    std::string first(50, 'a'), second(40, 'b'), third = "never shown";
    ui::messageBox(0, 0, {first, second, third});
    const Snapshot& shown = waits().at(0);
    // 76 characters: inner width 78, the frame on columns 0 and 79.
    EXPECT_EQ(shown.cp437(12, 0, 80), frameRow(" " + first + std::string(26, 'b') + " "));
}

// A path that would push the rest of the message out of the box gives up its
// middle instead: the line is 76 characters, the path keeps its drive and its
// name, and the reason shows whole. Of two paths the longer one is shortened.
TEST_F(BoxTest, MessageBoxShortensALongPathSoTheReasonShows) {
    // 73 characters long. In the first case the 16 before it, the 3 of " - " and the 25 of the
    // error text leave 76 - 44 = 32 cells for the path, three of them taken by the dots.
    const std::string deep =
        "C:\\" + std::string(30, 'D') + "\\" + std::string(30, 'E') + "\\FILE.TXT";
    const std::string other = "C:\\SRC\\A.TXT";
    struct Case {
        const char* name;
        // A callable rather than a list of parts, so that a case can set errno immediately before
        // its own call.
        std::function<void()> show;
        std::string start, end;
    };
    const Case cases[] = {
        {"with the error text",
         [&] {
             errno = ENOENT;
             ui::messageBox(ui::withErrorText, 0, {"Can't change to ", deep, " - "});
         },
         "Can't change to C:\\DD", "E\\FILE.TXT - No such file or directory"},
        {"with a text after it",
         [&] {
             ui::messageBox(0, 0, {"Can't open ", deep, " - parameters not written"});
         },
         "Can't open C:\\DD", "E\\FILE.TXT - parameters not written"},
        {"two paths",
         [&] {
             errno = EACCES;
             ui::messageBox(ui::withErrorText, 0, {"Can't copy ", other, " to ", deep, ": "});
         },
         "Can't copy " + other + " to C:\\", "\\FILE.TXT: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::startWith(keys(key(k::Esc)));
        c.show();
        const Snapshot& shown = waits().at(0);
        // Column 0 is the frame and column 1 the margin, so columns 2 to 77 hold the whole line.
        const std::string line = shown.cp437(12, 2, 76);
        // With position 0, rfind can match only at the start, which makes this a prefix test.
        EXPECT_EQ(line.rfind(c.start, 0), 0u) << line;
        // A suffix test: the last match must end in the last cell, so the line fills all 76
        // columns. If the ending is missing, rfind gives npos and the sizes differ.
        EXPECT_EQ(line.size() - line.rfind(c.end), c.end.size()) << line;
        EXPECT_NE(line.find("..."), std::string::npos) << line;
    }
}

// A second argument of 3 makes the box throw runtime::Abandon with that code after Esc, where the
// calls with 0 return normally.
TEST_F(BoxTest, MessageBoxWithAnAbandonCodeClosesAndAbandons) {
    script(keys(key(k::Esc)));
    Snapshot before = screen();
    try {
        ui::messageBox(0, 3, {"There are NO tagged files."});
        FAIL() << "the command was not abandoned";
    } catch (const runtime::Abandon& abandon) {
        EXPECT_EQ(abandon.code, 3);
    }
    // Checked after the throw: the box has to restore the screen before it leaves through the
    // exception.
    EXPECT_TRUE(sameScreen(screen(), before));
}

// A prompt whose text and field make 76 keeps one line; 77 puts the field
// on its own line two rows lower.
TEST_F(BoxTest, PromptKeepsOneLineUpTo76AndGrowsByTwoRowsAt77) {
    struct Case {
        int textLength, bottomFrameRow, fieldRow, fieldColumn;
    };
    // The field is one cell. 75 + 1 = 76 fits, so it follows the text at column 2 + 75 = 77. 76 +
    // 1 = 77 does not, so it moves from row 12 to row 14, column 2, and the bottom frame from 14
    // to 16.
    for (Case c : {Case{75, 14, 12, 77}, Case{76, 16, 14, 2}}) {
        SCOPED_TRACE(c.textLength);
        uitest::startWith(keys("y"));
        Snapshot before = screen();
        std::string text(c.textLength - 1, 'q');
        text += ' ';
        EXPECT_EQ(ui::yesNoPrompt(text), 'y');
        const Snapshot& shown = waits().at(0);
        EXPECT_EQ(shown.cp437(10, 0, 80), frameTop(78));
        EXPECT_EQ(shown.cp437(c.bottomFrameRow, 0, 80), frameBottom(78));
        EXPECT_EQ(shown.cp437(12, 2, c.textLength), text);
        EXPECT_EQ(shown.cursorRow, c.fieldRow);
        EXPECT_EQ(shown.cursorColumn, c.fieldColumn);
        EXPECT_TRUE(shown.cursorVisible);
        EXPECT_EQ(shown.cp437(c.fieldRow, c.fieldColumn, 1), " ");
        EXPECT_EQ(shown.attr(c.fieldRow, c.fieldColumn), highlightedWindow);
        EXPECT_TRUE(sameScreen(screen(), before));
        EXPECT_FALSE(screen().cursorVisible);
    }
}

TEST_F(BoxTest, PositionedPromptSitsAtTheGivenRowAndColumn) {
    script(keys(key(k::Esc)));
    // Esc comes back as its own key code and is not turned into a no.
    EXPECT_EQ(ui::yesNoPromptAt("Sure? (y/N): ", 5, 10), k::Esc);
    const Snapshot& shown = waits().at(0);
    // Row 5, column 10 name the first cell inside the frame, so the frame starts one row and one
    // column earlier.
    EXPECT_EQ(shown.cp437(4, 9, 18), frameTop(16));
    // Margin 1, text 13, field 1 and margin 1 make the inner width of 16, which puts the field 14
    // cells in.
    EXPECT_EQ(shown.cp437(6, 10, 16), " Sure? (y/N):   ");
    EXPECT_EQ(shown.cursorColumn, 10 + 14);
}

TEST_F(BoxTest, NestedBoxesEachRestoreWhatTheyCovered) {
    Snapshot before = screen();
    ui::ScreenBox outer{
        .row = 5, .column = 10, .height = 5, .width = 20, .flags = ui::boxSavesScreen};
    ui::openBox(outer);
    Snapshot afterOuter = screen();
    // Overlaps the lower right corner of the outer box, so the cells it saves include part of that
    // box.
    ui::ScreenBox inner{.row = 8,
                        .column = 20,
                        .height = 6,
                        .width = 30,
                        .flags = ui::boxSavesScreen,
                        .title = "Title"};
    ui::openBox(inner);
    EXPECT_EQ(screen().cp437(7, 19, 10), "\xC9\xCD Title \xCD");

    Snapshot bothOpen = screen();
    script(keys(key(k::Esc)));
    ui::messageBox(ui::withoutAlert, 0, {"on top of both"});
    EXPECT_FALSE(sameScreen(waits().at(0), bothOpen));
    EXPECT_TRUE(sameScreen(screen(), bothOpen));
    // Boxes close in reverse order of opening. Each puts back the cells it saved, so closing the
    // outer one first would let the inner one bring parts of it back.
    ui::closeBox(inner);
    EXPECT_TRUE(sameScreen(screen(), afterOuter));
    ui::closeBox(outer);
    EXPECT_TRUE(sameScreen(screen(), before));
    // Guards the equalities above, which would also hold if the boxes had drawn nothing.
    EXPECT_FALSE(sameScreen(bothOpen, before));
}

TEST_F(BoxTest, InputBoxEditsAfterTheInitialTextAndRestoresTheScreen) {
    script(keys("abc  ", key(k::Enter)));
    Snapshot before = screen();
    // The last two arguments are the cursor's advance into the initial text and the field length.
    // Typing starts behind the 3 initial characters, and the two blanks typed at the end are
    // dropped from the answer.
    std::optional<std::string> answer = ui::inputBox("Copy", "To? ", "C:\\", 3, 10);
    EXPECT_EQ(answer, "C:\\abc");
    const Snapshot& shown = waits().at(0);
    // "Press ESC to quit" (17) is wider than prompt and field (14): inner 19.
    int column = (80 - 19) / 2;
    EXPECT_EQ(shown.cp437(10, column - 1, 21), "\xC9\xCD Copy " + std::string(12, '\xCD') + "\xBB");
    EXPECT_EQ(shown.cp437(12, column + 1, 14), "To? C:\\       ");
    EXPECT_EQ(shown.cp437(15, column + 1, 17), "Press ESC to quit");
    // Margin 1 and prompt 4 put the field at offset 5, and the advance adds 3: 30 + 5 + 3 = 38.
    EXPECT_EQ(shown.cursorColumn, column + 5 + 3);
    EXPECT_TRUE(sameScreen(screen(), before));

    script(keys("x", key(k::Esc)));
    // Esc discards the x already typed and gives nullopt, which keeps cancelling apart from an
    // empty answer.
    EXPECT_EQ(ui::inputBox({}, "To? ", "", 0, 10), std::nullopt);
}

// A form: one box with labels, its fields edited in the caller's order, each
// answer read from the edit buffer before the next field.
TEST_F(BoxTest, FormEditsItsFieldsOneAfterAnother) {
    Snapshot before = screen();
    ui::ScreenBox box{.row = 8,
                      .column = 20,
                      .height = 4,
                      .width = 30,
                      .flags = ui::boxSavesScreen,
                      .title = "Date/Time"};
    ui::selectColor(ui::WindowText);
    ui::openBox(box);
    // Positions in a box count from zero at its first inner cell: row 1, column 2 is screen row 9,
    // column 22. The label is 6 cells long and ends where the field at column 8 begins.
    ui::putTextInBox(box, "Date: ", 1, 2);
    ui::putTextInBox(box, "Time: ", 2, 2);
    ui::InputField date{.row = 1, .column = 8, .length = 9, .advance = 0, .text = "21-Sep-88"};
    ui::InputField time{.row = 2, .column = 8, .length = 8, .advance = 0, .text = "10:00"};
    ui::selectColor(ui::HighlightedWindowText);

    script(keys("22", key(k::Enter), key(k::End), "a", key(k::Enter)));
    ASSERT_TRUE(ui::editFieldInBox(box, date));
    // Copied at once, because the next edit writes its answer to the same buffer.
    std::string dateAnswer = ui::editBuffer;
    ASSERT_TRUE(ui::editFieldInBox(box, time));
    std::string timeAnswer = ui::editBuffer;
    EXPECT_EQ(dateAnswer, "22-Sep-88");
    EXPECT_EQ(timeAnswer, "10:00a");
    EXPECT_EQ(waits().at(0).cursorRow, 9);
    EXPECT_EQ(waits().at(0).cursorColumn, 28);
    EXPECT_EQ(waits().at(0).cp437(9, 22, 15), "Date: 21-Sep-88");
    // The date field took three waits (2, 2, Enter), so index 3 is the first wait of the time
    // field.
    EXPECT_EQ(waits().at(3).cursorRow, 10);
    EXPECT_EQ(screen().cp437(7, 21, 11), " Date/Time ");
    ui::closeBox(box);
    EXPECT_TRUE(sameScreen(screen(), before));
}

TEST_F(BoxTest, InterruptPollStopsOnlyWhenAskedAndNotDenied) {
    struct Case {
        const char* name;
        // Keys wrapped in typeAhead are in the buffer when the poll starts; the plain ones answer
        // its question.
        std::vector<Key> keys;
        std::uint16_t counter;
        int expected;
        bool asks;
    };
    const Key esc = key(k::Esc);
    // Of the answers tried, only n and N decline; Enter, Esc and even x confirm. A counter of 2
    // still gets by with one answer.
    const std::vector<Case> cases = {
        {"nothing", {}, 0, 0, false},
        {"other key waiting", {typeAhead(text("a")[0])}, 0, 0, false},
        {"Esc then Enter", keys(typeAhead(esc), key(k::Enter)), 0, 1, true},
        {"Esc then Y", keys(typeAhead(esc), "Y"), 0, 1, true},
        {"Esc then y", keys(typeAhead(esc), "y"), 0, 1, true},
        {"Esc then Esc", keys(typeAhead(esc), esc), 0, 1, true},
        {"Esc then N", keys(typeAhead(esc), "N"), 0, 0, true},
        {"Esc then n", keys(typeAhead(esc), "n"), 0, 0, true},
        {"Ctrl-C then x", keys(typeAhead(text("\x03")[0]), "x"), 0, 1, true},
        {"Ctrl-U then n", keys(typeAhead(text("\x15")[0]), "n"), 0, 0, true},
        {"counted break, no key", keys(key(k::Enter)), 1, 1, true},
        {"counted break, n", keys("n"), 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::startWith(c.keys);
        dos::breakCounter = c.counter;
        Snapshot before = screen();
        EXPECT_EQ(ui::interruptPoll(), c.expected);
        // The poll clears the counter whatever the answer, so a break already dealt with does not
        // ask again.
        EXPECT_EQ(dos::breakCounter, 0);
        EXPECT_EQ(!waits().empty(), c.asks);
        if (c.asks) {
            EXPECT_TRUE(waits()[0].contains("Interrupt? (Y/n): "));
        }
        EXPECT_TRUE(sameScreen(screen(), before));
    }
    // A Ctrl-Break counted by the interrupt hook while no key waits.
    uitest::startWith(keys(typeAhead(ctrlBreakKey()), "n"));
    // The counter is not set by hand here, so the hook must be in place to raise it.
    dos::installHooks();
    EXPECT_EQ(ui::interruptPoll(), 0);
    dos::removeHooks();
    ASSERT_EQ(waits().size(), 1u);
    EXPECT_TRUE(waits()[0].contains("Interrupt? (Y/n): "));

    // Keys typed during the work wait in the buffer; a Ctrl-Break that comes
    // after them is counted all the same, and the next poll asks.
    uitest::startWith({typeAhead(text("a")[0])});
    dos::installHooks();
    // Looking at the waiting key does not remove it, so the a still stands before the Ctrl-Break
    // added next.
    EXPECT_EQ(dos::keyWaiting(), 'a');
    zltest::addKeys(keys(typeAhead(ctrlBreakKey()), "y"));
    EXPECT_EQ(ui::interruptPoll(), 1);
    dos::removeHooks();
    ASSERT_EQ(waits().size(), 1u);
    EXPECT_TRUE(waits()[0].contains("Interrupt? (Y/n): "));

    // A key other than the three is left for whoever reads next.
    uitest::startWith({typeAhead(text("a")[0])});
    EXPECT_EQ(ui::interruptPoll(), 0);
    EXPECT_EQ(dos::keyWaiting(), 'a');
}

}  // namespace
