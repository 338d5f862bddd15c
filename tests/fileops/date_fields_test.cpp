// The date and time texts of the tagging and dating forms as packed DOS
// values: the checks made, the two-digit years, the 12-hour clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fileops/tagging.h"
#include "fileops_disk.h"

namespace {

using fileops_test::packedDate;
using fileops_test::packedTime;

TEST(DateField, ChecksMonthDayAndSlashesOnly) {
    // clang-format off
    struct Case { const char* text; bool valid; std::uint16_t packed; } cases[] = {
        {"09/20/88", true,  packedDate(1988, 9, 20)},
        {" 9/20/88", true,  packedDate(1988, 9, 20)},
        {"02/30/88", true,  packedDate(1988, 2, 30)},   // no check against the month's length
        {"12/31/79", true,  packedDate(2079, 12, 31)},  // below 80: this century
        {"01/01/80", true,  packedDate(1980, 1, 1)},
        {"12/31/99", true,  packedDate(1999, 12, 31)},
        {"01/01/00", true,  packedDate(2000, 1, 1)},
        {"01/ 5/88", true,  packedDate(1988, 1, 5)},
        {"13/01/88", false, 0},
        {"00/10/88", false, 0},
        {"12/00/88", false, 0},
        {"12/32/88", false, 0},
        {"12-01-88", false, 0},
        {"12/01-88", false, 0},
        {"        ", false, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        char text[9];
        std::strcpy(text, c.text);
        bool error = false;
        EXPECT_EQ(fileops::parseDateField(text, error), c.packed) << c.text;
        EXPECT_EQ(error, !c.valid) << c.text;
    }
}

TEST(DateField, BlanksBecomeZerosInTheTextAndAnErrorStaysSet) {
    char text[9] = " 9/ 5/ 8";
    bool error = false;
    EXPECT_EQ(fileops::parseDateField(text, error), packedDate(2008, 9, 5));
    EXPECT_STREQ(text, "09/05/08");
    EXPECT_FALSE(error);

    // A valid text after an invalid one leaves the flag as it was, so that a
    // form can convert all its fields and then look once.
    error = true;
    char valid[9] = "01/01/90";
    EXPECT_EQ(fileops::parseDateField(valid, error), packedDate(1990, 1, 1));
    EXPECT_TRUE(error);
}

TEST(TimeField, TwelveHourClockWithAmAndPm) {
    // clang-format off
    struct Case { const char* text; const char* amPm; bool valid; std::uint16_t packed; } cases[] = {
        {"12:00:00", "A", true,  packedTime(0, 0, 0)},    // midnight
        {"12:00:00", "P", true,  packedTime(12, 0, 0)},   // noon
        {"11:59:59", "P", true,  0xBF7D},                 // 23:59:58, the halving drops the odd second
        {" 9:05:30", "a", true,  packedTime(9, 5, 30)},   // the letter in either case
        {" 9:05:30", "p", true,  packedTime(21, 5, 30)},
        {"01:00:01", "A", true,  packedTime(1, 0, 0)},
        {"00:30:00", "A", false, 0},                      // hour 0 is refused
        {"13:00:00", "P", false, 0},
        {"10:60:00", "A", false, 0},
        {"10:00:60", "A", false, 0},
        {"10.00:00", "A", false, 0},
        {"10:00.00", "A", false, 0},
        {"10:00:00", "X", false, 0},
        {"10:00:00", " ", false, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        char text[9];
        std::strcpy(text, c.text);
        bool error = false;
        EXPECT_EQ(fileops::parseTimeField(text, c.amPm, error), c.packed)
            << c.text << " " << c.amPm;
        EXPECT_EQ(error, !c.valid) << c.text << " " << c.amPm;
    }
}

}  // namespace
