// The screen-save stack, and the display handed to a child program and
// taken back.
#include <gtest/gtest.h>

#include <string>

#include "dos/bios.h"
#include "dos/environment.h"
#include "dos/memory.h"
#include "harness/scenario.h"
#include "runtime/control.h"
#include "shell/shell.h"
#include "ui/menu_tables.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"

namespace {

using namespace zltest;
namespace k = runtime::key;

// Compares what is displayed and leaves out the cursor; the output position is checked separately.
bool sameScreen(const Snapshot& a, const Snapshot& b) {
    return a.characters == b.characters && a.attributes == b.attributes;
}

TEST(ScreenStack, TwoScreensComeBackInTurnWithTheirOutputPositions) {
    // The one scripted key, Esc, is for the message of the refused save further down.
    startPc({key(k::Esc)});
    dos::startMemory();
    const std::uint32_t freeAtStart = dos::largestFreeBlock();

    ui::putTextAt(3, 0, "first screen");
    const Snapshot first = screen();
    const int firstPosition = ui::outputPosition();
    ui::saveScreen();
    ui::selectColor(ui::HighlightedText);
    ui::clearScreen();
    ui::putTextAt(10, 20, "second screen");
    const Snapshot second = screen();
    const int secondPosition = ui::outputPosition();
    ui::saveScreen();
    EXPECT_EQ(ui::screenSaveDepth(), 2);
    // A text screen takes 80 * 25 * 2 = 4000 bytes. The comparison is strict, so the two saves
    // together must cost more than the bare images.
    EXPECT_LT(dos::largestFreeBlock(), freeAtStart - 2 * 4000);

    // The stack holds two: a third save is refused like one without memory.
    ui::clearScreen();
    // Taken before the refused save, to show that the message is removed again and leaves the
    // screen as it was.
    const Snapshot third = screen();
    EXPECT_THROW(ui::saveScreen(), runtime::Abandon);
    ASSERT_EQ(waits().size(), 1u);
    EXPECT_TRUE(waits()[0].contains("No memory to save screen image"));
    EXPECT_EQ(ui::screenSaveDepth(), 2);
    EXPECT_TRUE(sameScreen(screen(), third));

    // Moves the output position away first, so that the right value afterwards can only come from
    // the saved screen.
    ui::setPosition(24, 79);
    ui::restoreScreen();
    EXPECT_TRUE(sameScreen(screen(), second));
    EXPECT_EQ(ui::outputPosition(), secondPosition);
    EXPECT_EQ(ui::screenSaveDepth(), 1);
    ui::restoreScreen();
    EXPECT_TRUE(sameScreen(screen(), first));
    EXPECT_EQ(ui::outputPosition(), firstPosition);
    EXPECT_EQ(ui::screenSaveDepth(), 0);
    EXPECT_EQ(dos::largestFreeBlock(), freeAtStart);
}

// What the child found and what the program had again afterwards.
std::string handOver;

// Adds one entry to the log, such as "child: mode 3 page 0 cursor 6-7 given; ". The closing
// "given" appears while the display is handed over.
void noteVideo(const char* when) {
    dos::CursorInfo cursor = dos::readCursor(0);
    handOver += std::string(when) + ": mode " + std::to_string(dos::getVideoMode().mode) +
                " page " + std::to_string(dos::getVideoMode().page) + " cursor " +
                (dos::cursorHidden()
                     ? std::string("hidden")
                     : std::to_string(cursor.startLine) + "-" + std::to_string(cursor.endLine)) +
                (dos::displayGiven() ? " given" : "") + "; ";
}

// A command that runs a child which switches the video mode.
void runModeSwitchingChild() {
    ui::giveDisplayToChild();
    noteVideo("child");
    // Takes whichever of modes 3 and 7 is not active, so the mode really changes in both cases.
    // The cursor shape 2-3 matches neither expected shape, so a leftover would show in the log.
    int other = dos::getVideoMode().mode == 3 ? 7 : 3;
    dos::setVideoMode(other);
    dos::setCursorShape(2, 3);
    ui::takeDisplayBack();
    noteVideo("back");
}

TEST(ChildDisplay, TheChildGetsTheUsersVideoAndTheProgramItsModeBack) {
    struct Case {
        const char* zlpc;
        const char* probe;
    } cases[] = {
        {"video=color",
         "child: mode 3 page 0 cursor 6-7 given; back: mode 3 page 0 cursor hidden; "},
        {"video=mono",
         "child: mode 7 page 0 cursor 11-12 given; back: mode 7 page 0 cursor hidden; "},
    };
    for (const Case& c : cases) {
        Scenario s;
        s.zlpc = c.zlpc;
        // Replaces the action of an existing menu item once the program has started, so the
        // hand-over is run by the menu code, through the keys "o" and "i".
        s.started = [] {
            ui::setMenuAction(ui::otherMenu, "Zelvaran Information", runModeSwitchingChild);
        };
        s.keys = keys(" ", "o", "i");
        s.probe = [] { return handOver; };
        Result r = runScenario(s);
        // The program is still asking for keys when the script runs out, so it went on after the
        // child and did not end.
        EXPECT_TRUE(r.scriptExhausted) << c.zlpc;
        EXPECT_EQ(r.probe, c.probe);
    }
}

}  // namespace
