// The help file zl.hlp: pages addressed by their byte offsets, each a header
// line beginning with "#", link records (32-bit little-endian offset and a
// line) and text lines; a line is at most 79 bytes with its line feed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ui {

constexpr int helpTextRows = 23;
constexpr int maxHelpLinks = 17;           // the bar's 20 slots less "Prev", "Quit", the end
constexpr int maxHelpLinksFirstPage = 18;  // the first page has no "Prev"

struct HelpLink {
    std::uint32_t offset;
    std::string title;  // the link line up to its first blank
};

struct HelpPage {
    std::string title;  // the header from its first blank on, blank included; may be empty
    std::vector<HelpLink> links;     // at most the bar's room; further links are skipped
    std::vector<std::string> lines;  // at most 23; 0x02 bytes switch highlighting
};

// Reads the page at `offset` of a help file opened for binary reading: false
// when the seek or the header read fails or the header does not begin with
// "#". A link line without a blank is skipped with its offset; a truncated
// page gives what could be read.
bool readHelpPage(std::FILE* file, std::uint32_t offset, HelpPage& page);

}  // namespace ui
