// The viewer's string search through the block cache: forwards with the
// viewer's forward read (which ends at a Ctrl-Z in Ascii mode) or backwards,
// a byte being a candidate when it is the string's first character (either
// case of a letter without case match). Each block is scanned for the
// candidates at once in memory; the comparisons read on as the viewer reads.
#pragma once

#include <cstdint>
#include <string_view>

namespace viewer {

constexpr std::int64_t notFound = -1;
constexpr std::int64_t searchInterrupted = -2;

// From the read position: the start of the first match at or after it, or
// notFound; searchInterrupted when the user stopped a long search at the
// interrupt poll. A forward search from p examines p first.
std::int64_t searchForward(std::string_view text, bool caseMatch);
// The start of the nearest match whose first character lies before the read
// position: a backward search from p examines p - 1 first.
std::int64_t searchBackward(std::string_view text, bool caseMatch);

}  // namespace viewer
