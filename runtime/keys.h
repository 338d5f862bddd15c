// Keyboard input: every key the program acts on arrives as a KeyCode.
#pragma once

#include <cstdint>

namespace runtime {

using KeyCode = std::uint16_t;

namespace key {
// clang-format off
constexpr KeyCode Backspace = 8, Enter = 13, Esc = 27, Blank = 32;
constexpr KeyCode Left = 128, Right = 129, Up = 130, Down = 131, PgUp = 132, PgDn = 133,
                  Home = 134, End = 135, Ins = 136, Del = 137;
constexpr KeyCode F1 = 140, F2 = 141, F3 = 142, F4 = 143, F5 = 144, F6 = 145, F7 = 146,
                  F8 = 147, F9 = 148, F10 = 149;
constexpr KeyCode AltF1 = 150, AltF10 = 159;
constexpr KeyCode AltA = 160, AltB = 161, AltC = 162, AltD = 163, AltE = 164, AltF = 165,
                  AltG = 166, AltH = 167, AltI = 168, AltJ = 169, AltK = 170, AltL = 171,
                  AltM = 172, AltN = 173, AltO = 174, AltP = 175, AltQ = 176, AltR = 177,
                  AltS = 178, AltT = 179, AltU = 180, AltV = 181, AltW = 182, AltX = 183,
                  AltY = 184, AltZ = 185;
// clang-format on
constexpr KeyCode altLetter(char upper) {
    return static_cast<KeyCode>(AltA + (upper - 'A'));
}
}  // namespace key

// Waits for a key. F1 opens the help screens and the wait goes on.
KeyCode readKeyCode();
// The next readKeyCode gives `code` (low 8 bits; 0 leaves nothing pending).
void pushBackKeyCode(KeyCode code);
// Drops waiting keys while the BIOS reports a waiting character.
void flushKeyboard();

// The KeyCode of a control character 1..26, and of an extended scan code
// (0 for keys the program drops).
KeyCode controlKeyCode(std::uint8_t character);
KeyCode extendedKeyCode(std::uint8_t scan);

// Called for F1; the help screens install themselves here.
using HelpHook = void (*)();
void setHelpHook(HelpHook hook);

}  // namespace runtime
