// The tag operations on a window in memory: the TAGGED figures against the
// tag bits when the list holds an entry already taken out by a file
// operation's report, and the criteria's tests on packed dates.
#include <gtest/gtest.h>

#include "fileops/tagging.h"
#include "fileops_disk.h"
#include "filewin/window_fixture.h"
#include "filewin/windows.h"

namespace {

using namespace filewin;

class TagOperations : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        fill(5);
        current.listedCount = 5;
        current.listedBytes = 0;
        for (int i = 0; i < 5; ++i) {
            entryAt(i).size = 10 * (i + 1);
            current.listedBytes += static_cast<std::uint32_t>(entryAt(i).size);
        }
        layoutWindow();
    }
};

TEST_F(TagOperations, SelectTaggedCountsAnEntryAlreadyTakenOutOnlyOnce) {
    fileops::toggleTag(entryAt(0), 0);
    fileops::toggleTag(entryAt(3), 3);
    // A move reported E001 gone; the window has not been compacted yet.
    removeFromTotals(entryAt(1));
    EXPECT_EQ(current.listedCount, 4);
    fileops::selectTagged();
    EXPECT_EQ(current.count, 2);
    EXPECT_EQ(current.listedCount, 2);
    EXPECT_EQ(current.listedBytes, 50u);
    EXPECT_EQ(current.taggedCount, 2);
    EXPECT_EQ(current.taggedBytes, 50u);
    EXPECT_STREQ(entryAt(0).name, "E000");
    EXPECT_STREQ(entryAt(1).name, "E003");
}

TEST_F(TagOperations, InvertAndUntagAllKeepTheFiguresWithTheBits) {
    entryAt(2).attributes = directoryBit;
    fileops::invertTags();
    EXPECT_EQ(current.taggedCount, 4);
    EXPECT_EQ(current.taggedBytes, 10u + 20 + 40 + 50);
    EXPECT_FALSE(isTagged(entryAt(2)));
    fileops::untagAll();
    EXPECT_EQ(current.taggedCount, 0);
    EXPECT_EQ(current.taggedBytes, 0u);
    for (int i = 0; i < current.count; ++i)
        EXPECT_FALSE(isTagged(entryAt(i))) << i;
}

TEST_F(TagOperations, DateRangeComparesDateThenTimeBothEndsInside) {
    using fileops_test::packedDate;
    using fileops_test::packedTime;
    fileops::tagCriteria.range = {packedDate(1990, 5, 1), packedTime(12, 0, 0),
                                  packedDate(1990, 5, 3), packedTime(6, 0, 0)};
    // clang-format off
    struct Case { std::uint16_t date, time; int inside; } cases[] = {
        {packedDate(1990, 5, 1), packedTime(12, 0, 0),   1},
        {packedDate(1990, 5, 1), packedTime(11, 59, 58), 0},
        {packedDate(1990, 5, 2), packedTime(0, 0, 0),    1},  // any time between the days
        {packedDate(1990, 5, 2), packedTime(23, 59, 58), 1},
        {packedDate(1990, 5, 3), packedTime(6, 0, 0),    1},
        {packedDate(1990, 5, 3), packedTime(6, 0, 2),    0},
        {packedDate(1990, 4, 30), packedTime(23, 0, 0),  0},
    };
    // clang-format on
    for (const Case& c : cases) {
        FileEntry e{};
        e.date = c.date;
        e.time = c.time;
        EXPECT_EQ(fileops::dateRangeTest(e), c.inside) << c.date << " " << c.time;
    }
    // Dates from 2044 on have the top bit set: they still count as later.
    fileops::tagCriteria.range = {packedDate(1990, 1, 1), 0, packedDate(2070, 1, 1), 0};
    FileEntry late{};
    late.date = packedDate(2060, 6, 1);
    EXPECT_EQ(fileops::dateRangeTest(late), 1);
    fileops::resetTagCriteria();
}

}  // namespace
