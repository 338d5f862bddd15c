/*
 * Converts between code page 437 bytes and Unicode, and writes characters as UTF-8. The glyphs
 * table answers one direction by index; the other searches a sorted table built from glyphs and
 * aliases, after ASCII has been let through unchanged. appendUtf8 stands apart and uses neither
 * table.
 */
#include "dos/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace dos {

namespace {

// clang-format off
constexpr std::array<char16_t, 256> glyphs = {
    u' ',    u'☺', u'☻', u'♥', u'♦', u'♣', u'♠', u'•', u'◘', u'○', u'◙', u'♂', u'♀', u'♪', u'♫', u'☼',
    u'►', u'◄', u'↕', u'‼', u'¶',    u'§',    u'▬', u'↨', u'↑', u'↓', u'→', u'←', u'∟', u'↔', u'▲', u'▼',
    u' ', u'!', u'"', u'#', u'$', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7',  u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'@', u'A', u'B', u'C', u'D', u'E', u'F', u'G',  u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W',  u'X', u'Y', u'Z', u'[', u'\\', u']', u'^', u'_',
    u'`', u'a', u'b', u'c', u'd', u'e', u'f', u'g',  u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w',  u'x', u'y', u'z', u'{', u'|', u'}', u'~', u'⌂',
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
    u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u'\u00A0',
};

// Characters typed in other forms of the same letters.
constexpr std::array<std::pair<char16_t, std::uint8_t>, 3> aliases = {{
    {u'β', 0xE1}, {u'μ', 0xE6}, {u'∑', 0xE4},
}};
// clang-format on

struct ReverseTable {
    // Bytes 01h-1Fh and 7Fh-FFh, and the aliases.
    std::array<std::pair<char16_t, std::uint8_t>, 31 + 129 + aliases.size()> entries{};

    // Bytes 20h to 7Eh are left out because unicodeToCp437 returns ASCII before it searches. The
    // 31 + 129 + 3 entries fill the array exactly: a new alias grows it through aliases.size(),
    // but another byte range needs the size changed.
    ReverseTable() {
        std::size_t n = 0;
        for (int byte = 0x7F; byte < 256; ++byte)
            entries[n++] = {glyphs[byte], std::uint8_t(byte)};
        for (int byte = 1; byte < 0x20; ++byte)
            entries[n++] = {glyphs[byte], std::uint8_t(byte)};
        for (auto alias : aliases)
            entries[n++] = alias;
        // Pairs sort by character first, as the binary search in unicodeToCp437 requires.
        std::sort(entries.begin(), entries.end());
    }
};

}  // namespace

char32_t cp437ToUnicode(std::uint8_t byte) {
    return glyphs[byte];
}

int unicodeToCp437(char32_t character) {
    if (character < 0x80) return static_cast<int>(character);
    if (character > 0xFFFF) return -1;
    // Built once, on the first call that gets past ASCII and the range check.
    static const ReverseTable table;
    // Byte 0 sorts before every byte in the table, so the search stops at the first entry for the
    // character, if there is one: U+00E9 finds 82h.
    auto it = std::lower_bound(table.entries.begin(), table.entries.end(),
                               std::pair<char16_t, std::uint8_t>{char16_t(character), 0});
    if (it == table.entries.end() || it->first != character) return -1;
    return it->second;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Three bytes carry 4, 6 and 6 bits, which is why the character must be below U+10000.
        // U+2588 becomes E2 96 88.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace dos
