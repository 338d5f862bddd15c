// Fuzzes the help page reader over arbitrary bytes as zl.hlp, following every
// link offset of the first pages read.
#include <stdio.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "ui/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The stream is opened for reading only, so the cast never leads to a write into the input.
    FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!file) return 0;
    std::set<std::uint32_t> seen;
    std::vector<std::uint32_t> pending{0};
    ui::HelpPage page;
    // Links may point back at pages already read, so `seen` ends cycles; it also counts offsets
    // that could not be read, and 64 distinct ones end the run.
    while (!pending.empty() && seen.size() < 64) {
        std::uint32_t offset = pending.back();
        pending.pop_back();
        if (!seen.insert(offset).second) continue;
        if (!ui::readHelpPage(file, offset, page)) continue;
        // The page at offset 0 has a link limit of its own; the others share one.
        std::size_t room = offset == 0 ? ui::maxHelpLinksFirstPage : ui::maxHelpLinks;
        if (page.links.size() > room || page.lines.size() > ui::helpTextRows) std::abort();
        for (const std::string& line : page.lines)
            if (line.size() > 78) std::abort();
        for (const ui::HelpLink& link : page.links) {
            if (link.title.find(' ') != std::string::npos) std::abort();
            pending.push_back(link.offset);
        }
    }
    fclose(file);
    return 0;
}
