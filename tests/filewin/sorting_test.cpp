/*
 * Checks the order in which the file list ends and which method sortList uses to get there.
 * sortList first looks at adjacent pairs: a list in order is left alone, a nearly sorted one goes
 * to insertionSort and the others to quickSort, and sortCounters records the choice. The key and
 * the direction come from the shared window state. The fixture points that window at its own
 * memory, so no entry store has to be started. The order field of an entry is its read position
 * and serves as the key of the unsorted list.
 */
#include "filewin/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "filewin/entry_store.h"
#include "filewin/file_window.h"

namespace {

using namespace filewin;

// Size, date and time default to 0, so a test that gives only names has entries that tie on these
// keys.
struct Listed {
    const char* name;
    std::int32_t size = 0;
    std::uint16_t date = 0;
    std::uint16_t time = 0;
};

// A window over a local entry area holding the given entries in read order.
class SortingTest : public ::testing::Test {
  protected:
    // The window keeps a bare pointer into this buffer, so the vector is given its full size at
    // once and is not resized later.
    std::vector<std::uint8_t> area = std::vector<std::uint8_t>(entryBytes * 3000);

    void SetUp() override {
        current = initialWindow();
        current.entries = area.data();
        current.capacity = 3000;
        sortCounters = {};
    }

    void fill(const std::vector<Listed>& listed) {
        current.count = static_cast<std::int16_t>(listed.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
            FileEntry& e = entryAt(static_cast<int>(i));
            // Each entry is cleared first, so nothing of an earlier, longer list stays in fields
            // that are not set here.
            e = FileEntry{};
            copyNameIn(e, listed[i].name);
            e.size = listed[i].size;
            e.date = listed[i].date;
            e.time = listed[i].time;
            e.order = static_cast<std::uint16_t>(i);
        }
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int i = 0; i < current.count; ++i)
            out.emplace_back(entryAt(i).name);
        return out;
    }

    // All names are stored before any pointer to them is taken, because a growing vector moves its
    // strings and would leave earlier pointers dangling. The zero padding makes the text order
    // equal to the number order.
    void fillNumbered(int n) {
        std::vector<std::string> storage;
        for (int i = 0; i < n; ++i) {
            char name[13];
            std::snprintf(name, sizeof name, "F%04d", i);
            storage.emplace_back(name);
        }
        std::vector<Listed> listed;
        for (const std::string& s : storage)
            listed.push_back({s.c_str()});
        fill(listed);
    }
};

std::vector<std::string> list(std::initializer_list<const char*> names) {
    return {names.begin(), names.end()};
}

TEST_F(SortingTest, SortedListIsScannedOnceAndNothingMoves) {
    fill({{"A"}, {"B"}, {"C"}, {"D"}});
    sortList();
    EXPECT_EQ(names(), list({"A", "B", "C", "D"}));
    // With no pair out of order neither worker may run. Checking the names alone would not show
    // this.
    EXPECT_EQ(sortCounters.quickSorts + sortCounters.insertionSorts, 0u);
}

TEST_F(SortingTest, KeysAndOrders) {
    // Ties on extension, size or date are settled by name. Descending order reverses the ties as
    // well: A.BAT and B.BAT, both of size 50, change places. A name without an extension comes
    // before those that have one.
    struct Case {
        CompareOperation compare;
        std::int16_t order;
        std::vector<std::string> expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {compareByName, sortAscending, list({"A.BAT", "A.COM", "B.BAT", "README", "Z.TXT"})},
        {compareByExt, sortAscending, list({"README", "A.BAT", "B.BAT", "A.COM", "Z.TXT"})},
        {compareBySize, sortAscending, list({"A.COM", "Z.TXT", "A.BAT", "B.BAT", "README"})},
        {compareBySize, sortDescending, list({"README", "B.BAT", "A.BAT", "Z.TXT", "A.COM"})},
        {compareByDate, sortAscending, list({"README", "B.BAT", "Z.TXT", "A.BAT", "A.COM"})},
        {compareUnsorted, sortAscending, list({"Z.TXT", "B.BAT", "A.COM", "README", "A.BAT"})},
        {compareUnsorted, sortDescending, list({"A.BAT", "README", "A.COM", "B.BAT", "Z.TXT"})},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Read order Z.TXT B.BAT A.COM README A.BAT; A.BAT and B.BAT tie on size;
        // A.BAT and A.COM tie on date and time, Z.TXT is earlier on the same day.
        fill({{"Z.TXT", 5, 10, 100},
              {"B.BAT", 50, 10, 50},
              {"A.COM", 1, 10, 200},
              {"README", 99, 9, 0},
              {"A.BAT", 50, 10, 200}});
        current.compare = c.compare;
        current.sortOrder = c.order;
        sortList();
        EXPECT_EQ(names(), c.expected);
    }
}

TEST_F(SortingTest, ReverseListIsExact) {
    // With five entries the middle one has no partner and must stay where it is.
    fill({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}});
    reverseList();
    EXPECT_EQ(names(), list({"E", "D", "C", "B", "A"}));
}

TEST_F(SortingTest, WorkerChoice) {
    struct Case {
        int count;
        unsigned quick, insertion;
    };
    // One adjacent pair out of order: threshold count / 16.
    for (Case c : {Case{40, 0, 1}, Case{10, 1, 0}, Case{31, 1, 0}, Case{32, 0, 1}}) {
        sortCounters = {};
        fillNumbered(c.count);
        std::swap(entryAt(5), entryAt(6));
        sortList();
        EXPECT_EQ(sortCounters.quickSorts, c.quick) << c.count;
        EXPECT_EQ(sortCounters.insertionSorts, c.insertion) << c.count;
        for (int i = 0; i + 1 < current.count; ++i)
            EXPECT_LT(std::strcmp(entryAt(i).name, entryAt(i + 1).name), 0) << c.count;
    }
}

TEST_F(SortingTest, QuickSortOrdersReversedAndShuffledLists) {
    fillNumbered(2515);
    // All 2514 adjacent pairs are now out of order, far above the threshold of 2515 / 16 = 157.
    // The counter still ends at 1, so it counts the sort as a whole and not its inner steps.
    reverseList();
    sortList();
    EXPECT_EQ(sortCounters.quickSorts, 1u);
    for (int i = 0; i + 1 < current.count; ++i)
        ASSERT_LT(std::strcmp(entryAt(i).name, entryAt(i + 1).name), 0);
    unsigned seed = 7;
    for (int i = current.count - 1; i > 0; --i) {
        // The fixed seed gives the same shuffle in every run, so a failure can be repeated.
        // Unsigned arithmetic wraps without harm, and the remainder by i + 1 picks a partner from
        // 0 to i.
        seed = seed * 1103515245u + 12345u;
        std::swap(entryAt(i), entryAt(static_cast<int>(seed % static_cast<unsigned>(i + 1))));
    }
    sortList();
    for (int i = 0; i + 1 < current.count; ++i)
        ASSERT_LT(std::strcmp(entryAt(i).name, entryAt(i + 1).name), 0);
}

TEST_F(SortingTest, InsertionSortKeepsEqualEntriesInOrder) {
    std::vector<Listed> listed;
    for (int i = 0; i < 40; ++i)
        listed.push_back({"SAME", 0});
    fill(listed);
    // The sizes are twenty 0s, one 1 and nineteen 2s. The swap below puts the 1 in front of the
    // last 0, which is the only bad pair; 1 is below 40 / 16 = 2, so insertion sort is chosen.
    for (int i = 0; i < 40; ++i)
        entryAt(i).size = i == 20 ? 1 : i < 20 ? 0 : 2;
    std::swap(entryAt(20), entryAt(19));  // one pair out of order by size
    current.compare = compareBySize;
    sortList();
    EXPECT_EQ(sortCounters.insertionSorts, 1u);
    for (int i = 0; i + 1 < 40; ++i)
        EXPECT_LE(+entryAt(i).size, +entryAt(i + 1).size);
    int previous = -1;
    for (int i = 0; i < 40; ++i)
        if (entryAt(i).size == 0) {
            // All names are the same, so entries of size 0 tie completely and their read positions
            // show whether they were moved past each other.
            EXPECT_GT(+entryAt(i).order, previous);
            previous = entryAt(i).order;
        }
}

// Whatever route sortList takes to its result, the list ends exactly as the
// worker that the adjacent-pair pass chose would leave it, ties included.
TEST_F(SortingTest, SortListEndsAsTheChosenWorkerWouldLeaveIt) {
    // Each shape is sorted by all five keys in both directions, 50 runs in total, because the same
    // list can be nearly sorted by one key and badly mixed by another.
    struct Shape {
        const char* label;
        int count;
        // Name number, directory, size, date and read order of entry i.
        void (*make)(int i, int count, int& name, int& directory, int& size, int& date, int& order);
    };
    // clang-format off
    const Shape shapes[] = {
        {"two ascending runs", 400, [](int i, int n, int& name, int& dir, int& size, int& date, int& order) {
            // By name the only bad pair is in the middle, where 399 is followed by 0. That is
            // below 400 / 16 = 25 and selects insertion sort, although every entry of the second
            // half has to pass the whole first half.
            name = i < n / 2 ? n / 2 + i : i - n / 2; dir = 1; size = i % 5; date = i < n / 2 ? 500 + i : i;
            order = i; }},
        {"reversed", 300, [](int i, int n, int& name, int& dir, int& size, int& date, int& order) {
            name = n - i; dir = 1; size = (n - i) / 3; date = 9; order = n - i; }},
        {"shuffled, names repeated in other directories", 300,
         [](int i, int, int& name, int& dir, int& size, int& date, int& order) {
            // Each name comes back every 50 entries, six times in 300. As 50 leaves 1 when divided
            // by 7, the six copies lie in six different directories.
            name = (i * 37) % 50; dir = 1 + i % 7; size = (i * 11) % 4; date = (i * 13) % 6; order = i; }},
        {"nearly sorted, names repeated in other directories", 320,
         [](int i, int, int& name, int& dir, int& size, int& date, int& order) {
            // Entry 0 takes the keys of 319, entry 40 those of 279, and so on, eight entries in
            // all. Each then has a twin that differs from it only in the read order.
            int k = i % 40 == 0 ? 319 - i : i;  // a few entries far from home
            name = k / 3; dir = 1 + k % 3; size = k / 8; date = k / 16; order = i; }},
        {"a read order given twice", 200, [](int i, int, int& name, int& dir, int& size, int& date, int& order) {
            // Entries 0 and 199 both hold order 199, 1 and 198 both hold 198, and so on. Only 150
            // and 40 occur once, so the unsorted key meets many ties.
            name = i; dir = 1; size = i; date = i; order = i == 150 ? 40 : i < 100 ? 199 - i : i; }},
    };
    const CompareOperation keys[] = {compareByName, compareByExt, compareByDate, compareBySize,
                                     compareUnsorted};
    // clang-format on
    std::vector<std::uint8_t> reference(area.size());
    for (const Shape& shape : shapes) {
        for (CompareOperation key : keys) {
            for (std::int16_t order : {sortAscending, sortDescending}) {
                // The round before left the window on the reference copy, so it is pointed back
                // here before anything is filled.
                current.entries = area.data();
                current.count = static_cast<std::int16_t>(shape.count);
                for (int i = 0; i < shape.count; ++i) {
                    int name, directory, size, date, readOrder;
                    shape.make(i, shape.count, name, directory, size, date, readOrder);
                    FileEntry& e = entryAt(i);
                    e = FileEntry{};
                    char text[13];
                    std::snprintf(text, sizeof text, "N%03d.%c", name, 'A' + name % 4);
                    copyNameIn(e, text);
                    e.directory = static_cast<std::uint16_t>(directory);
                    e.size = size;
                    e.date = static_cast<std::uint16_t>(date);
                    e.order = static_cast<std::uint16_t>(readOrder);
                }
                // The copy is made before the sort, so both areas start from the same unsorted
                // list.
                std::copy(area.begin(), area.end(), reference.begin());
                current.compare = key;
                current.sortOrder = order;
                sortCounters = {};
                sortList();
                // The counters are saved first, so the choice stays readable whatever the direct
                // call below does to them.
                SortCounters chosen = sortCounters;
                current.entries = reference.data();
                // The same worker is run on the copy over the whole range, with the last index
                // included. If neither counter moved, the list was already in order and the copy
                // has to equal it as it stands.
                if (chosen.quickSorts != 0)
                    quickSort(0, static_cast<std::uint16_t>(shape.count - 1));
                else if (chosen.insertionSorts != 0)
                    insertionSort(0, static_cast<std::uint16_t>(shape.count - 1));
                // The raw bytes of all entries are compared, so two entries with equal keys in
                // exchanged places are found too.
                EXPECT_TRUE(std::equal(area.begin(), area.begin() + shape.count * entryBytes,
                                       reference.begin()))
                    << shape.label << ", key " << (&key - keys) << ", order " << order;
            }
        }
    }
}

// An entry added after removals takes count + 1 as its read order, which an
// older entry may still hold; "Unsorted" descending then answers 1 for the
// two both ways. quickSort used to swap them for ever.
TEST_F(SortingTest, QuickSortEndsWhenTwoEntriesShareAReadOrder) {
    fillNumbered(20);
    // Entries 3 and 12 now both hold order 12. The list ascends while descending order is wanted,
    // so nearly all pairs are bad and quickSort is chosen. The check below allows equal neighbours
    // because of this pair.
    entryAt(3).order = 12;
    current.compare = compareUnsorted;
    current.sortOrder = sortDescending;
    sortList();
    EXPECT_EQ(sortCounters.quickSorts, 1u);
    for (int i = 0; i + 1 < current.count; ++i)
        EXPECT_GE(+entryAt(i).order, +entryAt(i + 1).order) << i;
}

TEST_F(SortingTest, CompareNamesIsUnsignedAndPrefixFirst) {
    // As an unsigned byte 0xE1 is 225 and comes after "Z", which is 90. Compared as signed
    // characters it would be negative and names with such letters would sort first.
    EXPECT_EQ(compareNames("\xE1", "Z"), 1);
    EXPECT_EQ(compareNames("AB", "ABC"), -1);
    EXPECT_EQ(compareNames("ABC", "ABC"), 0);
}

}  // namespace
