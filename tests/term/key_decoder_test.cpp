// One line per input: the bytes, whether the escape wait has expired, and
// the keystroke (character, scan code) and length the decoder must give.
#include "dos/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = dos::DecodedInput::Kind;

struct Case {
    const char* bytes;
    bool expired;
    Kind kind;
    int character;
    int scan;
    std::size_t length;
};

constexpr auto K = Kind::Key;
constexpr auto B = Kind::CtrlBreak;
constexpr auto N = Kind::Nothing;
constexpr auto P = Kind::Partial;

// clang-format off
const Case cases[] = {
    // Printable text, with the scan code of its key.
    {"a",            false, K, 'a',  30, 1},
    {"Q",            false, K, 'Q',  16, 1},
    {"1",            false, K, '1',   2, 1},
    {"!",            false, K, '!',   2, 1},
    {" ",            false, K, ' ',  57, 1},
    {"~",            false, K, '~',  41, 1},
    {"/x",           false, K, '/',  53, 1},
    {"|",            false, K, '|',  43, 1},
    // Control keys.
    {"\r",           false, K,  13,  28, 1},
    {"\n",           false, K,  13,  28, 1},
    {"\x7f",         false, K,   8,  14, 1},
    {"\x08",         false, K,   8,  14, 1},
    {"\t",           false, K,   9,  15, 1},
    {"\x01",         false, K,   1,  30, 1},   // Ctrl-A
    {"\x03",         false, K,   3,  46, 1},   // Ctrl-C is a key in raw mode
    {"\x13",         false, K,  19,  31, 1},   // Ctrl-S
    {"\x1a",         false, K,  26,  44, 1},   // Ctrl-Z
    {"\x1c",         false, B,   0,   0, 1},   // Ctrl-\ is Ctrl-Break
    {"\x1d",         false, K,  29,  27, 1},   // Ctrl-]
    // Esc: alone only once the wait has expired.
    {"\x1b",         false, P,   0,   0, 0},
    {"\x1b",         true,  K,  27,   1, 1},
    {"\x1b\x1b",     false, P,   0,   0, 0},
    {"\x1b\x1b",     true,  K,  27,   1, 1},
    {"\x1b\x01",     false, K,  27,   1, 1},
    // Alt with a letter, digit or other key: character 0 and the key's scan code.
    {"\x1bq",        false, K,   0,  16, 2},
    {"\x1bQ",        false, K,   0,  16, 2},
    {"\x1b" "a",     false, K,   0,  30, 2},
    {"\x1bz",        false, K,   0,  44, 2},
    {"\x1bm",        false, K,   0,  50, 2},
    {"\x1b" "1",     false, K,   0, 120, 2},
    {"\x1b" "0",     false, K,   0, 129, 2},
    {"\x1b=",        false, K,   0, 131, 2},
    {"\x1b\r",       false, K,   0,  28, 2},
    {"\x1b\x7f",     false, K,   0,  14, 2},
    // Alt-O and Alt-[ begin sequences: told apart by the wait.
    {"\x1bO",        false, P,   0,   0, 0},
    {"\x1bO",        true,  K,   0,  24, 2},
    {"\x1b[",        false, P,   0,   0, 0},
    {"\x1b[",        true,  K,   0,  26, 2},
    // Cursor and editing keys.
    {"\x1b[A",       false, K,   0,  72, 3},
    {"\x1b[B",       false, K,   0,  80, 3},
    {"\x1b[C",       false, K,   0,  77, 3},
    {"\x1b[D",       false, K,   0,  75, 3},
    {"\x1b[H",       false, K,   0,  71, 3},
    {"\x1b[F",       false, K,   0,  79, 3},
    {"\x1bOA",       false, K,   0,  72, 3},
    {"\x1bOD",       false, K,   0,  75, 3},
    {"\x1bOH",       false, K,   0,  71, 3},
    {"\x1bOF",       false, K,   0,  79, 3},
    {"\x1b[1~",      false, K,   0,  71, 4},
    {"\x1b[2~",      false, K,   0,  82, 4},
    {"\x1b[3~",      false, K,   0,  83, 4},
    {"\x1b[4~",      false, K,   0,  79, 4},
    {"\x1b[5~",      false, K,   0,  73, 4},
    {"\x1b[6~",      false, K,   0,  81, 4},
    {"\x1b[7~",      false, K,   0,  71, 4},
    {"\x1b[8~",      false, K,   0,  79, 4},
    // Modified cursor keys, xterm and rxvt forms.
    {"\x1b[1;5D",    false, K,   0, 115, 6},   // Ctrl-Left
    {"\x1b[1;5C",    false, K,   0, 116, 6},   // Ctrl-Right
    {"\x1b[1;5H",    false, K,   0, 119, 6},   // Ctrl-Home
    {"\x1b[1;5F",    false, K,   0, 117, 6},   // Ctrl-End
    {"\x1b[5;5~",    false, K,   0, 132, 6},   // Ctrl-PgUp
    {"\x1b[6;5~",    false, K,   0, 118, 6},   // Ctrl-PgDn
    {"\x1b[1;3A",    false, K,   0, 152, 6},   // Alt-Up
    {"\x1b[1;2B",    false, K,   0,  80, 6},   // Shift-Down is Down
    {"\x1b[3;5~",    false, K,   0, 147, 6},   // Ctrl-Del
    {"\x1bOd",       false, K,   0, 115, 3},   // rxvt Ctrl-Left
    {"\x1b[c",       false, K,   0,  77, 3},   // rxvt Shift-Right
    {"\x1b[2^",      false, K,   0, 146, 4},   // rxvt Ctrl-Ins
    {"\x1b[Z",       false, K,   0,  15, 3},   // Shift-Tab
    // F1-F12 in every form terminals send.
    {"\x1bOP",       false, K,   0,  59, 3},
    {"\x1bOQ",       false, K,   0,  60, 3},
    {"\x1bOR",       false, K,   0,  61, 3},
    {"\x1bOS",       false, K,   0,  62, 3},
    {"\x1b[11~",     false, K,   0,  59, 5},
    {"\x1b[12~",     false, K,   0,  60, 5},
    {"\x1b[13~",     false, K,   0,  61, 5},
    {"\x1b[14~",     false, K,   0,  62, 5},
    {"\x1b[15~",     false, K,   0,  63, 5},
    {"\x1b[17~",     false, K,   0,  64, 5},
    {"\x1b[18~",     false, K,   0,  65, 5},
    {"\x1b[19~",     false, K,   0,  66, 5},
    {"\x1b[20~",     false, K,   0,  67, 5},
    {"\x1b[21~",     false, K,   0,  68, 5},
    {"\x1b[23~",     false, K,   0, 133, 5},
    {"\x1b[24~",     false, K,   0, 134, 5},
    {"\x1b[[A",      false, K,   0,  59, 4},   // linux console
    {"\x1b[[E",      false, K,   0,  63, 4},
    {"\x1b[P",       false, K,   0,  59, 3},
    // Shift, Ctrl and Alt F-keys by the xterm modifier parameter.
    {"\x1b[1;2P",    false, K,   0,  84, 6},   // Shift-F1
    {"\x1b[1;5Q",    false, K,   0,  95, 6},   // Ctrl-F2
    {"\x1b[1;3R",    false, K,   0, 106, 6},   // Alt-F3
    {"\x1b[1;9S",    false, K,   0, 107, 6},   // Meta-F4 counts as Alt
    {"\x1bO2P",      false, K,   0,  84, 4},   // older xterm: SS3 N P
    {"\x1bO1;5S",    false, K,   0,  97, 6},
    {"\x1b[15;2~",   false, K,   0,  88, 7},   // Shift-F5
    {"\x1b[17;5~",   false, K,   0,  99, 7},   // Ctrl-F6
    {"\x1b[21;3~",   false, K,   0, 113, 7},   // Alt-F10
    {"\x1b[21;7~",   false, K,   0, 113, 7},   // Ctrl-Alt-F10: Alt wins
    {"\x1b[23;2~",   false, K,   0, 135, 7},   // Shift-F11
    {"\x1b[24;3~",   false, K,   0, 140, 7},   // Alt-F12
    {"\x1b[13^",     false, K,   0,  96, 5},   // rxvt Ctrl-F3
    // Alt-F-keys as ESC before the F-key's sequence.
    {"\x1b\x1bOR",   false, K,   0, 106, 4},
    {"\x1b\x1b[15~", false, K,   0, 108, 6},
    {"\x1b\x1b[[A",  false, K,   0, 104, 5},
    {"\x1b\x1b[A",   false, K,   0, 152, 4},
    {"\x1b\x1b[1",   false, P,   0,   0, 0},
    {"\x1b\x1b[1",   true,  K,  27,   1, 1},
    {"\x1b\x1b" "a", false, K,  27,   1, 1},
    {"\x1b\x1b[99~", false, K,  27,   1, 1},
    // Characters with modifiers as modifyOtherKeys and kitty send them.
    {"\x1b[27;3;97~",false, K,   0,  30, 10},  // Alt-a
    {"\x1b[27;5;120~",false,K,  24,  45, 11},  // Ctrl-x
    {"\x1b[97;3u",   false, K,   0,  30, 7},
    {"\x1b[13u",     false, K,  13,  28, 5},
    // The application keypad.
    {"\x1bOM",       false, K,  13,  28, 3},
    {"\x1bOq",       false, K, '1',  79, 3},
    {"\x1bOk",       false, K, '+',  78, 3},
    // Sequences cut short: wait while more may come, then drop them.
    {"\x1b[1",       false, P,   0,   0, 0},
    {"\x1b[1;5",     false, P,   0,   0, 0},
    {"\x1b[1;5",     true,  N,   0,   0, 5},
    {"\x1b[15",      true,  N,   0,   0, 4},
    {"\x1bO5",       true,  N,   0,   0, 3},
    // Unknown complete sequences are used up and give nothing.
    {"\x1b[99~",     false, N,   0,   0, 5},
    {"\x1b[E",       false, N,   0,   0, 3},
    {"\x1b[?1;2c",   false, N,   0,   0, 7},
    {"\x1b[<0;10;5M",false, N,   0,   0, 10},
    {"\x1b[I",       false, N,   0,   0, 3},
    {"\x1b[1;5\x1b[A", false, N, 0,   0, 5},   // broken by the next ESC
    {"\x1b[[[",      false, N,   0,   0, 4},
    {"\x1b[11111111111111111111111111111111111", false, N, 0, 0, 33},
    // Typed UTF-8: the CP437 byte when the code page has the character.
    {"\xc3\xa9",     false, K, 0x82,  0, 2},   // e acute
    {"\xc3\xa9x",    false, K, 0x82,  0, 2},
    {"\xc2\xa3",     false, K, 0x9c,  0, 2},   // pound sign
    {"\xe2\x95\x94", false, K, 0xc9,  0, 3},   // double frame corner
    {"\xce\xb2",     false, K, 0xe1,  0, 2},   // Greek beta as sharp s
    {"\xe2\x82\xac", false, N,   0,   0, 3},   // euro sign: not in CP437
    {"\xe2\x98\xba", false, N,   0,   0, 3},   // smiley glyph is not typed as Ctrl-A
    {"\xf0\x9f\x98\x80", false, N, 0, 0, 4},
    {"\xc3",         false, P,   0,   0, 0},
    {"\xe2\x95",     false, P,   0,   0, 0},
    {"\xe2\x95",     true,  N,   0,   0, 2},
    {"\xc3x",        false, N,   0,   0, 1},
    {"\x80",         false, N,   0,   0, 1},
    {"\xc0\x80",     false, N,   0,   0, 1},   // overlong NUL
    {"\xed\xa0\x80", false, N,   0,   0, 3},   // surrogate
    {"\xff",         false, N,   0,   0, 1},
    {"",             false, P,   0,   0, 0},
};
// clang-format on

std::string printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char hex[8];
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

TEST(KeyDecoder, Table) {
    for (const Case& c : cases) {
        std::string bytes = c.bytes;
        dos::DecodedInput got = dos::decodeKey(bytes, c.expired);
        SCOPED_TRACE(printable(bytes) + (c.expired ? " (expired)" : ""));
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.length, c.length);
        if (c.kind == K) {
            EXPECT_EQ(got.key.character, c.character);
            EXPECT_EQ(got.key.scan, c.scan);
        }
    }
}

// NUL comes from Ctrl-@ (Ctrl-2 on the PC) and must not end the string.
TEST(KeyDecoder, NulIsCtrlTwo) {
    dos::DecodedInput got = dos::decodeKey(std::string_view("\0", 1), false);
    EXPECT_EQ(got.kind, K);
    EXPECT_EQ(got.key.character, 0);
    EXPECT_EQ(got.key.scan, 3);
}

// A run of keys decodes one after the other to the end.
TEST(KeyDecoder, RunOfKeys) {
    std::string input = "a\x1b[A\x1bq\xc3\xa9\x1b[24;5~\r";
    const int expected[][2] = {{'a', 30}, {0, 72}, {0, 16}, {0x82, 0}, {0, 138}, {13, 28}};
    std::string_view rest = input;
    for (const auto& key : expected) {
        dos::DecodedInput got = dos::decodeKey(rest, false);
        ASSERT_EQ(got.kind, K);
        EXPECT_EQ(got.key.character, key[0]);
        EXPECT_EQ(got.key.scan, key[1]);
        rest.remove_prefix(got.length);
    }
    EXPECT_TRUE(rest.empty());
}

}  // namespace
