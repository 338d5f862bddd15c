// The main loop on the scripted PC: which view a key goes to, and the break
// counter it clears after every key.
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "dos/bios.h"
#include "dos/hooks.h"
#include "filewin/file_window.h"
#include "harness/scenario.h"
#include "runtime/keys.h"
#include "runtime/views.h"
#include "shell/shell.h"
#include "ui/menu_tables.h"

namespace {

using namespace zltest;
namespace k = runtime::key;

std::string windowProbe() {
    return std::string(filewin::current.path) +
           " cursor=" + std::to_string(filewin::current.cursor);
}

enum class View { ColorSetup, AnotherView, Tree, Viewer };

const char* nameOf(View view) {
    switch (view) {
        case View::ColorSetup:
            return "colour setup";
        case View::AnotherView:
            return "another view";
        case View::Tree:
            return "tree";
        case View::Viewer:
            return "viewer";
    }
    return "";
}

// The program started in C:\DOS, whose first entry is the directory BIN.
Scenario inDos(std::vector<Key> typed) {
    Scenario s;
    s.files = {{"c/DOS/BIN/", ""}, {"c/DOS/EDIT.COM", "edit"}, {"c/DOS/SORT.EXE", "sort"}};
    s.args = {"DOS"};
    s.keys = keys(" ", typed);
    s.probe = windowProbe;
    return s;
}

// The key with the flags of a view set as if it had the screen.
Result runUnder(View view, Key typed) {
    Scenario s = inDos({typed});
    s.setup = [view](const std::string&) {
        runtime::ViewFlags& flags = runtime::views;
        flags.colorSetupActive = view == View::ColorSetup;
        flags.treeActive = view == View::Tree;
        flags.viewerActive = view == View::Viewer;
        // The tree window and the viewer count as another view too.
        flags.anotherView = view != View::ColorSetup;
    };
    return runScenario(s);
}

TEST(Dispatch, EachKeyAsksTheViewsInItsOwnOrder) {
    const char* stays = "C:\\DOS cursor=0";
    const char* refused = nullptr;  // a beep, and the window as it was
    struct Case {
        View view;
        runtime::KeyCode key;
        const char* probe;
    } cases[] = {
        // The colour setup is not another view: F3 and F4 act on the window.
        {View::ColorSetup, k::F3, "C:\\ cursor=0"},
        {View::ColorSetup, k::F4, "C:\\DOS\\BIN cursor=0"},
        {View::ColorSetup, k::Enter, refused},
        {View::ColorSetup, '=', refused},
        {View::ColorSetup, '+', refused},
        {View::ColorSetup, k::AltF1, refused},
        // Another view alone leaves the cursor keys to the window.
        {View::AnotherView, k::Down, "C:\\DOS cursor=1"},
        {View::AnotherView, k::End, "C:\\DOS cursor=2"},
        {View::AnotherView, k::F3, refused},
        {View::AnotherView, k::F4, refused},
        {View::AnotherView, k::Enter, refused},
        {View::AnotherView, '=', refused},
        {View::AnotherView, '-', refused},
        {View::AnotherView, k::F5, refused},
        {View::AnotherView, k::AltF10, refused},
        {View::Tree, '=', refused},
        {View::Tree, k::F2, refused},
        {View::Tree, k::F6, refused},
        {View::Tree, k::AltF1, refused},
        {View::Viewer, '=', refused},
        {View::Viewer, '+', refused},
        {View::Viewer, k::F3, refused},
        {View::Viewer, k::F4, refused},
        {View::Viewer, k::AltF1, refused},
    };
    for (const Case& c : cases) {
        Result r = runUnder(c.view, key(c.key));
        SCOPED_TRACE(std::string(nameOf(c.view)) + ", key " + std::to_string(c.key));
        EXPECT_TRUE(r.scriptExhausted);
        EXPECT_EQ(r.probe, c.probe ? c.probe : stays);
        EXPECT_EQ(countBeeps(r), c.probe ? 0 : 1);
    }
}

TEST(Dispatch, ControlKeysActAsTheirKeyCodesAndDroppedKeysDoNothing) {
    struct Case {
        const char* what;
        std::vector<Key> typed;
        const char* probe;
        int beeps;
    } cases[] = {
        {"Tab", {Key{9, 0}}, "C:\\DOS cursor=0", 1},
        {"Ctrl-U", {Key{21, 0}}, "C:\\DOS cursor=0", 1},
        {"Shift-F1", {Key{0, 84}}, "C:\\DOS cursor=0", 0},
        {"Ctrl-Left", {Key{0, 115}}, "C:\\DOS cursor=0", 0},
        {"Ctrl-C", {Key{3, 0}}, "C:\\DOS cursor=2", 0},
        {"PgDn", {key(k::PgDn)}, "C:\\DOS cursor=2", 0},
        {"Ctrl-X", {Key{24, 0}}, "C:\\DOS cursor=1", 0},
        {"End, Ctrl-R", {key(k::End), Key{18, 0}}, "C:\\DOS cursor=0", 0},
    };
    for (const Case& c : cases) {
        Result r = runScenario(inDos(c.typed));
        EXPECT_TRUE(r.scriptExhausted) << c.what;
        EXPECT_EQ(r.probe, c.probe) << c.what;
        EXPECT_EQ(countBeeps(r), c.beeps) << c.what;
    }
}

TEST(BreakCounter, CountedByTheHookAndClearedAfterEveryKey) {
    struct Case {
        const char* what;
        std::vector<Key> typed;
        int exitCode;
        const char* probe;
    } cases[] = {
        {"Ctrl-Break while the loop waits", keys(ctrlBreakKey()), -1, "count=1 hooked=1"},
        {"and a key after it", keys(ctrlBreakKey(), key(k::Down)), -1, "count=0 hooked=1"},
        {"and the program left", keys(ctrlBreakKey(), key(k::Esc)), 0, "count=0 hooked=0"},
    };
    for (const Case& c : cases) {
        Scenario s;
        s.keys = keys(" ", c.typed);
        s.probe = [] {
            bool hooked = dos::getVector(0x1B) != nullptr && dos::getVector(0x23) != nullptr;
            return "count=" + std::to_string(dos::breakCounter) +
                   " hooked=" + std::to_string(hooked);
        };
        Result r = runScenario(s);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what;
        EXPECT_EQ(r.probe, c.probe) << c.what;
    }
}

// Every command of every bar is built: once start-up has run, no entry of
// the main, tree, viewer or colour-setup bar is left without an action
// (toggles show and flip their flag; an entry with a submenu opens it; the
// "Press ESC to continue" lines of the option lists only become highlighted).
TEST(Menus, EveryEntryOfEveryBarActs) {
    Scenario s;
    s.keys = keys(" ");
    s.probe = [] {
        std::string dead;
        std::vector<const ui::MenuItem*> seen;
        std::function<void(const ui::MenuItem*)> walk = [&](const ui::MenuItem* list) {
            if (std::find(seen.begin(), seen.end(), list) != seen.end()) return;
            seen.push_back(list);
            for (const ui::MenuItem* item = list; item->text != nullptr; ++item) {
                if (item->submenu) walk(item->submenu);
                bool acts = item->action != nullptr || item->submenu != nullptr ||
                            item->kind == ui::ItemKind::Toggle ||
                            item->kind == ui::ItemKind::Separator ||
                            std::string_view(item->text) == "Press ESC to continue";
                if (!acts) dead += std::string(" [") + item->text + "]";
            }
        };
        for (const ui::MenuItem* bar : {ui::mainBar, ui::treeBar, ui::viewerBar, ui::colorSetupBar})
            walk(bar);
        return dead;
    };
    Result r = runScenario(s);
    EXPECT_EQ(r.probe, "");
}

}  // namespace

namespace {

// A directory with more files than the window holds: the first pass of the
// loop shows how many were listed of how many where it shows "Ready!", the
// next pass "Ready!" again; no box, and the list is the capacity's.
TEST(StatusField, AListingCutAtTheCapacitySaysSoOnce) {
    Scenario s;
    config::Settings record = config::defaultSettings();
    record.filesPerWindow = 100;
    s.files["c/ZL.CFG"] = std::string(reinterpret_cast<const char*>(&record), sizeof record);
    for (int i = 0; i < 130; ++i)
        s.files["c/BIG/F" + std::to_string(1000 + i) + ".TXT"] = "x";
    s.startDirectory = "c/BIG";
    s.keys = keys(" ", key(k::Down), key(k::Esc));
    s.probe = [] { return std::to_string(filewin::current.count); };
    Result r = runScenario(s);
    ASSERT_EQ(r.screens.size(), 3u);
    const std::string note = "Listed 100 of 130 files";
    EXPECT_EQ(r.screens[1].cp437(24, 3, 25), note + "  ");
    EXPECT_EQ(r.screens[1].cp437(24, 28, 1), "\xB3");
    EXPECT_EQ(r.screens[2].cp437(24, 3, 25), "Ready!" + std::string(19, ' '));
    EXPECT_EQ(r.probe, "100");
    EXPECT_EQ(r.exitCode, 0);
    for (const Snapshot& screen : r.screens)
        EXPECT_FALSE(screen.contains("Press ESC to continue"));
}

}  // namespace
