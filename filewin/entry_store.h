// The entry store: each window's entry area in EMS pages or one DOS memory
// block; the far-memory helpers on entries; the table of directory texts that
// entries refer to; allocation that ends the program when the heap is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "filewin/file_window.h"

namespace filewin {

constexpr unsigned entriesPerEmsPage = 630;
constexpr unsigned maxEmsPages = 4;
constexpr unsigned minimumDosEntries = 100;
constexpr unsigned maxEntriesPerWindow = 2515;

// Takes room for up to `wanted` entries: fills entries, capacity, emsHandle
// and emsPages; gives the capacity, 0 when nothing could be had (after the
// message "No memory to hold file entries!"). A capacity below wanted is
// reported with "Memory low: only N files can be stored".
unsigned allocateEntryArea(FileWindow& window, unsigned wanted);
void freeEntryArea(FileWindow& window);
// Maps an EMS area's logical pages 0..n-1 to physical pages 0..n-1.
void mapEntryArea(const FileWindow& window);
// Copies the source's entries into the destination's area (at most its
// capacity). The EMS mapping is left disturbed.
void copyEntryArea(FileWindow& destination, const FileWindow& source);
// Drops the entries of the current window whose name begins with 0.
void compactEntries();
// Forgets the page frame (tests start each machine afresh).
void resetEntryStore();

// ---- Far memory ----
char* copyNameOut(char* buffer, const FileEntry& entry);
void copyNameIn(FileEntry& entry, const char* text);
int compareNames(const char* a, const char* b);  // -1, 0, 1 over unsigned bytes
const char* findCharFar(const char* text, char c);
// With backwards set, destination and source address the last bytes.
void* moveFar(void* destination, const void* source, std::size_t n, bool backwards);

// ---- Directory texts ----
// Entries of one directory share one reference: equal texts give equal
// references, so references compare by identity. Reference 0 is "".
std::uint16_t internDirectory(std::string_view text);
const char* directoryText(std::uint16_t reference);

}  // namespace filewin
