/*
 * Checks the one-line field editor by its answer, its beeps and the cells it leaves on screen. The
 * fixture's edit() queues keys, sets position and colour and runs the editor until Enter or Esc;
 * field() and beeps() then read the screen and the recorded tones. Answers go into a history that
 * later edits of the same test can recall with Up and Down, while PgUp and PgDn ask a replaceable
 * path source. For the first edit of a test, waits()[n] shows the field after n keys.
 */
#include "ui/field_editor.h"

#include <cstring>
#include <optional>
#include <string>

#include "filewin/file_window.h"
#include "filewin/windows.h"
#include "tests/ui/ui_fixture.h"

namespace {

using namespace zltest;
namespace k = runtime::key;

constexpr int fieldRow = 5;
constexpr int fieldColumn = 10;

class FieldEditorTest : public uitest::UiTest {
  protected:
    std::optional<std::string> edit(int length, std::optional<std::string_view> initial,
                                    int advance, const std::vector<Key>& typed) {
        script(typed);
        // editField takes neither place nor colour as an argument, so both must be set before the
        // call.
        ui::setPosition(fieldRow, fieldColumn);
        ui::selectColor(ui::HighlightedWindowText);
        return ui::editField(length, initial, advance);
    }
    // Reads the live screen after the edit, so the blanks that pad the field are part of the
    // string.
    std::string field(int length) { return screen().cp437(fieldRow, fieldColumn, length); }
    std::size_t beeps() {
        std::size_t n = 0;
        // The comparison adds 1 for a tone that matches the editor's beep in pitch and length;
        // other tones add 0.
        for (const Tone& t : tones())
            n += t == Tone{uitest::hertz(11932), 5};
        return n;
    }
};

TEST_F(FieldEditorTest, KeysOfTheEditor) {
    struct Case {
        const char* name;
        int length;
        std::optional<std::string_view> initial;
        int advance;
        std::vector<Key> typed;
        // nullopt means Esc; an empty string means Enter on a blank field.
        std::optional<std::string> result;
        std::string shown;  // the field's cells afterwards
        std::size_t beeps;
    };
    const Key enter = key(k::Enter), ins = key(k::Ins), end = key(k::End);
    // The cursor may stand one past the last cell. In a field of 2, Left at the start beeps, two
    // Rights reach position 2 and the third beeps, which makes 2. In the backspace case End goes
    // to 4 and Left to 3, so the c before the cursor goes and abcd becomes abd.
    const std::vector<Case> cases = {
        {"overwrite", 6, "abc", 0, keys("X", enter), "Xbc", "Xbc   ", 0},
        {"insert into a full field loses the last character", 5, "abcde", 0, keys(ins, "X", enter),
         "Xabcd", "Xabcd", 0},
        {"insert in the middle", 8, "abc", 0, keys(key(k::Right), ins, "XY", enter), "aXYbc",
         "aXYbc   ", 0},
        {"typing at the end of the field beeps", 3, "abc", 3, keys("X", enter), "abc", "abc", 1},
        {"backspace", 6, "abcd", 0, keys(end, key(k::Left), key(k::Backspace), enter), "abd",
         "abd   ", 0},
        {"backspace at the start beeps", 4, "ab", 0, keys(key(k::Backspace), enter), "ab", "ab  ",
         1},
        {"del", 6, "abc", 0, keys(key(k::Right), key(k::Del), enter), "ac", "ac    ", 0},
        {"del at the end beeps", 2, "ab", 2, keys(key(k::Del), enter), "ab", "ab", 1},
        {"left at the start, right at the end beep", 2, "ab", 0,
         keys(key(k::Left), key(k::Right), key(k::Right), key(k::Right), enter), "ab", "ab", 2},
        {"home", 6, "abc", 3, keys(key(k::Home), "Z", enter), "Zbc", "Zbc   ", 0},
        {"end after a single character", 6, "a", 0, keys(end, "X", enter), "aX", "aX    ", 0},
        {"end in a blank field goes to the start", 4, std::nullopt, 0, keys(end, "X", enter), "X",
         "X   ", 0},
        {"advance places the cursor after the initial text", 10, "C:\\DOS", 6, keys("\\X", enter),
         "C:\\DOS\\X", "C:\\DOS\\X  ", 0},
        {"initial text longer than the field is cut", 3, "abcdef", 0, keys(enter), "abc", "abc", 0},
        {"Enter on blanks gives the empty text", 4, "   ", 0, keys(enter), "", "    ", 0},
        {"Esc gives nothing", 4, "ab", 0, keys("x", key(k::Esc)), std::nullopt, "xb  ", 0},
        {"keys without an action beep", 4, "", 0, keys(key(k::F3), key(k::AltA), enter), "", "    ",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Beeps are counted per case, so tones of the case before must not remain.
        uitest::startWith({});
        EXPECT_EQ(edit(c.length, c.initial, c.advance, c.typed), c.result);
        EXPECT_EQ(field(c.length), c.shown);
        EXPECT_EQ(beeps(), c.beeps);
        EXPECT_FALSE(screen().cursorVisible);
    }
}

TEST_F(FieldEditorTest, TheEditBufferHoldsTheAnswer) {
    // The text fills all 8 cells, but the two blanks at its end do not reach the answer.
    edit(8, "path", 4, keys("\\x  ", key(k::Enter)));
    EXPECT_STREQ(ui::editBuffer, "path\\x");
}

TEST_F(FieldEditorTest, CursorStartsAfterTheAdvanceAndShowsTheMode) {
    edit(8, "abcd", 3, keys(key(k::Ins), key(k::Ins), key(k::End), key(k::Enter)));
    ASSERT_EQ(waits().size(), 4u);
    EXPECT_EQ(waits()[0].cursorRow, fieldRow);
    EXPECT_EQ(waits()[0].cursorColumn, fieldColumn + 3);
    EXPECT_TRUE(waits()[0].cursorVisible);
    EXPECT_FALSE(waits()[0].insertCursor);
    // The first Ins turns insert mode on and the second turns it off; each snapshot shows the
    // effect of the key before it.
    EXPECT_TRUE(waits()[1].insertCursor);
    EXPECT_FALSE(waits()[2].insertCursor);
    EXPECT_EQ(waits()[3].cursorColumn, fieldColumn + 4);
    EXPECT_EQ(waits()[0].attr(fieldRow, fieldColumn), 0x6F);
}

TEST_F(FieldEditorTest, EmptyAnswersAndEscRecordNothing) {
    edit(5, "  ", 0, keys(key(k::Enter)));
    edit(5, "abc", 0, keys(key(k::Esc)));
    EXPECT_EQ(ui::historyCount(), 0);
}

TEST_F(FieldEditorTest, AnAnswerRepeatedInARowIsStoredOnce) {
    // A new answer is compared only with the newest entry: the second foo is dropped, but after
    // bar another foo is stored. Index 0 is the oldest.
    edit(5, {}, 0, keys("foo", key(k::Enter)));
    edit(5, {}, 0, keys("foo", key(k::Enter)));
    ASSERT_EQ(ui::historyCount(), 1);
    edit(5, {}, 0, keys("bar", key(k::Enter)));
    edit(5, {}, 0, keys("foo", key(k::Enter)));
    ASSERT_EQ(ui::historyCount(), 3);
    EXPECT_EQ(ui::historyText(0), "foo");
    EXPECT_EQ(ui::historyText(1), "bar");
    EXPECT_EQ(ui::historyText(2), "foo");
}

TEST_F(FieldEditorTest, TheTwelfthAnswerDropsTheOldest) {
    for (int i = 1; i <= 12; ++i)
        edit(5, {}, 0, keys(text("a" + std::to_string(i)), key(k::Enter)));
    ASSERT_EQ(ui::historyCount(), ui::historySlots);
    // With 11 slots, the twelfth answer pushes out a1 and the others move down one index.
    EXPECT_EQ(ui::historyText(0), "a2");
    EXPECT_EQ(ui::historyText(10), "a12");
}

TEST_F(FieldEditorTest, UpAndDownWalkTheHistory) {
    edit(6, {}, 0, keys("one", key(k::Enter)));
    edit(6, {}, 0, keys("two", key(k::Enter)));
    const Key up = key(k::Up), down = key(k::Down);
    // Up, Up, Up (beeps at the oldest), Down, Down (back at this edit's own
    // initial text), Down (beeps), Up, Up, Enter.
    waits().clear();
    auto answer = edit(6, "mine", 0, keys(up, up, up, down, down, down, up, up, key(k::Enter)));
    EXPECT_EQ(answer, "one");
    EXPECT_EQ(beeps(), 2u);
    // Nine keys, nine waits; the eight snapshots of the two earlier edits were cleared above.
    ASSERT_EQ(waits().size(), 9u);
    EXPECT_EQ(waits()[1].cp437(fieldRow, fieldColumn, 6), "two   ");
    EXPECT_EQ(waits()[2].cp437(fieldRow, fieldColumn, 6), "one   ");
    EXPECT_EQ(waits()[5].cp437(fieldRow, fieldColumn, 6), "mine  ");
    EXPECT_EQ(waits()[1].cursorColumn, fieldColumn);  // replace field puts the cursor at the start
    ASSERT_EQ(ui::historyCount(), 3);
    // The recalled text is stored again because the newest entry was two, not one.
    EXPECT_EQ(ui::historyText(2), "one");
}

// A stand-in ring of three windows for the path source.
const char* const ringPaths[] = {"C:\\", "D:\\WORK", "C:\\DOS"};
int firstUses = 0;
std::string ringPath(int& walker, int direction) {
    // A negative walker marks the first fetch of an edit; it starts from window 0 before the step
    // is taken.
    if (walker < 0) {
        ++firstUses;
        walker = 0;
    }
    // Adding 3 keeps a step back from going negative: from 0, (0 - 1 + 3) % 3 = 2.
    walker = (walker + direction + 3) % 3;
    return ringPaths[walker];
}

TEST_F(FieldEditorTest, PgUpAndPgDnFetchWindowPaths) {
    ui::setWindowPathSource(ringPath);
    firstUses = 0;
    // PgDn steps from 0 to 1 (D:\WORK) and on to 2 (C:\DOS), and PgUp returns to 1. A fetched path
    // puts the cursor at the start, so E: overwrites D: there.
    auto answer =
        edit(10, "x", 0, keys(key(k::PgDn), key(k::PgDn), key(k::PgUp), "E:", key(k::Enter)));
    EXPECT_EQ(answer, "E:\\WORK");
    EXPECT_EQ(waits()[1].cp437(fieldRow, fieldColumn, 10), "D:\\WORK   ");
    EXPECT_EQ(waits()[2].cp437(fieldRow, fieldColumn, 10), "C:\\DOS    ");
    EXPECT_EQ(firstUses, 1);
    edit(10, "x", 0, keys(key(k::PgUp), key(k::Enter)));
    EXPECT_EQ(firstUses, 2);  // every edit starts the walker afresh
    // The source stays set after an edit ends, so it is taken out here.
    ui::setWindowPathSource(nullptr);
}

}  // namespace

namespace {

TEST_F(FieldEditorTest, PgDnInTheOnlyWindowFetchesItsPathEveryTime) {
    filewin::resetWindows();
    ui::setWindowPathSource(filewin::windowRingPath);
    std::strcpy(filewin::current.path, "C:\\WORK");
    const Key pgDn = key(k::PgDn);
    // The D typed between the fetches turns the path into D:\WORK, so the second PgDn has to fetch
    // it anew for the check at index 3 to pass.
    auto answer = edit(10, {}, 0, keys(pgDn, "D", pgDn, key(k::PgUp), key(k::Enter)));
    EXPECT_EQ(answer, "C:\\WORK");
    EXPECT_EQ(waits().at(1).cp437(fieldRow, fieldColumn, 10), "C:\\WORK   ");
    EXPECT_EQ(waits().at(3).cp437(fieldRow, fieldColumn, 10), "C:\\WORK   ");
}

}  // namespace
