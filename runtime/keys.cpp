/*
 * Turns BIOS key reads into KeyCodes through two tables, one for control characters and one for
 * extended scan codes. readKeyCode first empties the one-key push-back slot, then reads the
 * keyboard, running the help hook for F1 without returning it. Both the slot and the hook are
 * state shared by all callers.
 */
#include "runtime/keys.h"

#include <array>

#include "dos/bios.h"

namespace runtime {

namespace {

// clang-format off
constexpr std::array<KeyCode, 26> controlTable = {
    128,   0, 133, 129, 130, 129, 137,   8,   0,   0,   0,   0,  13,   // ^A .. ^M
      0,   0,   0,   0, 132, 128, 141,   0, 136, 130, 131,   0, 131,   // ^N .. ^Z
};

// Scan codes 16..113.
constexpr std::array<KeyCode, 98> extendedTable = {
    176, 182, 164, 177, 179, 184, 180, 168, 174, 175,   //  16..25  Alt-Q..Alt-P
      0,   0,   0,   0,                                 //  26..29
    160, 178, 163, 165, 166, 167, 169, 170, 171,        //  30..38  Alt-A..Alt-L
      0,   0,   0,   0,   0,                            //  39..43
    185, 183, 162, 181, 161, 173, 172,                  //  44..50  Alt-Z..Alt-M
      0,   0,   0,   0,   0,   0,   0,   0,             //  51..58
    140, 141, 142, 143, 144, 145, 146, 147, 148, 149,   //  59..68  F1..F10
      0,   0,                                           //  69..70
    134, 130, 132,   0, 128,   0, 129,   0,             //  71..78  Home Up PgUp . Left . Right .
    135, 131, 133, 136, 137,                            //  79..83  End Down PgDn Ins Del
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   //  84..93  shifted F-keys
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   //  94..103 Ctrl F-keys
    150, 151, 152, 153, 154, 155, 156, 157, 158, 159,   // 104..113 Alt-F1..Alt-F10
};
// clang-format on

std::uint8_t pushedBack = 0;
HelpHook helpHook = nullptr;

}  // namespace

KeyCode controlKeyCode(std::uint8_t character) {
    // Characters outside 1..26 pass unchanged. ^E is 5, so entry 4 gives 130, Up.
    if (character < 1 || character > 26) return character;
    return controlTable[character - 1];
}

KeyCode extendedKeyCode(std::uint8_t scan) {
    if (scan < 16 || scan > 113) return 0;
    return extendedTable[scan - 16];
}

KeyCode readKeyCode() {
    // A pushed-back code skips translation and the F1 test, so a pushed-back F1 reaches the
    // caller.
    if (pushedBack != 0) {
        KeyCode code = pushedBack;
        pushedBack = 0;
        return code;
    }
    for (;;) {
        std::uint8_t character = dos::readKey();
        if (character > 26) return character;
        if (character != 0) return controlKeyCode(character);
        // A zero character announces an extended key, whose scan code is the next read: 0 then 60
        // takes entry 44 and returns 141, F2.
        KeyCode code = extendedKeyCode(dos::readKey());
        if (code == 0) continue;
        if (code == key::F1) {
            if (helpHook) helpHook();
            continue;
        }
        return code;
    }
}

void pushBackKeyCode(KeyCode code) {
    // One slot only: a second push replaces the first. The named codes end at 185, so eight bits
    // hold them.
    pushedBack = static_cast<std::uint8_t>(code & 0xFF);
}

void flushKeyboard() {
    while (dos::keyWaiting() != 0)
        dos::readKey();
}

void setHelpHook(HelpHook hook) {
    helpHook = hook;
}

}  // namespace runtime
