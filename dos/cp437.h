// Code page 437, the character set of the PC's text screen, and Unicode.
#pragma once

#include <cstdint>
#include <string>

namespace dos {

// The Unicode character that shows CP437 byte `byte`: the graphic glyphs
// for 01h-1Fh and 7Fh as the PC's character generator draws them, a blank
// for 00h.
char32_t cp437ToUnicode(std::uint8_t byte);

// The CP437 byte of a Unicode character, or -1 when code page 437 has no
// such character. ASCII maps to itself (control characters included).
int unicodeToCp437(char32_t character);

// Appends a character of the screen's set (below U+10000) in UTF-8.
void appendUtf8(std::string& out, char32_t character);

}  // namespace dos
