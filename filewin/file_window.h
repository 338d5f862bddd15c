// The FileWindow record that describes one file window, the DirNameList of
// show-dirs windows, the per-drive DriveInfo, and the one current window
// record that all window code works on.
#pragma once

#include <cstdint>

#include "filewin/file_entry.h"

namespace filewin {

// Reads the program-wide sort operands (sorting.h) and gives the ascending or
// descending result: below 0 when A belongs before B.
using CompareOperation = int (*)();

constexpr int maxDirNames = 256;

// The directory names of a show-dirs window, shared by the windows opened as
// copies of it. Names are references into the directory-text table.
struct DirNameList {
    std::uint16_t referenceCount = 0;
    std::uint16_t nameCount = 0;
    std::uint16_t names[maxDirNames] = {};
};

// One per drive letter met during the run, in order of first use.
struct DriveInfo {
    DriveInfo* next = nullptr;
    char letter = 0;
    std::uint16_t bytesPerCluster = 0;
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;
    char volumeLabel[12] = {};
};

constexpr int pathLimit = 64;
constexpr int maskLimit = 10;

constexpr std::int16_t sortAscending = 65;   // "A"
constexpr std::int16_t sortDescending = 99;  // "c"

constexpr std::uint8_t showAllDirs = 0x01;
constexpr std::uint8_t showSubDirs = 0x02;

constexpr std::int16_t changedRemoved = 0x01;
constexpr std::int16_t changedAdded = 0x02;

struct FileWindow {
    FileWindow* next;
    FileWindow* prev;
    std::int16_t cursor;
    std::int16_t top;
    std::int16_t height;
    std::int16_t listTop;
    std::int16_t listRows;
    std::int16_t columns;
    std::int16_t columnWidth;
    std::int16_t rowsPerColumn;
    std::int16_t topIndex;
    std::int16_t count;
    std::int16_t changed;
    DriveInfo* drive;
    std::int16_t listedCount;
    std::int16_t taggedCount;
    std::uint32_t taggedBytes;
    std::uint32_t listedBytes;
    std::uint8_t* entries;
    std::uint16_t capacity;
    std::int16_t sortOrder;
    CompareOperation compare;
    std::uint16_t emsHandle;
    std::uint8_t emsPages;
    std::uint8_t extraInfo;
    std::uint8_t showDirs;
    DirNameList* dirList;
    std::uint8_t selectionAttributes;
    std::uint8_t maskSense;
    char selectionMask[maskLimit + 1];
    char path[pathLimit + 1];
};

// The first window's record before start-up fills it: top and list at row 7,
// 17 rows, capacity 1000, ascending by name, mask sense 1.
FileWindow initialWindow();

// The current window record.
extern FileWindow current;

// Entry i of a window's (mapped) entry area.
inline FileEntry& entryOf(const FileWindow& window, int i) {
    return *reinterpret_cast<FileEntry*>(window.entries + entryBytes * static_cast<unsigned>(i));
}
inline FileEntry& entryAt(int i) {
    return entryOf(current, i);
}

}  // namespace filewin
