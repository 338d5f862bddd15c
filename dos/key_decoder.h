// Terminal input bytes to BIOS keystrokes: a pure function, so the escape
// timer and the reading live with the caller.
#pragma once

#include <cstddef>
#include <string_view>

#include "dos/bios.h"

namespace dos {

struct DecodedInput {
    enum Kind {
        Key,        // `key` is a keystroke for the BIOS buffer
        CtrlBreak,  // Ctrl-Break was typed
        Nothing,    // the bytes were used but give no key (unknown sequence, bad UTF-8)
        Partial,    // the bytes begin a sequence: more may follow
    };
    Kind kind = Nothing;
    Keystroke key{};
    std::size_t length = 0;  // bytes used; 0 only for Partial
};

// Decodes the first key of `bytes`. `expired` says that no more bytes came
// within the escape wait, so a sequence cut short is taken as it stands (a
// lone Esc, Alt with the following character, or Nothing); with `expired`
// and some bytes the result is never Partial. Empty input is Partial.
DecodedInput decodeKey(std::string_view bytes, bool expired);

}  // namespace dos
