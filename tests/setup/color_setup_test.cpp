// "Screen Colors": the setup screen, the keys that walk the slots and the
// colour grid, and what Accept, Reset, Quit and Esc leave in the live
// colours, on the file window and in ZL.CFG.
#include "setup/color_setup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "harness/scenario.h"
#include "runtime/views.h"
#include "tests/setup/setup_fixture.h"

namespace {

using namespace setuptest;

// Screen layout, counted from 0. A name takes 23 columns with a mark on each side: column 2 holds
// the first mark, 3 to 25 the text and 26 the second mark. A grid cell is six wide, made of mark,
// TEXT and mark, so the eighth starts at 30 + 42 = 72.
constexpr int namesRow = 4, namesColumn = 2;
constexpr int gridRow = 4, gridColumn = 30;
// In code page 437 these are the triangles pointing right and left, so a pair of them points at
// the text between.
constexpr std::uint8_t markBefore = 16, markAfter = 17;

const std::vector<zltest::Key> openColorSetup = keys(altS(), "c");

// clang-format off
const char* const slotNames[] = {
    "NORMAL TEXT            ", "HIGHLIGHTED TEXT       ", "WINDOW TEXT            ",
    "HIGHLIGHTED WINDOW TEXT", "HEADING TEXT           ", "BACKGROUND TEXT        ",
    "TAGGED FILE NAME TEXT  ", "MENU TEXT              ", "HIGHLIGHTED MENU TEXT  ",
    "SELECTED MENU TEXT     ",
};
// clang-format on

std::string hex(const std::uint8_t* bytes, int n) {
    std::string out;
    char two[4];
    for (int i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02X", bytes[i]);
        out += two;
    }
    return out;
}

// The working copy, the slot and the live colours as "slot edit live active".
std::string setupProbe() {
    // The slot is a single digit, 0 to 9, so the other fields sit at fixed places. The test of
    // Accept, Reset and Quit relies on those offsets, and the sscanf in the test of the keys on
    // the order of the fields.
    return std::to_string(setup::colorSetup.currentSlot) + " " +
           hex(setup::colorSetup.editColors, 10) + " " + hex(config::liveColors, 10) + " " +
           std::to_string(runtime::views.colorSetupActive);
}

using Marks = std::set<std::pair<int, int>>;  // row, column

// Searches the whole screen and not just the expected places, so a mark left behind at an earlier
// selection shows up as an extra pair.
Marks marksOn(const zltest::Snapshot& s, std::uint8_t mark) {
    Marks found;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            if (s.characters[r][c] == mark) found.insert({r, c});
    return found;
}

TEST(ColorSetup, TheScreenShowsTheSlotsTheGridAndTheDirections) {
    auto r = zltest::runScenario(scenarioWith(startRecord(), openColorSetup));
    const zltest::Snapshot& s = r.last();
    const std::uint8_t* colors = config::defaultColorColors;

    EXPECT_EQ(s.row(0), " Accept  Reset  Quit" + std::string(60, ' '));
    std::string title = "═╡ SETUP SCREEN COLORS ╞";
    // The title so far takes 24 cells, and 74 - 19 + 1 = 56 more fill the 80. The line is appended
    // piece by piece because ═ is several bytes in UTF-8 and cannot be given as a repeated char.
    for (int i = 0; i < 74 - 19 + 1; ++i)
        title += "═";
    EXPECT_EQ(s.row(1), title);

    for (int slot = 0; slot < 10; ++slot) {
        SCOPED_TRACE(slotNames[slot]);
        EXPECT_EQ(s.cp437(namesRow + slot, namesColumn + 1, 23), slotNames[slot]);
        EXPECT_EQ(s.attr(namesRow + slot, namesColumn + 1), colors[slot]) << "in its own colours";
        EXPECT_EQ(s.cp437(namesRow + slot, namesColumn - 1, 1), "\xBA") << "framed";
    }
    // Foregrounds run down and backgrounds across, 16 by 8: the last cell, with its text at row 19
    // and column 73, has the attribute 15 + 16 * 7 = 7Fh. Bit 7 is the blink bit and has no cells
    // here.
    for (int f = 0; f < 16; ++f)
        for (int b = 0; b < 8; ++b) {
            SCOPED_TRACE("foreground " + std::to_string(f) + ", background " + std::to_string(b));
            EXPECT_EQ(s.cp437(gridRow + f, gridColumn + 6 * b + 1, 4), "TEXT");
            EXPECT_EQ(s.attr(gridRow + f, gridColumn + 6 * b + 1), f + 16 * b);
        }
    // NORMAL TEXT, 0Fh, is the slot marked: its name and its cell.
    EXPECT_EQ(marksOn(s, markBefore), (Marks{{namesRow, namesColumn}, {gridRow + 15, gridColumn}}));
    EXPECT_EQ(marksOn(s, markAfter),
              (Marks{{namesRow, namesColumn + 24}, {gridRow + 15, gridColumn + 5}}));

    EXPECT_EQ(s.cp437(16, 1, 27), "\xC9\xCD Directions " + std::string(12, '\xCD') + "\xBB");
    EXPECT_EQ(s.cp437(17, 3, 23), "PgUp & PgDn select the ");
    EXPECT_EQ(s.cp437(18, 3, 23), "type of text to be set.");
    EXPECT_EQ(s.cp437(19, 3, 23), std::string(23, ' '));
    EXPECT_EQ(s.cp437(20, 3, 23), "\x18\x19\x1b\x1a select the colors.");
    EXPECT_TRUE(s.row(24).find("Press F1 for Help") != std::string::npos);
    EXPECT_EQ(s.attr(24, 0), colors[4]) << "the plain status line";
}

TEST(ColorSetup, KeysWalkTheColoursAndTheSlotsRoundTheirEnds) {
    // slot0 and slot1 are the colours the record gives the first two slots; slot and attribute are
    // what the setup must hold after the keys. With PgDn, Down and Left, slot 1 goes from 4Eh to
    // 4Fh and then to 3Fh.
    struct Case {
        const char* what;
        std::string zlpc;
        std::uint8_t slot0, slot1;
        std::vector<zltest::Key> keys;
        int slot;
        std::uint8_t attribute;
        long beeps;
    };
    // clang-format off
    const Case cases[] = {
        {"Right on background 7 gives 0",    "", 0x7F, 0x4E, {key(k::Right)},   0, 0x0F, 0},
        {"Left on background 0 gives 7",     "", 0x0F, 0x4E, {key(k::Left)},    0, 0x7F, 0},
        {"Down on foreground 15 gives 0",    "", 0x7F, 0x4E, {key(k::Down)},    0, 0x70, 0},
        {"Up on foreground 0 gives 15",      "", 0x70, 0x4E, {key(k::Up)},      0, 0x7F, 0},
        {"an arrow drops the blink bit",     "", 0x8F, 0x4E, {key(k::Right)},   0, 0x1F, 0},
        {"PgUp on slot 0 selects slot 9",    "", 0x0F, 0x4E, {key(k::PgUp)},    9, 0x60, 0},
        {"PgDn on slot 9 selects slot 0",    "", 0x0F, 0x4E,
            {key(k::PgUp), key(k::PgDn)},                                      0, 0x0F, 0},
        {"PgDn keeps the next slot's blink", "", 0x0F, 0xCE, {key(k::PgDn)},    1, 0xCE, 0},
        {"then the arrows change that slot", "", 0x0F, 0x4E,
            {key(k::PgDn), key(k::Down), key(k::Left)},                        1, 0x3F, 0},
        {"a letter not on the bar is refused", "", 0x0F, 0x4E, {key('x')},     0, 0x0F, 1},
        {"Home and End are refused",         "", 0x0F, 0x4E,
            {key(k::Home), key(k::End)},                                       0, 0x0F, 2},
        {"a monochrome display: its set",    "video=mono", 0x0F, 0x4E, {},     0, 0x07, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings record = startRecord();
        record.colorColors[0] = c.slot0;
        record.colorColors[1] = c.slot1;
        zltest::Scenario s = scenarioWith(record, keys(openColorSetup, c.keys));
        s.zlpc = c.zlpc;
        s.probe = setupProbe;
        auto r = zltest::runScenario(s);
        // A start value that cannot pass for a real probe: if sscanf reads nothing, the slot stays
        // -1 and differs from the expected one.
        int slot = -1;
        unsigned edited[10] = {};
        std::sscanf(r.probe.c_str(), "%d %2x%2x%2x%2x%2x%2x%2x%2x%2x%2x", &slot, &edited[0],
                    &edited[1], &edited[2], &edited[3], &edited[4], &edited[5], &edited[6],
                    &edited[7], &edited[8], &edited[9]);
        EXPECT_EQ(slot, c.slot);
        EXPECT_EQ(edited[c.slot], c.attribute);
        EXPECT_EQ(zltest::countBeeps(r), c.beeps);

        // On screen: the slot's name in its new colours, and one cell marked.
        const zltest::Snapshot& last = r.last();
        // The blink bit is masked out, as the grid has no column for it: CEh gives foreground 14
        // and background 4, the cell at row 18, column 54.
        int f = c.attribute & 0x0F, b = (c.attribute & 0x70) >> 4;
        EXPECT_EQ(last.attr(namesRow + c.slot, namesColumn + 1), c.attribute);
        EXPECT_EQ(marksOn(last, markBefore),
                  (Marks{{namesRow + c.slot, namesColumn}, {gridRow + f, gridColumn + 6 * b}}));
        EXPECT_EQ(marksOn(last, markAfter), (Marks{{namesRow + c.slot, namesColumn + 24},
                                                   {gridRow + f, gridColumn + 6 * b + 5}}));
    }
}

TEST(ColorSetup, AcceptResetAndQuitDecideWhatTheLiveColoursKeep) {
    // questions is the number of screens that ask about writing; live0 and written0 are the first
    // slot's colour in the running program and in ZL.CFG. The two differ when a change is accepted
    // but the question is answered with n.
    struct Case {
        const char* what;
        std::vector<zltest::Key> keys;
        int questions;
        std::uint8_t live0;
        std::uint8_t written0;
    };
    // Opens the setup and takes slot 0 from 0Fh to 1Fh in the working copy. The last case uses it
    // twice: the second visit starts from the accepted 1Fh, reaches 3Fh with a further Right, and
    // Quit falls back to 1Fh.
    const std::vector<zltest::Key> bluer = keys(openColorSetup, key(k::Right));
    // clang-format off
    const Case cases[] = {
        {"Quit drops the edits and asks nothing", keys(bluer, "q"),              0, 0x0F, 0x0F},
        {"* and Enter choose the first title",    keys(bluer, "*", "\r", "n"),   1, 0x1F, 0x0F},
        {"Esc counts as Quit",                    keys(bluer, key(k::Esc)),      0, 0x0F, 0x0F},
        {"Accept takes them and asks",            keys(bluer, "a", "n"),         1, 0x1F, 0x0F},
        {"Accept and Y writes them",              keys(bluer, "a", "y"),         1, 0x1F, 0x1F},
        {"Reset goes back to the setup's set",    keys(bluer, "a", "n", openColorSetup, "r", "n"),
                                                                                 2, 0x0F, 0x0F},
        {"Quit after an Accept keeps the accepted",
                                                  keys(bluer, "a", "n", bluer, key(k::Right), "q"),
                                                                                 1, 0x1F, 0x0F},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zltest::Scenario s = scenarioWith(startRecord(), c.keys);
        s.probe = setupProbe;
        auto r = zltest::runScenario(s);
        EXPECT_EQ(screensWith(r, writeQuestion), c.questions);
        char live[3];
        std::snprintf(live, sizeof live, "%02X", c.live0);
        // Guards the fixed offsets below, since substr throws when its start lies past the end.
        ASSERT_GE(r.probe.size(), 24u);
        // Index 23 is the live colour of slot 0: one digit, a blank, 20 hex digits and another
        // blank come before it.
        EXPECT_EQ(r.probe.substr(2 + 21, 2), live) << r.probe;
        EXPECT_EQ(r.probe.substr(2, 20), r.probe.substr(23, 20)) << "the edits follow the live set";
        EXPECT_EQ(r.probe.back(), '0') << "the setup has ended";
        // scenarioWith puts ZL.CFG on the drive before the run, so there is a record to read even
        // where the question was not answered with y, and it then still holds 0Fh.
        EXPECT_EQ(writtenRecord(r).colorColors[0], c.written0);
        // The file window is back, with the main bar.
        EXPECT_EQ(r.last().row(0).substr(0, 5), " Dir ");
        EXPECT_NE(r.last().row(1).find("Volume"), std::string::npos);
    }
}

TEST(ColorSetup, AnAcceptedColourShowsAtOnceInTheFileWindow) {
    // HIGHLIGHTED TEXT (4Eh) one background up: 5Eh, on the cursor entry.
    auto r = zltest::runScenario(
        scenarioWith(startRecord(), keys(openColorSetup, key(k::PgDn), key(k::Right), "a", "n"),
                     {{"c/A.TXT", "a"}}));
    const zltest::Snapshot& s = r.last();
    // An assertion that ends the test, because the colour checks mean nothing unless the cursor
    // entry is the one drawn at this place.
    ASSERT_EQ(s.cp437(7, 3, 5), "A.TXT");
    EXPECT_EQ(s.attr(7, 3), 0x5E);
    EXPECT_EQ(s.attr(7, 20), config::defaultColorColors[0]) << "the next entry stays NORMAL TEXT";
}

TEST(ColorSetup, OnAMonochromeDisplayOnlyTheMonoSetIsWritten) {
    zltest::Scenario s = scenarioWith(startRecord(), keys(openColorSetup, key(k::Down), "a", "y"));
    s.zlpc = "video=mono";
    auto r = zltest::runScenario(s);
    Settings expected = startRecord();
    // Down adds one to the foreground of 07h, the monochrome default of slot 0. Comparing the
    // whole images also shows that colorColors and the other settings came through unchanged.
    expected.monoColors[0] = 0x08;
    EXPECT_EQ(imageOf(writtenRecord(r)), imageOf(expected));
}

}  // namespace
