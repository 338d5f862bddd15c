/*
 * Turns the first key in a run of terminal bytes into a BIOS character and scan code, and tells
 * how many bytes it used. decodeKey sorts by the first byte: ESC goes to the escape decoders,
 * other ASCII to a table built at compile time, the rest to the UTF-8 decoder. Escape sequences
 * are first parsed into a Sequence, then sequenceKey looks up the key it names. No state is kept
 * between calls, so a sequence cut short gives Partial and is decoded again from its first byte
 * once more bytes are there or the wait has expired.
 */
#include "dos/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "dos/cp437.h"

namespace dos {

namespace {

// Keys that arrive as escape sequences, each with the PC scan codes of its
// plain, Shift, Ctrl and Alt forms (the character is always 0).
// clang-format off
enum NamedKey {
    // The order is the row order of namedScans, and F1..F12 must stay consecutive because
    // sequenceKey reaches F1..F5 by adding to F1.
    Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    namedKeyCount
};
// clang-format on

struct ScanForms {
    // The fields follow the column order of namedScans, which fills them by position.
    std::uint8_t plain, shift, ctrl, alt;
};

// clang-format off
constexpr std::array<ScanForms, namedKeyCount> namedScans = {{
    { 71,  71, 119, 151},  // Home
    { 72,  72, 141, 152},  // Up
    { 73,  73, 132, 153},  // PgUp
    { 75,  75, 115, 155},  // Left
    { 77,  77, 116, 157},  // Right
    { 79,  79, 117, 159},  // End
    { 80,  80, 145, 160},  // Down
    { 81,  81, 118, 161},  // PgDn
    { 82,  82, 146, 162},  // Ins
    { 83,  83, 147, 163},  // Del
    { 59,  84,  94, 104}, { 60,  85,  95, 105}, { 61,  86,  96, 106}, { 62,  87,  97, 107},
    { 63,  88,  98, 108}, { 64,  89,  99, 109}, { 65,  90, 100, 110}, { 66,  91, 101, 111},
    { 67,  92, 102, 112}, { 68,  93, 103, 113},                        // F1..F10
    {133, 135, 137, 139}, {134, 136, 138, 140},                        // F11, F12
}};

// The US keyboard: the keys of each row with their first scan code, plain
// and shifted.
struct KeyRow {
    // Both strings must have the same length: a key's place in them, added to firstScan, is its
    // scan code. In the second row "e" is at 2, so e and E get 16 + 2 = 18.
    const char* plain;
    const char* shifted;
    std::uint8_t firstScan;
};
// The backslash opens the last row because its scan code, 43, comes just before that of z, 44.
constexpr std::array<KeyRow, 4> keyRows = {{
    {"1234567890-=",  "!@#$%^&*()_+",  2},
    {"qwertyuiop[]",  "QWERTYUIOP{}",  16},
    {"asdfghjkl;'`",  "ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./",  "|ZXCVBNM<>?",   43},
}};

// Keys of `CSI n ~`, by n.
constexpr std::array<int, 25> tildeKeys = {
    -1, Home, Ins, Del, End, PgUp, PgDn, Home, End, -1,
    -1, F1, F2, F3, F4, F5, -1, F6, F7, F8, F9, F10, -1, F11, F12,
};

// The application keypad (SS3 j..y): its characters and their scan codes.
constexpr std::string_view keypadFinals = "jklmnopqrstuvwxyMX";
// Parallel to keypadFinals and keypadScans, so the three must change together: final "p" is at
// index 6, which gives the character "0" and scan code 82.
constexpr std::string_view keypadChars = "*+,-./0123456789\r=";
constexpr std::array<std::uint8_t, 18> keypadScans = {
    55, 78, 51, 74, 83, 53, 82, 79, 80, 81, 75, 76, 77, 71, 72, 73, 28, 13,
};
// clang-format on

constexpr std::uint8_t escape = 0x1B;
// Counted from the introducer. Without a limit, an endless run of digits would stay Partial and
// hold back the keys behind it.
constexpr std::size_t longestSequence = 32;

// Scan codes of the ASCII characters 00h..7Fh as the BIOS reports them.
struct AsciiScans {
    std::array<std::uint8_t, 128> scan{};

    constexpr AsciiScans() {
        for (const KeyRow& row : keyRows) {
            for (int i = 0; row.plain[i]; ++i) {
                scan[static_cast<unsigned char>(row.plain[i])] = row.firstScan + i;
                scan[static_cast<unsigned char>(row.shifted[i])] = row.firstScan + i;
            }
        }
        // Ctrl with a letter reports the letter's own scan code. This must run after the rows are
        // filled and before the lines below, which replace the entries for 08h, 09h, 0Ah and 0Dh:
        // those codes are taken as Backspace, Tab and Enter, not as Ctrl-H, I, J and M.
        for (int c = 1; c <= 26; ++c)
            scan[c] = scan['a' + c - 1];
        scan[' '] = 57;
        scan[0x08] = scan[0x7F] = 14;
        scan['\t'] = 15;
        scan['\r'] = scan['\n'] = 28;
        scan[escape] = 1;
        // Ctrl-], Ctrl-^ and Ctrl-_ take the scan codes of the keys that carry ], 6 and the minus
        // sign.
        scan[0x1D] = 27;
        scan[0x1E] = 7;
        scan[0x1F] = 12;
    }
};
constexpr AsciiScans ascii;

DecodedInput keystroke(std::uint8_t character, std::uint8_t scan, std::size_t length) {
    return {DecodedInput::Key, {character, scan}, length};
}
DecodedInput nothing(std::size_t length) {
    return {DecodedInput::Nothing, {}, length};
}
DecodedInput partial() {
    return {DecodedInput::Partial, {}, 0};
}

std::uint8_t byteAt(std::string_view bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

// One ASCII byte typed alone.
DecodedInput asciiKey(std::uint8_t c) {
    switch (c) {
        case 0x00:
            return keystroke(0, 3, 1);  // Ctrl-@ is the PC's Ctrl-2
        case 0x1C:
            return {DecodedInput::CtrlBreak, {0, 0}, 1};
        case '\n':
            return keystroke('\r', 28, 1);
        case 0x7F:
            return keystroke(0x08, 14, 1);
        default:
            return keystroke(c, ascii.scan[c], 1);
    }
}

// Alt held with an ASCII key: the PC gives character 0 and the key's scan
// code, the digit row moved to 120..131.
DecodedInput altKey(std::uint8_t c, std::size_t length) {
    switch (c) {
        // Alt-Space keeps its character, unlike the other Alt keys here.
        case ' ':
            return keystroke(' ', 57, length);
        case '\r':
            return keystroke(0, 28, length);
        case '\t':
            return keystroke(0, 165, length);
        case 0x08:
        case 0x7F:
            return keystroke(0, 14, length);
        default:
            break;
    }
    // Other control bytes have no Alt form, and the bound also keeps the index inside the 128
    // entries of the table.
    if (c < 0x20 || c >= 0x7F) return nothing(length);
    std::uint8_t scan = ascii.scan[c];
    // Alt-1 has scan code 2 and becomes 120; the "=" key, 13, becomes 131.
    if (scan >= 2 && scan <= 13) scan = static_cast<std::uint8_t>(scan + 118);
    return keystroke(0, scan, length);
}

struct Modifiers {
    bool shift, alt, ctrl;
};

// The xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
Modifiers modifiersOf(int parameter) {
    // A parameter of 1 or less means no modifier. With 6 the bits are 5, which is Shift and Ctrl.
    int bits = parameter > 1 ? parameter - 1 : 0;
    return {(bits & 1) != 0, (bits & (2 | 8)) != 0, (bits & 4) != 0};
}

// The PC has one scan code per form, so with several modifiers Alt wins over Ctrl and Ctrl over
// Shift: Ctrl-Shift-F1 gives 94, the same as Ctrl-F1.
DecodedInput namedKey(int key, Modifiers mods, std::size_t length) {
    const ScanForms& forms = namedScans[key];
    std::uint8_t scan = mods.alt     ? forms.alt
                        : mods.ctrl  ? forms.ctrl
                        : mods.shift ? forms.shift
                                     : forms.plain;
    return keystroke(0, scan, length);
}

// A character with modifiers, as modifyOtherKeys and the kitty protocol send it.
DecodedInput characterKey(int code, Modifiers mods, std::size_t length) {
    if (code >= 0x80) {
        // The range is checked before the conversion to char32_t. A result below 7Fh counts as no
        // character, and scan code 0 marks a character without a PC key of its own.
        int byte = code <= 0x10FFFF ? unicodeToCp437(static_cast<char32_t>(code)) : -1;
        return byte >= 0x7F ? keystroke(static_cast<std::uint8_t>(byte), 0, length)
                            : nothing(length);
    }
    if (code < 0) return nothing(length);
    auto c = static_cast<std::uint8_t>(code);
    if (mods.alt) return altKey(c, length);
    // Makes the control byte a terminal would have sent: "c" is 63h and becomes 03h, and the
    // backslash becomes 1Ch, which asciiKey turns into Ctrl-Break.
    if (mods.ctrl && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\\'))
        c = static_cast<std::uint8_t>(c & 0x1F);
    // asciiKey reports one byte used, so the length of the whole sequence has to replace it.
    DecodedInput input = asciiKey(c);
    input.length = length;
    return input;
}

// A control sequence after ESC: `[` (CSI) or `O` (SS3), its numeric
// parameters and its final byte.
struct Sequence {
    enum State { Complete, Incomplete, Broken } state = Incomplete;
    // When the state is Broken, this is the index of the byte that did not fit, which is left for
    // the next key.
    std::size_t end = 0;  // index after the last byte used
    char introducer = 0;
    char prefix = 0;            // a private marker such as "<" or "?"
    bool linuxConsole = false;  // CSI [ A..E
    bool intermediate = false;
    char final = 0;
    std::array<int, 4> params{};
    int count = 0;
};

// Parses the sequence whose introducer is at `start`. Missing parameters
// are -1.
Sequence parseSequence(std::string_view bytes, std::size_t start) {
    Sequence seq;
    seq.introducer = bytes[start];
    std::size_t i = start + 1;
    // The second "[" has to be taken here, since it lies in the range of final bytes and would end
    // the sequence at once.
    if (seq.introducer == '[' && i < bytes.size() && bytes[i] == '[') {
        seq.linuxConsole = true;
        ++i;
    }
    int current = -1;
    bool subparameter = false;
    auto push = [&seq](int value) {
        // Parameters beyond the fourth are dropped, but parsing goes on so that their bytes are
        // still used up.
        if (seq.count < int(seq.params.size())) seq.params[seq.count++] = value;
    };
    for (; i < bytes.size(); ++i) {
        if (i - start >= longestSequence) {
            seq.state = Sequence::Broken;
            seq.end = i;
            return seq;
        }
        std::uint8_t c = byteAt(bytes, i);
        // rxvt ends shifted keys with "$", which would otherwise count as an intermediate byte.
        bool isFinal = (c >= 0x40 && c <= 0x7E) || (c == '$' && !seq.linuxConsole);
        if (isFinal) {
            // Keeps an empty last parameter but adds none when there were none at all: "1;A" gives
            // 1 and -1, while "A" alone leaves count at 0.
            if (current >= 0 || seq.count > 0) push(current);
            seq.final = static_cast<char>(c);
            seq.state = Sequence::Complete;
            seq.end = i + 1;
            return seq;
        }
        if (c >= '0' && c <= '9') {
            // Digits after a colon are skipped up to the next ";", so "97:65;5" gives 97 and 5.
            // The cap is applied before the next digit is added, which keeps a long number from
            // overflowing int.
            if (!subparameter)
                current = std::min(current < 0 ? 0 : current * 10, 100000) + (c - '0');
        } else if (c == ';') {
            push(current);
            current = -1;
            subparameter = false;
        } else if (c == ':') {
            subparameter = true;
        } else if (c >= 0x3C && c <= 0x3F) {
            seq.prefix = static_cast<char>(c);
        } else if (c >= 0x20 && c <= 0x2F) {
            seq.intermediate = true;
        } else {
            // A control byte or one from 7Fh up cannot belong to the sequence. It is not used, so
            // an ESC here can begin the next key.
            seq.state = Sequence::Broken;
            seq.end = i;
            return seq;
        }
    }
    seq.end = i;
    return seq;
}

// An index of -1 is allowed, because sequenceKey passes count - 1 even when there are no
// parameters.
int param(const Sequence& seq, int index, int fallback) {
    return index >= 0 && index < seq.count && seq.params[index] >= 0 ? seq.params[index] : fallback;
}

// The key of a complete sequence; Nothing when it names none. `altPrefix`
// is set when an extra ESC came before it.
DecodedInput sequenceKey(const Sequence& seq, std::size_t length, bool altPrefix) {
    auto withAlt = [altPrefix](Modifiers m) {
        if (altPrefix) m.alt = true;
        return m;
    };
    // Sequences with a private marker or an intermediate byte name no key; their full length is
    // used so that their text does not come through as typing.
    if (seq.prefix || seq.intermediate) return nothing(length);
    if (seq.linuxConsole) {
        if (seq.final >= 'A' && seq.final <= 'E')
            return namedKey(F1 + (seq.final - 'A'), withAlt({}), length);
        return nothing(length);
    }
    char f = seq.final;
    if (seq.introducer == '[' && (f == '~' || f == '^' || f == '$' || f == '@')) {
        int code = param(seq, 0, 0);
        Modifiers mods = modifiersOf(param(seq, 1, 1));
        // The modifyOtherKeys form, 27;modifiers;code: "27;5;99~" is Ctrl with "c" and gives
        // character 3.
        if (code == 27 && seq.count == 3 && f == '~')
            return characterKey(seq.params[2], withAlt(mods), length);
        // The rxvt finals carry the modifier themselves: "^" is Ctrl, "$" is Shift and "@" is
        // both. "3^" is Ctrl-Del, scan code 147.
        if (f == '^' || f == '@') mods.ctrl = true;
        if (f == '$' || f == '@') mods.shift = true;
        if (code < 0 || code >= int(tildeKeys.size()) || tildeKeys[code] < 0)
            return nothing(length);
        return namedKey(tildeKeys[code], withAlt(mods), length);
    }
    // Here the first parameter is a character code, not a key number: "97;3u" is Alt-A, character
    // 0 with scan code 30.
    if (seq.introducer == '[' && f == 'u')
        return characterKey(param(seq, 0, -1), withAlt(modifiersOf(param(seq, 1, 1))), length);
    // Shift-Tab, which the PC reports as character 0 with Tab's scan code.
    if (seq.introducer == '[' && f == 'Z') return keystroke(0, 15, length);
    // CSI 1;N x carries the modifier second; SS3 N x (older xterm) last.
    int modifier = seq.introducer == '[' ? param(seq, 1, 1) : param(seq, seq.count - 1, 1);
    Modifiers mods = withAlt(modifiersOf(modifier));
    switch (f) {
        case 'A':
            return namedKey(Up, mods, length);
        case 'B':
            return namedKey(Down, mods, length);
        case 'C':
            return namedKey(Right, mods, length);
        case 'D':
            return namedKey(Left, mods, length);
        case 'H':
            return namedKey(Home, mods, length);
        case 'F':
            return namedKey(End, mods, length);
        case 'P':
            return namedKey(F1, mods, length);
        case 'Q':
            return namedKey(F2, mods, length);
        case 'R':
            return namedKey(F3, mods, length);
        case 'S':
            return namedKey(F4, mods, length);
        default:
            break;
    }
    // rxvt: CSI a..d are the shifted arrows, SS3 a..d the Ctrl ones.
    constexpr std::string_view rxvtArrows = "abcd";
    if (std::size_t k = rxvtArrows.find(f); k != std::string_view::npos) {
        constexpr std::array<int, 4> arrows = {Up, Down, Right, Left};
        (seq.introducer == '[' ? mods.shift : mods.ctrl) = true;
        return namedKey(arrows[k], mods, length);
    }
    // With an extra ESC in front the keypad keys are left out, so decodeDoubleEscape gives a lone
    // Esc and the keypad sequence is decoded by the next call.
    if (seq.introducer == 'O' && !altPrefix) {
        std::size_t k = keypadFinals.find(f);
        if (k != std::string_view::npos)
            return keystroke(static_cast<std::uint8_t>(keypadChars[k]), keypadScans[k], length);
    }
    return nothing(length);
}

// ESC ESC: an Alt-modified key sequence, or else a lone Esc.
DecodedInput decodeDoubleEscape(std::string_view bytes, bool expired) {
    // Uses one byte only; the second ESC stays in the input and starts the next key.
    DecodedInput loneEsc = keystroke(escape, 1, 1);
    if (bytes.size() == 2) return expired ? loneEsc : partial();
    char introducer = bytes[2];
    if (introducer != '[' && introducer != 'O') return loneEsc;
    // Parsing starts at index 2, so seq.end already counts both ESC bytes: ESC ESC [ A gives
    // Alt-Up with length 4.
    Sequence seq = parseSequence(bytes, 2);
    if (seq.state == Sequence::Incomplete) return expired ? loneEsc : partial();
    if (seq.state == Sequence::Broken) return loneEsc;
    DecodedInput input = sequenceKey(seq, seq.end, true);
    return input.kind == DecodedInput::Key ? input : loneEsc;
}

DecodedInput decodeEscape(std::string_view bytes, bool expired) {
    if (bytes.size() == 1) return expired ? keystroke(escape, 1, 1) : partial();
    std::uint8_t next = byteAt(bytes, 1);
    if (next == '[' || next == 'O') {
        Sequence seq = parseSequence(bytes, 1);
        switch (seq.state) {
            case Sequence::Complete:
                return sequenceKey(seq, seq.end, false);
            case Sequence::Broken:
                return nothing(seq.end);
            case Sequence::Incomplete:
                break;
        }
        if (!expired) return partial();
        // ESC with "[" or "O" and nothing more was Alt with that character: Alt-[ gives scan code
        // 26. A longer piece cannot be a typed key and is dropped whole.
        return bytes.size() == 2 ? altKey(next, 2) : nothing(bytes.size());
    }
    if (next == escape) return decodeDoubleEscape(bytes, expired);
    if ((next >= 0x20 && next < 0x7F) || next == 0x7F || next == 0x08 || next == '\r' ||
        next == '\t')
        return altKey(next, 2);
    // Any other byte after ESC, such as the start of a UTF-8 character, is a key of its own, so
    // just the ESC is used.
    return keystroke(escape, 1, 1);
}

// A UTF-8 encoded character: its CP437 byte, when code page 437 has it.
DecodedInput decodeUtf8(std::string_view bytes, bool expired) {
    std::uint8_t lead = byteAt(bytes, 0);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // Continuation bytes, and lead bytes that no valid UTF-8 begins with, are skipped one at a
    // time so that decoding picks up at the next byte.
    if (lead < 0xC2 || lead > 0xF4) return nothing(1);
    // The mask keeps the data bits of the lead byte: 1Fh, 0Fh or 07h for lengths 2, 3 and 4. C3h
    // A9h gives 3, then 3 * 64 + 29h = E9h.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return expired ? nothing(i) : partial();
        std::uint8_t c = byteAt(bytes, i);
        // The byte that breaks the character is not used, as it may begin the next key.
        if ((c & 0xC0) != 0x80) return nothing(i);
        code = (code << 6) | (c & 0x3F);
    }
    constexpr std::array<char32_t, 5> smallest = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses characters written in more bytes than they need, surrogates and codes past the end
    // of Unicode; `smallest` is indexed by the length.
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return nothing(length);
    int byte = unicodeToCp437(code);
    if (byte < 0x7F) return nothing(length);
    return keystroke(static_cast<std::uint8_t>(byte), 0, length);
}

}  // namespace

DecodedInput decodeKey(std::string_view bytes, bool expired) {
    if (bytes.empty()) return partial();
    std::uint8_t first = byteAt(bytes, 0);
    if (first == escape) return decodeEscape(bytes, expired);
    if (first < 0x80) return asciiKey(first);
    return decodeUtf8(bytes, expired);
}

}  // namespace dos
