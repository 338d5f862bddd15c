#include "filewin/sorting.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>
#include <vector>

#include "filewin/display.h"
#include "filewin/entry_store.h"
#include "ui/menu.h"
#include "ui/status_line.h"

namespace filewin {

const FileEntry* sortA = nullptr;
const FileEntry* sortB = nullptr;
SortCounters sortCounters;

namespace {

int ordered(int ascending) {
    return current.sortOrder == sortAscending ? ascending : -ascending;
}

template <typename T>
int threeWay(T a, T b) {
    return (a > b) - (a < b);
}

int namesOf(const FileEntry* a, const FileEntry* b) {
    return compareNames(a->name, b->name);
}

const char* extensionOf(const FileEntry* e) {
    const char* dot = findCharFar(e->name, '.');
    return dot != nullptr ? dot + 1 : "";
}

void setOperands(std::uint16_t a, std::uint16_t b) {
    sortA = &entryAt(a);
    sortB = &entryAt(b);
}

int compareAt(std::uint16_t a, std::uint16_t b) {
    setOperands(a, b);
    return current.compare();
}

}  // namespace

int compareByName() {
    return ordered(namesOf(sortA, sortB));
}

int compareByExt() {
    int r = compareNames(extensionOf(sortA), extensionOf(sortB));
    return ordered(r != 0 ? r : namesOf(sortA, sortB));
}

int compareByDate() {
    int r = threeWay(sortA->date, sortB->date);
    if (r == 0) r = threeWay(sortA->time, sortB->time);
    return ordered(r != 0 ? r : namesOf(sortA, sortB));
}

int compareBySize() {
    int r = threeWay(sortA->size, sortB->size);
    return ordered(r != 0 ? r : namesOf(sortA, sortB));
}

int compareUnsorted() {
    return ordered(sortA->order > sortB->order ? 1 : -1);
}

CompareOperation comparisonFor(char hotLetter) {
    switch (hotLetter) {
        case 'N':
            return compareByName;
        case 'E':
            return compareByExt;
        case 'D':
            return compareByDate;
        case 'S':
            return compareBySize;
        case 'U':
            return compareUnsorted;
        default:
            return nullptr;
    }
}

CompareOperation comparisonForSortKey(int sortKey) {
    // clang-format off
    static constexpr CompareOperation byKey[] =
        {compareByName, compareByExt, compareByDate, compareBySize, compareUnsorted};
    // clang-format on
    return sortKey >= 0 && sortKey < 5 ? byKey[sortKey] : compareByName;
}

void swapEntries(std::uint16_t a, std::uint16_t b) {
    FileEntry t;
    std::memcpy(&t, &entryAt(a), entryBytes);
    std::memcpy(&entryAt(a), &entryAt(b), entryBytes);
    std::memcpy(&entryAt(b), &t, entryBytes);
}

// After each swap the entry just moved away from the pivot is known to be
// on its side, so the scan steps past it without comparing again: with a
// consistent comparison that comparison would step anyway, and with one that
// contradicts itself (two entries of one read order under "Unsorted"
// descending give 1 both ways) the scans still meet instead of swapping the
// same two entries for ever.
std::uint16_t partition(std::uint16_t low, std::uint16_t high) {
    std::uint16_t a = low, b = high;
    while (a != b) {
        while (a < b && compareAt(a, b) < 0)
            --b;
        if (a != b) {
            swapEntries(a, b);
            ++a;
            while (a < b && compareAt(a, b) <= 0)
                ++a;
            if (a != b) {
                swapEntries(a, b);
                --b;
            }
        }
    }
    return a;
}

void quickSort(std::uint16_t low, std::uint16_t high) {
    if (low >= high) return;
    std::uint16_t p = partition(low, high);
    if (p != 0) quickSort(low, static_cast<std::uint16_t>(p - 1));
    quickSort(static_cast<std::uint16_t>(p + 1), high);
}

void insertionSort(std::uint16_t low, std::uint16_t high) {
    for (unsigned i = low + 1u; i <= high; ++i) {
        for (unsigned j = i; j > low && compareAt(static_cast<std::uint16_t>(j),
                                                  static_cast<std::uint16_t>(j - 1)) < 0;
             --j)
            swapEntries(static_cast<std::uint16_t>(j), static_cast<std::uint16_t>(j - 1));
    }
}

void reverseList() {
    if (current.count < 2) return;
    std::uint16_t a = 0, b = static_cast<std::uint16_t>(current.count - 1);
    for (int n = current.count / 2; n > 0; --n)
        swapEntries(a++, b--);
}

namespace {

// The arrangement that a stable sort by the current comparison gives the
// list: order[k] is the position of the entry that belongs at k. A bottom-up
// merge of positions; the entries are only compared, nothing moves.
std::vector<std::uint16_t> stableOrder(int count) {
    std::vector<std::uint16_t> order(static_cast<std::size_t>(count));
    std::vector<std::uint16_t> merged(order.size());
    std::iota(order.begin(), order.end(), std::uint16_t{0});
    for (int width = 1; width < count; width *= 2) {
        for (int low = 0; low < count; low += 2 * width) {
            int middle = std::min(low + width, count), high = std::min(low + 2 * width, count);
            int a = low, b = middle, k = low;
            // A later entry goes first only when it belongs strictly before,
            // so equal entries keep their order, as insertion keeps them.
            if (b < high && compareAt(order[b], order[b - 1]) < 0) {
                while (a < middle && b < high)
                    merged[k++] = compareAt(order[b], order[a]) < 0 ? order[b++] : order[a++];
            }
            while (a < middle)
                merged[k++] = order[a++];
            while (b < high)
                merged[k++] = order[b++];
        }
        std::swap(order, merged);
    }
    return order;
}

// Moves each entry to its place in the arrangement, cycle by cycle through
// swapEntries; order is used up.
void arrange(std::vector<std::uint16_t>& order) {
    for (std::size_t start = 0; start < order.size(); ++start) {
        std::uint16_t at = static_cast<std::uint16_t>(start);
        while (order[at] != start) {
            std::uint16_t from = order[at];
            swapEntries(at, from);
            order[at] = at;
            at = from;
        }
        order[at] = at;
    }
}

// Gives the list the arrangement that insertionSort (stable) or quickSort
// (without ties) would give it, in n log n comparisons. Any two comparisons
// that order the same arrangement of a consistent key agree, so the result
// is theirs exactly; false, with nothing moved, when neighbours tie where
// quickSort's own handling of ties would decide, or when the comparison
// contradicts itself (two entries of one read order under "Unsorted").
bool sortAsWorker(int count, bool stable) {
    std::vector<std::uint16_t> order = stableOrder(count);
    for (int k = 0; k + 1 < count; ++k) {
        int forward = compareAt(order[k], order[k + 1]);
        int backward = compareAt(order[k + 1], order[k]);
        if (forward > 0 || backward != -forward || (forward == 0 && !stable)) return false;
    }
    arrange(order);
    return true;
}

}  // namespace

void sortList() {
    ui::showStatus(0, {"Sorting..."});
    int count = current.count;
    int threshold = count / 16;
    int outOfOrder = 0;
    bool quick = false;
    for (int i = 0; i + 1 < count; ++i) {
        if (compareAt(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1)) > 0 &&
            ++outOfOrder >= threshold) {
            quick = true;
            break;
        }
    }
    // The pass chooses the worker; its result is reached without the
    // quadratic cases (a reversed list for quickSort, a list of a few long
    // runs for insertionSort) wherever that result does not hang on ties.
    if (quick) {
        ++sortCounters.quickSorts;
        if (!sortAsWorker(count, false)) quickSort(0, static_cast<std::uint16_t>(count - 1));
    } else if (outOfOrder > 0) {
        ++sortCounters.insertionSorts;
        if (!sortAsWorker(count, true)) insertionSort(0, static_cast<std::uint16_t>(count - 1));
    }
    ui::clearStatus(0);
}

void sortCommand() {
    char letter = ui::currentHotLetter();
    bool reverse = false;
    if (letter == 'A' || letter == 'c') {
        if (letter != current.sortOrder) {
            current.sortOrder = letter;
            reverse = true;
        }
    } else if (CompareOperation compare = comparisonFor(letter)) {
        current.compare = compare;
    } else {
        return;
    }
    std::uint16_t directory = 0;
    char name[13] = {};
    bool had = current.cursor >= 0 && current.cursor < current.count;
    if (had) {
        directory = entryAt(current.cursor).directory;
        copyNameOut(name, entryAt(current.cursor));
    }
    if (reverse)
        reverseList();
    else
        sortList();
    if (had) {
        int i = 0;
        while (i < current.count &&
               !(entryAt(i).directory == directory && compareNames(entryAt(i).name, name) == 0))
            ++i;
        current.cursor = static_cast<std::int16_t>(i);
    }
    layoutWindow();
    drawWindow(1);
}

}  // namespace filewin
