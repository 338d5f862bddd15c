// Sorting a window's list in place by its compare operation and sort order.
#pragma once

#include <cstdint>

#include "filewin/file_window.h"

namespace filewin {

// The program-wide comparison operands: the comparisons read them, the sort
// workers and the sorted insertion of the window ring set them.
extern const FileEntry* sortA;
extern const FileEntry* sortB;

// Below 0 when A belongs before B in the current window's order.
int compareByName();
int compareByExt();
int compareByDate();
int compareBySize();
int compareUnsorted();  // by read order; never 0
// The comparison of a hot letter N, E, D, S or U; nullptr for any other.
CompareOperation comparisonFor(char hotLetter);
// The comparison of Settings sortKey 0..4; by name for any other value.
CompareOperation comparisonForSortKey(int sortKey);

// The handler of the seven items of the "Sort" menu: keeps the highlighted
// file highlighted.
void sortCommand();
// Sorts the current window's list, showing "Sorting..." meanwhile.
void sortList();
void reverseList();
void quickSort(std::uint16_t low, std::uint16_t high);
std::uint16_t partition(std::uint16_t low, std::uint16_t high);
void insertionSort(std::uint16_t low, std::uint16_t high);
void swapEntries(std::uint16_t a, std::uint16_t b);

// How often each worker ran, for tests and measurements.
struct SortCounters {
    unsigned quickSorts = 0;
    unsigned insertionSorts = 0;
};
extern SortCounters sortCounters;

}  // namespace filewin
