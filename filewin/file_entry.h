// One listed file: the fixed 26-byte record of a window's entry area.
#pragma once

#include <cstddef>
#include <cstdint>

namespace filewin {

constexpr std::uint8_t tagBit = 0x80;
constexpr std::uint8_t directoryBit = 0x10;

#pragma pack(push, 1)
struct FileEntry {
    char name[13];            // upper case, NUL-terminated; first byte 0: removed
    std::uint8_t attributes;  // DOS attributes masked with 0x3F, bit 7 the tag
    std::uint16_t order;      // read order; the "Unsorted" key
    std::uint16_t date;       // DOS packed date
    std::uint16_t time;       // DOS packed time
    std::uint16_t directory;  // reference into the directory-text table
    std::int32_t size;
};
#pragma pack(pop)

static_assert(sizeof(FileEntry) == 26, "the entry store's arithmetic depends on 26 bytes");
static_assert(offsetof(FileEntry, attributes) == 13);
static_assert(offsetof(FileEntry, size) == 22);

constexpr std::size_t entryBytes = sizeof(FileEntry);

inline bool isTagged(const FileEntry& e) {
    return (e.attributes & tagBit) != 0;
}
inline bool isDirectory(const FileEntry& e) {
    return (e.attributes & directoryBit) != 0;
}

}  // namespace filewin
