/*
 * Checks how raw keystrokes become the program's key codes. controlKeyCode and extendedKeyCode are
 * tried as lookups, where 0 means no code; readKeyCode and flushKeyboard work on the keys that
 * zltest::startPc queues, so a PC is started before them. The order of the queued keys is the
 * order in which the reads must meet them.
 */
#include "runtime/keys.h"

#include <gtest/gtest.h>

#include "harness/scenario.h"

namespace {

using namespace runtime;
using zltest::Key;

struct ControlCase {
    char letter;
    KeyCode code;
};

// Subtracting '@' turns a letter into its control character: 'A' gives 1 and 'Z' gives 26.
TEST(ControlKeys, MapThroughTheDiamondTable) {
    // clang-format off
    const ControlCase cases[] = {
        {'A', key::Left}, {'B', 0}, {'C', key::PgDn}, {'D', key::Right}, {'E', key::Up},
        {'F', key::Right}, {'G', key::Del}, {'H', key::Backspace}, {'I', 0}, {'J', 0},
        {'K', 0}, {'L', 0}, {'M', key::Enter}, {'N', 0}, {'O', 0}, {'P', 0}, {'Q', 0},
        {'R', key::PgUp}, {'S', key::Left}, {'T', key::F2}, {'U', 0}, {'V', key::Ins},
        {'W', key::Up}, {'X', key::Down}, {'Y', 0}, {'Z', key::Down},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(controlKeyCode(static_cast<std::uint8_t>(c.letter - '@')), c.code)
            << "Ctrl-" << c.letter;
}

struct ScanCase {
    int scan;
    KeyCode code;
};

TEST(ExtendedKeys, MapByScanCode) {
    // clang-format off
    const ScanCase cases[] = {
        {16, key::AltQ}, {17, key::AltW}, {25, key::AltP}, {30, key::AltA}, {38, key::AltL},
        {44, key::AltZ}, {50, key::AltM}, {59, key::F1}, {60, key::F2}, {68, key::F10},
        {71, key::Home}, {72, key::Up}, {73, key::PgUp}, {75, key::Left}, {77, key::Right},
        {79, key::End}, {80, key::Down}, {81, key::PgDn}, {82, key::Ins}, {83, key::Del},
        {104, key::AltF1}, {113, key::AltF10},
        // dropped: below 16, Alt with digits, shifted and Ctrl F-keys, keypad centre,
        // Ctrl with cursor keys, beyond 113
        {0, 0}, {15, 0}, {26, 0}, {39, 0}, {51, 0}, {69, 0}, {76, 0}, {84, 0}, {94, 0},
        {103, 0}, {114, 0}, {115, 0}, {133, 0},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(extendedKeyCode(static_cast<std::uint8_t>(c.scan)), c.code) << "scan " << c.scan;
}

// Q and Z lie nine letters apart, as do 176 and 185, so these codes follow the alphabet and not
// the scan codes. Character 0 marks a key as extended.
TEST(ExtendedKeys, AltLettersCoverTheAlphabetInOrder) {
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        EXPECT_EQ(zltest::key(key::altLetter(letter)).character, 0) << letter;
    EXPECT_EQ(key::altLetter('Q'), 176);
    EXPECT_EQ(key::altLetter('Z'), 185);
}

TEST(ExtendedKeys, AltLettersFollowTheKeyboardRowsAndFunctionKeysTheirOrder) {
    struct Row {
        int firstScan;
        const char* letters;
    } rows[] = {{16, "QWERTYUIOP"}, {30, "ASDFGHJKL"}, {44, "ZXCVBNM"}};
    // Scan codes run along a keyboard row: 16 + 0 is Q and 16 + 9, that is 25, is P.
    for (const Row& row : rows)
        for (int i = 0; row.letters[i] != '\0'; ++i)
            EXPECT_EQ(extendedKeyCode(static_cast<std::uint8_t>(row.firstScan + i)),
                      key::altLetter(row.letters[i]))
                << "Alt-" << row.letters[i];
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(extendedKeyCode(static_cast<std::uint8_t>(59 + i)), key::F1 + i) << "F" << i + 1;
        EXPECT_EQ(extendedKeyCode(static_cast<std::uint8_t>(104 + i)), key::AltF1 + i)
            << "Alt-F" << i + 1;
    }
}

int helpCalls = 0;
void countHelp() {
    ++helpCalls;
}

TEST(ReadKeyCode, DropsUnknownKeysAndOpensHelpOnF1) {
    helpCalls = 0;
    setHelpHook(countHelp);
    zltest::startPc({Key{0, 84},   // Shift-F1: dropped
                     Key{0, 115},  // Ctrl-Left: dropped
                     zltest::ctrlBreakKey(), zltest::key(key::F1), Key{'x', 0},
                     Key{3, 0},  // Ctrl-C
                     Key{9, 0},  // Tab
                     zltest::key(key::AltF10)});
    // This one read passes over Shift-F1, Ctrl-Left and Ctrl-Break, runs the hook for F1 and
    // returns at 'x'.
    EXPECT_EQ(readKeyCode(), 'x');
    EXPECT_EQ(helpCalls, 1);
    EXPECT_EQ(readKeyCode(), key::PgDn);
    // Tab is control character 9, the table's Ctrl-I: a control key without a mapping comes back
    // as 0 and is not skipped like an unknown extended key.
    EXPECT_EQ(readKeyCode(), 0);
    EXPECT_EQ(readKeyCode(), key::AltF10);
    setHelpHook(nullptr);
}

TEST(ReadKeyCode, PushBackKeepsOnlyTheLastLowByte) {
    zltest::startPc({Key{'z', 0}});
    pushBackKeyCode('a');
    // One key can wait: this push replaces 'a', and 0x162 is cut to its low byte, 0x62, which is
    // 'b'.
    pushBackKeyCode(0x100 | 'b');
    EXPECT_EQ(readKeyCode(), 'b');
    // Pushing 0 leaves nothing pending, so the read goes on to the keyboard.
    pushBackKeyCode(0);
    EXPECT_EQ(readKeyCode(), 'z');
}

TEST(FlushKeyboard, StopsAtAWaitingExtendedKey) {
    zltest::startPc({zltest::typeAhead(Key{'a', 0}), zltest::typeAhead(Key{'b', 0}),
                     zltest::typeAhead(zltest::key(key::Up)), Key{'c', 0}});
    // Drops 'a' and 'b' but leaves Up: an extended key ends the flush even though it was typed
    // ahead.
    flushKeyboard();
    EXPECT_EQ(readKeyCode(), key::Up);
    EXPECT_EQ(readKeyCode(), 'c');
}

}  // namespace
