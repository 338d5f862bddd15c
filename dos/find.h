// Find first / find next into a record the caller owns.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace dos {

constexpr std::uint8_t attrReadOnly = 0x01;
constexpr std::uint8_t attrHidden = 0x02;
constexpr std::uint8_t attrSystem = 0x04;
constexpr std::uint8_t attrVolume = 0x08;
constexpr std::uint8_t attrDirectory = 0x10;
constexpr std::uint8_t attrArchive = 0x20;

struct FindState;

struct FindRecord {
    std::uint8_t attributes = 0;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint32_t size = 0;
    char name[13] = {};
    std::shared_ptr<FindState> state;  // the search in progress
};

// INT 21h 4Eh: the first entry matching the pattern (a path whose last
// component may hold * and ?) and the attribute mask; false when none.
bool findFirst(const char* pattern, std::uint8_t attributes, FindRecord& record);
// INT 21h 4Fh: the next entry of the same search; false at the end.
bool findNext(FindRecord& record);

// Whether a caller would take an entry of this DOS name and attribute byte.
using FurtherFilter = std::function<bool(const char* name, std::uint8_t attributes)>;
// How many further entries the search in `record` would give that `accept`
// takes. The first 512 of them are read from the host as the search would
// read them; beyond those the count is reckoned without reading each entry:
// attributes as last read where the layer has read them, else from the
// entry's type (a directory; archive for a file or link; system for
// anything else). The search itself does not move.
int countFurther(const FindRecord& record, const FurtherFilter& accept);

}  // namespace dos
