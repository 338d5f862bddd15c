/*
 * Runs the whole program on scripted keys and checks the menu screens. A run records a screen at
 * each wait for a key, including the one after the script has run out, so four keys give five
 * screens. Index 1 is the main loop, to which closed menus must return unchanged.
 */
#include <gtest/gtest.h>

#include "harness/scenario.h"
#include "runtime/keys.h"
#include "tests/ui/ui_fixture.h"

namespace {

using namespace zltest;
using uitest::sameScreen;
namespace k = runtime::key;

TEST(MenuScenario, ZelvaranInformationShowsTheStartupScreenUntilAKey) {
    Scenario s;
    s.keys = keys(" ", "o", "i", "x");
    Result r = runScenario(s);
    EXPECT_TRUE(r.scriptExhausted);
    // Start-up, the loop, the Other pull-down, the information screen, the loop.
    ASSERT_EQ(r.screens.size(), 5u);
    EXPECT_TRUE(r.screens[2].contains("Zelvaran Information"));
    EXPECT_TRUE(r.screens[3].contains(" Press any key to continue "));
    EXPECT_FALSE(r.screens[3].contains("Zelvaran Information"));  // pull-downs closed first
    EXPECT_TRUE(sameScreen(r.screens[4], r.screens[1]));
}

TEST(MenuScenario, EscClosesOnePullDownAtATime) {
    Scenario s;
    // The blank leaves the start-up screen; f and c then open Files and Copy.
    s.keys = keys(" ", "f", "c", key(k::Esc), key(k::Esc));
    Result r = runScenario(s);
    ASSERT_EQ(r.screens.size(), 6u);
    EXPECT_TRUE(r.screens[3].contains("Use DOS Verify"));
    EXPECT_FALSE(r.screens[4].contains("Use DOS Verify"));  // Copy closed,
    EXPECT_TRUE(r.screens[4].contains("Copy File(s)"));     // Files still open
    EXPECT_TRUE(sameScreen(r.screens[5], r.screens[1]));
}

}  // namespace
