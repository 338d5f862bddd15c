#include "ui/menu.h"

#include <cstring>
#include <string>
#include <vector>

#include "config/settings.h"
#include "dos/files.h"
#include "filewin/display.h"
#include "shell/main_loop.h"
#include "tests/ui/ui_fixture.h"
#include "ui/menu_tables.h"
#include "ui/status_line.h"

namespace {

using namespace zltest;
using ui::ItemKind;
using ui::MenuItem;
using uitest::sameScreen;
namespace k = runtime::key;

// Colour defaults of MENU TEXT, HIGHLIGHTED MENU TEXT, SELECTED MENU TEXT and
// the mixed colour of a highlighted hot letter.
constexpr std::uint8_t menuText = 0x70, hotText = 0x71, selectedText = 0x60, selectedHot = 0x61;

// Columns of the main bar's titles.
constexpr int dirColumn = 1, filesColumn = 6, helpColumn = 13, otherColumn = 19, quitColumn = 60;

const std::string mainBarRow =
    " Dir  Files  Help  Other  Sort  Tag/Untag  Windows  Xecute  Quit" + std::string(16, ' ');

// The rows below the bar (down to lastRow) are the same on both screens.
bool sameBelowBar(const Snapshot& a, const Snapshot& b, int lastRow = 24) {
    for (int r = 1; r <= lastRow; ++r)
        if (a.characters[r] != b.characters[r] || a.attributes[r] != b.attributes[r]) return false;
    return true;
}

MenuItem endItem() {
    return {ItemKind::Title, 0, 0, nullptr, nullptr, nullptr, nullptr};
}

struct Performed {
    char hotLetter = 0;
    int title = -1;
    int depth = 0;
    Snapshot screen;
    int count = 0;
};
Performed performed;
void recordPerformed() {
    performed.hotLetter = ui::currentHotLetter();
    performed.title = ui::menu.currentTitle;
    performed.depth = ui::menu.depth;
    performed.screen = screen();
    ++performed.count;
}

class MenuTest : public uitest::UiTest {
  protected:
    void SetUp() override { fresh(); }
    // A new PC with the main bar drawn and the menu state idle.
    void fresh() {
        uitest::startWith({});
        ui::menu = ui::MenuState{};
        runtime::pushBackKeyCode(0);
        performed = Performed{};
        ui::drawBar(ui::mainBar);
        before = screen();
    }
    // Runs the main loop on the keys; the script ends with Alt-Q.
    void run(const std::vector<Key>& typed) {
        script(keys(typed, key(k::AltQ)));
        EXPECT_EQ(shell::mainLoop(), k::AltQ);
        // The loop's first wait shows the screen as it was; the tests look
        // at the waits after each of their keys.
        ASSERT_FALSE(waits().empty());
        EXPECT_TRUE(sameScreen(waits().front(), before));
        waits().erase(waits().begin());
    }
    Snapshot before;
};

TEST_F(MenuTest, BarShowsTheTitlesWithTheirHotLetters) {
    EXPECT_EQ(before.cp437(0, 0, 80), mainBarRow);
    EXPECT_EQ(before.attr(0, dirColumn), hotText);
    EXPECT_EQ(before.attr(0, dirColumn + 1), menuText);
    EXPECT_EQ(before.attr(0, 32), hotText);  // the T of Tag/Untag
    EXPECT_EQ(before.attr(0, 79), menuText);
    EXPECT_EQ(ui::menu.titleCount, 9);
    EXPECT_EQ(ui::menu.titleColumns[3], otherColumn);
}

TEST_F(MenuTest, ABarTooLongForTheRowIsCutAtItsEnd) {
    static MenuItem bar[] = {
        {ItemKind::Title, 0, 0, nullptr, "A-very-long-title-of-forty-characters...", nullptr,
         nullptr},
        {ItemKind::Title, 0, 0, nullptr, "B-another-long-title-of-forty-characters", nullptr,
         nullptr},
        {ItemKind::Title, 0, 0, nullptr, "C-beyond", nullptr, nullptr},
        endItem(),
    };
    ui::drawBar(bar);
    ui::menu.currentTitle = 2;
    ui::setBarState(1);
    EXPECT_TRUE(sameBelowBar(screen(), before));
    EXPECT_EQ(screen().cp437(0, 76, 4), "ract");
    EXPECT_EQ(ui::menu.titleCount, 3);
    ui::setBarState(0);
    ui::drawBar(ui::mainBar);
}

TEST_F(MenuTest, StarThenLeftAndRightWrapAroundTheBar) {
    run(keys("*", key(k::Left), key(k::Right), key(k::Esc)));
    ASSERT_EQ(waits().size(), 4u);
    // "*" opened the first title's pull-down.
    EXPECT_EQ(waits()[0].cp437(2, 4, 29), "Login New Directory     Alt-L");
    // Left on the first title: the last, which has no pull-down, highlighted.
    const Snapshot& onQuit = waits()[1];
    EXPECT_EQ(onQuit.cp437(0, quitColumn - 1, 6), " Quit ");
    EXPECT_EQ(onQuit.attr(0, quitColumn), selectedText);
    EXPECT_TRUE(sameBelowBar(onQuit, before));
    // Right on the last title: the first again, its pull-down open.
    const Snapshot& onDir = waits()[2];
    EXPECT_EQ(onDir.attr(0, dirColumn), selectedText);
    EXPECT_EQ(onDir.cp437(2, 4, 29), "Login New Directory     Alt-L");
    EXPECT_TRUE(sameBelowBar(waits()[3], before));
    EXPECT_EQ(ui::menu.barState, 0);
}

TEST_F(MenuTest, APullDownShowsMakeChoiceInTheStatusLine) {
    ui::statusOutput = true;
    ui::showStatus(0, "Ready!");
    before = screen();
    run(keys("s", key(k::Esc)));
    ui::statusOutput = false;
    EXPECT_EQ(waits().at(0).cp437(24, 3, 25), "Make Choice (ESC quits)  ");
    EXPECT_EQ(waits().at(1).cp437(24, 3, 25), "Ready!                   ");
}

TEST_F(MenuTest, RightInsideFilesMovesToHelpWithEveryPullDownClosed) {
    ui::statusOutput = true;
    ui::showStatus(0, "Ready!");
    before = screen();
    run(keys("f", "c", key(k::Right)));
    ui::statusOutput = false;
    ASSERT_EQ(waits().size(), 3u);
    EXPECT_EQ(waits()[2].cp437(24, 3, 16), "Make selection  ");
    EXPECT_FALSE(sameBelowBar(waits()[1], before));  // Files and Copy open
    const Snapshot& onHelp = waits()[2];
    EXPECT_TRUE(sameBelowBar(onHelp, before, 23));
    EXPECT_EQ(onHelp.cp437(0, helpColumn - 1, 6), " Help ");
    EXPECT_EQ(onHelp.attr(0, helpColumn), selectedText);
    EXPECT_EQ(ui::menu.barState, 1);
    EXPECT_EQ(ui::menu.depth, -1);
    // Enter performs the highlighted title and ends the selection.
    EXPECT_EQ(ui::menuKey(k::Enter), 1);
    EXPECT_EQ(ui::menu.barState, 0);
    EXPECT_EQ(ui::menu.currentItem, &ui::mainBar[2]);
}

TEST_F(MenuTest, AltSOpensSetupParametersBelowOther) {
    run(keys(key(k::AltS), key(k::Esc)));
    const Snapshot& shown = waits().at(0);
    EXPECT_EQ(shown.cp437(0, otherColumn - 1, 7), " Other ");
    EXPECT_EQ(shown.attr(0, otherColumn), selectedText);
    // The box's inner cells start at row 2 under the title; its frame one
    // row up and one column left. Widest text: 32, so 35 inner columns.
    EXPECT_EQ(shown.cp437(1, otherColumn - 1, 37), "\xC9" + std::string(35, '\xCD') + "\xBB");
    EXPECT_EQ(shown.cp437(2, otherColumn, 35), "  Screen Colors" + std::string(20, ' '));
    EXPECT_EQ(shown.cp437(6, otherColumn - 1, 37), "\xC7" + std::string(35, '\xC4') + "\xB6");
    EXPECT_EQ(ui::menu.currentTitle, 3);
}

// An item with both runs its action first: the submenu opens with what the
// action prepared (here the apply entry's text and a toggle), from a shortcut
// under its title and from a letter beside its parent.
std::uint8_t preparedHidden = 0;
void prepareAttributes() {
    recordPerformed();
    std::strcpy(ui::changeAttribsText, "Change Attrib's for README.TXT");
    ui::attributeHidden = preparedHidden;
}

TEST_F(MenuTest, APreparingActionRunsBeforeItsSubmenuOpens) {
    struct Case {
        const char* name;
        std::vector<Key> typed;
        std::size_t shownAt;  // the wait that shows the submenu
        int depthDuringAction, frameRow, frameColumn;
    };
    const Key esc = key(k::Esc);
    const std::vector<Case> cases = {
        // No pull-down open: under the Files title.
        {"Alt-A", keys(key(k::AltA), esc), 0, -1, 1, filesColumn - 1},
        // Beside Attributes-1 (column 6 + 29 + 2 = 37, inner width 22) would
        // pass column 79: 74 - 30, two rows below its item's row.
        {"letters", keys("f", "a", "c", esc, esc, esc), 2, 1, 3, 43},
    };
    ASSERT_EQ(ui::setMenuAction(ui::attributesMenu, "Current File  Alt-A", prepareAttributes), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        performed = Performed{};
        preparedHidden = 1;
        run(c.typed);
        ASSERT_EQ(performed.count, 1);
        EXPECT_EQ(performed.hotLetter, 'C');
        EXPECT_EQ(performed.depth, c.depthDuringAction);
        const Snapshot& shown = waits().at(c.shownAt);
        // The widest text is the prepared one (30): 33 inner columns.
        EXPECT_EQ(shown.cp437(c.frameRow, c.frameColumn, 35),
                  "\xC9" + std::string(33, '\xCD') + "\xBB");
        const int inner = c.frameColumn + 1, top = c.frameRow + 1;
        EXPECT_EQ(shown.cp437(top, inner, 33), "  Quit W/O Changing Attrib's     ");
        EXPECT_EQ(shown.cp437(top + 2, inner, 33), "  Change Attrib's for README.TXT ");
        EXPECT_EQ(shown.cp437(top + 5, inner, 8), "\xFB Hidden");
        EXPECT_TRUE(sameBelowBar(waits().back(), before));
    }
    ui::setMenuAction(ui::attributesMenu, "Current File  Alt-A", nullptr);
    std::strcpy(ui::changeAttribsText, "Change Attrib's for Tagged Files");
    ui::attributeHidden = 0;
}

// A pull-down opened from the bar moves left at the right edge but stays on
// row 2; one too long for the rows below moves up, its last item on row 22.
TEST_F(MenuTest, PullDownsFromTheBarKeepInsideTheScreen) {
    struct Case {
        int titleColumn, widest, items, frameRow, frameColumn;
    };
    const Case cases[] = {
        {63, 11, 3, 1, 62},  // 63 + 11 + 5 = 79: where it is
        {63, 12, 3, 1, 61},  // 80: column 74 - 12
        {4, 5, 19, 1, 3},    // 19 + 2 + 2 = 23: row 2
        {4, 5, 20, 2, 3},    // 24: row 23 - 20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.titleColumn) + " " + std::to_string(c.widest) + " " +
                     std::to_string(c.items));
        fresh();
        std::string first(c.titleColumn - 3, 'y'), widest(c.widest, 'x');
        std::vector<MenuItem> list;
        for (int i = 0; i < c.items; ++i)
            list.push_back(
                {ItemKind::Entry, 0, 0, nullptr, i == 1 ? widest.c_str() : "x", nullptr, nullptr});
        list.push_back(endItem());
        MenuItem bar[] = {{ItemKind::Title, 0, 0, nullptr, first.c_str(), nullptr, nullptr},
                          {ItemKind::Title, 0, 0, nullptr, "Z", nullptr, list.data()},
                          endItem()};
        ui::drawBar(bar);
        before = screen();
        run(keys("z", key(k::Esc)));
        ASSERT_EQ(ui::menu.titleColumns[1], c.titleColumn);
        const Snapshot& shown = waits().at(0);
        const int right = c.frameColumn + c.widest + 4, bottom = c.frameRow + c.items + 1;
        EXPECT_EQ(shown.cp437(c.frameRow, c.frameColumn, 1), "\xC9");
        EXPECT_EQ(shown.cp437(c.frameRow, right, 1), "\xBB");
        EXPECT_EQ(shown.cp437(bottom, c.frameColumn, 1), "\xC8");
        EXPECT_EQ(shown.cp437(c.frameRow + 2, c.frameColumn + 1, c.widest + 2), "  " + widest);
        EXPECT_TRUE(sameBelowBar(waits().at(1), before));
        ui::drawBar(ui::mainBar);
    }
}

// "Press ESC to continue" has neither action nor submenu: choosing it only
// moves the highlight. "Quit W/O Changing Attrib's" has an action that does
// nothing, so choosing it closes every pull-down.
TEST_F(MenuTest, ItemsWithoutAnActionStayAndAnEmptyActionClosesEverything) {
    const Key esc = key(k::Esc);
    run(keys(key(k::AltS), "o", "p", esc, esc, "f", "a", "c", "q"));
    ASSERT_EQ(waits().size(), 9u);
    // Other Options: beside Setup it would pass column 79, so 74 - 28 and two
    // rows below its item (2 + 9): inner cells from row 13, column 46.
    const Snapshot& opened = waits()[1];
    const Snapshot& chosen = waits()[2];
    EXPECT_EQ(opened.cp437(18, 46, 23), "  Press ESC to continue");
    EXPECT_EQ(opened.attr(13, 46), selectedText);
    EXPECT_EQ(chosen.attr(13, 46), menuText);
    EXPECT_EQ(chosen.attr(18, 46), selectedText);
    EXPECT_EQ(chosen.cp437(13, 46, 30), opened.cp437(13, 46, 30));  // still open
    EXPECT_FALSE(sameBelowBar(waits()[7], before));                 // Files, Attributes-1, -2
    EXPECT_TRUE(sameBelowBar(waits()[8], before));
    EXPECT_EQ(ui::menu.depth, -1);
    EXPECT_EQ(ui::menu.currentItem, &ui::attributeChangeMenu[0]);
    EXPECT_TRUE(tones().empty());  // nothing refused
}

TEST_F(MenuTest, HighlightedItemShowsItsHotLetterInTheMixedColour) {
    run(keys("o", key(k::Down), key(k::Esc)));
    const Snapshot& opened = waits().at(0);
    int text = otherColumn + 2;
    // "Selection Criteria": hot C at 10, highlighted.
    EXPECT_EQ(opened.attr(2, text), selectedText);
    EXPECT_EQ(opened.attr(2, text + 10), selectedHot);
    // "Zelvaran Information": hot I at 9, plain.
    EXPECT_EQ(opened.attr(3, text), menuText);
    EXPECT_EQ(opened.attr(3, text + 9), hotText);
    const Snapshot& moved = waits().at(1);
    EXPECT_EQ(moved.attr(2, text + 10), hotText);
    EXPECT_EQ(moved.attr(3, text + 9), selectedHot);
}

TEST_F(MenuTest, ToggleWithoutActionFlipsItsMarkAndKeepsThePullDownOpen) {
    config::settings.dosVerify = 0;
    run(keys("f", "c", "r", "r", key(k::Esc), key(k::Esc)));
    ASSERT_EQ(waits().size(), 6u);
    // Copy opens beside Files (inner width 29) at the row of its item.
    const int copyColumn = filesColumn + 29 + 2, verifyRow = 2 + 1 + 3;
    EXPECT_EQ(waits()[1].cp437(verifyRow, copyColumn, 16), "\xAA Use DOS Verify");
    EXPECT_EQ(waits()[2].cp437(verifyRow, copyColumn, 16), "\xFB Use DOS Verify");
    EXPECT_EQ(waits()[2].attr(verifyRow, copyColumn + 2 + 10), selectedHot);  // the r
    EXPECT_EQ(waits()[3].cp437(verifyRow, copyColumn, 16), "\xAA Use DOS Verify");
    EXPECT_EQ(config::settings.dosVerify, 0);
    EXPECT_EQ(waits()[4].cp437(verifyRow, copyColumn, 16), before.cp437(verifyRow, copyColumn, 16));
    EXPECT_TRUE(sameBelowBar(waits()[5], before));
}

TEST_F(MenuTest, NestedPullDownsMoveInsideTheRightEdge) {
    run(keys(key(k::AltS), "s", "s", key(k::Esc), key(k::Esc), key(k::Esc)));
    ASSERT_EQ(waits().size(), 6u);
    // Startup Defaults (widest 26) would pass column 79: it moves to 74 - 26
    // and two rows down from its item's row (2 + 5).
    EXPECT_EQ(waits()[1].cp437(8, 47, 1), "\xC9");
    EXPECT_EQ(waits()[1].cp437(9, 48, 20), "  Selection Attribs ");
    // Sort Options (10 items, widest 21) likewise, then lifted to end on row 22.
    EXPECT_EQ(waits()[2].cp437(12, 52, 1), "\xC9");
    EXPECT_EQ(waits()[2].cp437(13, 53, 9), "\xAA by Name");
    EXPECT_EQ(waits()[2].cp437(23, 52, 1), "\xC8");
    EXPECT_TRUE(sameBelowBar(waits()[5], before));
}

TEST_F(MenuTest, UpAndDownWrapAndSkipSeparators) {
    static MenuItem list[] = {
        {ItemKind::Entry, 0, 0, nullptr, "Alpha", nullptr, nullptr},
        {ItemKind::Entry, 0, 0, nullptr, "Beta", nullptr, nullptr},
        {ItemKind::Entry, 0, 0, nullptr, "Gamma", nullptr, nullptr},
        {ItemKind::Separator, 0, 0, nullptr, "", nullptr, nullptr},
        endItem(),
    };
    static MenuItem bar[] = {{ItemKind::Title, 0, 0, nullptr, "Test", nullptr, list}, endItem()};
    ui::drawBar(bar);
    before = screen();
    run(keys("t", key(k::Up), key(k::Down), key(k::Esc)));
    ASSERT_EQ(waits().size(), 4u);
    // Under the first title the box keeps off the screen's edge: column 2.
    EXPECT_EQ(waits()[0].cp437(5, 1, 10), "\xC7" + std::string(8, '\xC4') + "\xB6");
    EXPECT_EQ(waits()[1].attr(4, 2), selectedText);  // Up from Alpha: Gamma
    EXPECT_EQ(waits()[1].attr(2, 2), menuText);
    EXPECT_EQ(waits()[2].attr(2, 2), selectedText);  // Down from Gamma: Alpha
    EXPECT_EQ(waits()[2].attr(4, 2), menuText);
    ui::drawBar(ui::mainBar);
}

TEST_F(MenuTest, ALetterTwoItemsShareChoosesTheUpperOne) {
    static std::uint8_t first = 0, second = 0;
    static MenuItem list[] = {
        {ItemKind::Toggle, 0, 0, &first, "Apple", nullptr, nullptr},
        {ItemKind::Toggle, 0, 0, &second, "Apricot", nullptr, nullptr},
        endItem(),
    };
    static MenuItem bar[] = {{ItemKind::Title, 0, 0, nullptr, "Test", nullptr, list}, endItem()};
    ui::drawBar(bar);
    before = screen();
    run(keys("t", key(k::Down), "a", "A", "a", key(k::Esc)));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(waits().at(1).attr(3, 2), selectedText);
    EXPECT_EQ(waits().at(2).attr(2, 2), selectedText);  // the choice moved the highlight up
    EXPECT_EQ(waits().at(2).cp437(2, 2, 1), "\xFB");
    ui::drawBar(ui::mainBar);
}

TEST_F(MenuTest, EnterChoosesTheHighlightedItem) {
    static MenuItem list[] = {
        {ItemKind::Entry, 0, 0, nullptr, "Alpha", recordPerformed, nullptr},
        {ItemKind::Entry, 0, 0, nullptr, "Beta", recordPerformed, nullptr},
        endItem(),
    };
    static MenuItem bar[] = {{ItemKind::Title, 0, 0, nullptr, "Test", nullptr, list}, endItem()};
    ui::drawBar(bar);
    before = screen();
    run(keys("t", key(k::Down), key(k::Enter)));
    EXPECT_EQ(performed.count, 1);
    EXPECT_EQ(performed.hotLetter, 'B');
    EXPECT_EQ(performed.depth, -1);  // every pull-down closed before the action
    ui::drawBar(ui::mainBar);
}

TEST_F(MenuTest, WindowsCommandsAreFoundThroughTheMainBarShortcuts) {
    struct Case {
        runtime::KeyCode key;
        const char* text;
        char hot;
    };
    const Case cases[] = {{k::F7, "Open     F7", 'O'},
                          {k::F8, "Close    F8", 'C'},
                          {k::F9, "Next     F9", 'N'},
                          {k::F10, "Prev     F10", 'P'}};
    for (const Case& c : cases)
        ASSERT_EQ(ui::setMenuAction(ui::windowsMenu, c.text, recordPerformed), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        performed = Performed{};
        EXPECT_EQ(ui::menuKey(c.key), 1);
        EXPECT_EQ(performed.count, 1);
        EXPECT_EQ(performed.hotLetter, c.hot);
        EXPECT_EQ(performed.title, 6);  // Windows
    }
    ui::drawBar(ui::treeBar);
    EXPECT_EQ(ui::menuKey(k::F7), 0);
    EXPECT_EQ(ui::menu.currentTitle, 0);
    ui::drawBar(ui::mainBar);
    for (const Case& c : cases)
        ui::setMenuAction(ui::windowsMenu, c.text, nullptr);
}

TEST_F(MenuTest, AltXFindsXecuteFileUnderFilesFirst) {
    ui::setMenuAction(ui::mainBar, "Xecute File          Alt-X", recordPerformed);
    ui::setMenuAction(ui::mainBar, "Current File  Alt-X", recordPerformed);
    EXPECT_EQ(ui::menuKey(k::AltX), 1);
    EXPECT_EQ(performed.title, 1);
    EXPECT_EQ(ui::menu.currentItem, ui::findMenuItem(ui::filesMenu, "Xecute File          Alt-X"));
    ui::setMenuAction(ui::mainBar, "Xecute File          Alt-X", nullptr);
    ui::setMenuAction(ui::mainBar, "Current File  Alt-X", nullptr);
}

TEST_F(MenuTest, AShortcutInsideAPullDownClosesThemAllBeforeItsItemRuns) {
    ui::setMenuAction(ui::eraseMenu, "Current File  Alt-E", recordPerformed);
    run(keys("o", "c", key(k::AltE)));
    ui::setMenuAction(ui::eraseMenu, "Current File  Alt-E", nullptr);
    ASSERT_EQ(performed.count, 1);
    EXPECT_EQ(performed.depth, -1);
    EXPECT_EQ(performed.hotLetter, 'C');
    EXPECT_TRUE(sameBelowBar(performed.screen, before));
    // Its title, not the one whose pull-down was open, is highlighted while it runs.
    EXPECT_EQ(performed.screen.cp437(0, filesColumn - 1, 7), " Files ");
    EXPECT_EQ(performed.screen.attr(0, filesColumn), selectedText);
    EXPECT_EQ(performed.screen.attr(0, otherColumn), hotText);
    EXPECT_TRUE(sameBelowBar(screen(), before));
}

TEST_F(MenuTest, AltQInsideAPullDownAsksAndGoesOnWhenDeclined) {
    run(keys("f", key(k::AltQ), "n", key(k::Esc)));
    ASSERT_EQ(waits().size(), 4u);
    EXPECT_TRUE(waits()[1].contains("Quit ZELVARAN and return to DOS? (y/N): "));
    EXPECT_TRUE(sameScreen(waits()[2], waits()[0]));
    EXPECT_TRUE(sameBelowBar(waits()[3], before));
}

TEST_F(MenuTest, LeavingTheProgramFromAPullDownTakesThePullDownsAlong) {
    shell::state.launchDirectory = dos::currentDirectory();
    script(keys("f", "c", key(k::AltQ), "y"));
    EXPECT_THROW(shell::mainLoop(), ProgramExited);
    EXPECT_EQ(ui::menu.depth, -1);
}

// An action of a toggle that keeps other toggles in step (one of a group).
std::uint8_t radio[2] = {1, 0};
void chooseRadio() {
    radio[0] = ui::currentHotLetter() == 'O';
    radio[1] = !radio[0];
    ui::redrawPullDown();
}

TEST_F(MenuTest, ActionsOfTogglesRedrawThePullDown) {
    static MenuItem list[] = {
        {ItemKind::Toggle, 0, 0, &radio[0], "One", chooseRadio, nullptr},
        {ItemKind::Toggle, 0, 0, &radio[1], "Two", chooseRadio, nullptr},
        endItem(),
    };
    static MenuItem bar[] = {{ItemKind::Title, 0, 0, nullptr, "Test", nullptr, list}, endItem()};
    ui::drawBar(bar);
    before = screen();
    run(keys("t", "t", key(k::Esc)));
    EXPECT_EQ(waits().at(1).cp437(2, 2, 5), "\xAA One");
    EXPECT_EQ(waits().at(1).cp437(3, 2, 5), "\xFB Two");
    EXPECT_EQ(waits().at(1).attr(3, 5), selectedText);
    EXPECT_EQ(waits().at(1).attr(2, 5), menuText);
    ui::drawBar(ui::mainBar);
}

TEST_F(MenuTest, SavedMenuStateComesBackWithItsBar) {
    ui::menu.currentTitle = 3;
    ui::setBarState(1);
    runtime::pushBackKeyCode(0);
    ui::SavedMenuState saved = ui::saveMenuState();
    ui::setBarState(0);
    ui::drawBar(ui::treeBar);
    EXPECT_EQ(screen().cp437(0, 0, 8), " Login  ");
    ui::restoreMenuState(saved);
    EXPECT_EQ(ui::menu.currentBar, ui::mainBar);
    EXPECT_EQ(ui::menu.barState, 1);
    EXPECT_EQ(screen().cp437(0, otherColumn - 1, 7), " Other ");
    EXPECT_EQ(screen().attr(0, otherColumn), selectedText);
    ui::setBarState(0);
}

TEST_F(MenuTest, SetBarStateQueuesTheCurrentTitlesLetterOnlyWhenItHasAPullDown) {
    ui::menu.currentTitle = 4;  // Sort
    ui::setBarState(1);
    script(keys("z"));
    EXPECT_EQ(runtime::readKeyCode(), 'S');
    ui::menu.currentTitle = 2;  // Help
    ui::setBarState(1);
    EXPECT_EQ(runtime::readKeyCode(), 'z');
    ui::setBarState(0);
}

TEST_F(MenuTest, TogglesAndFlagsOfTheTables) {
    // Every toggle shows a byte; the setup's copies and the Files menu's flip the same one.
    EXPECT_EQ(ui::findMenuItem(ui::copyMenu, "Use DOS Verify")->flag, &config::settings.dosVerify);
    EXPECT_EQ(ui::findMenuItem(ui::copyOptionsMenu, "Use DOS Verify")->flag,
              &config::settings.dosVerify);
    EXPECT_EQ(ui::findMenuItem(ui::viewerFindMenu, "Require Case Match")->flag,
              &config::settings.caseMatch);
    EXPECT_EQ(ui::setMenuAction(ui::mainBar, "Require Case Match", nullptr), 1);
    EXPECT_EQ(ui::setMenuAction(ui::viewerBar, "1", nullptr), 1);  // one list under Set and Go
}

}  // namespace
