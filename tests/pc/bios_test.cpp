// The BIOS and DOS services of the virtual PC that need no file system.
#include "dos/bios.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "dos/hooks.h"
#include "harness/scenario.h"
#include "shell/shell.h"

namespace {

constexpr std::uint16_t packedDate(int year, int month, int day) {
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
constexpr std::uint16_t packedTime(int hour, int minute, int second) {
    return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

TEST(TodayAndNow, PackTheClockAndKeepTheDateWithinItsSevenBitYear) {
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        std::time_t clock;
        std::uint16_t date;
        std::uint16_t time;
    } cases[] = {
        {590839200, packedDate(1988, 9, 21), packedTime(10, 0, 0)},
        {590839259, packedDate(1988, 9, 21), packedTime(10, 0, 58)},
        {315532800, packedDate(1980, 1, 1), packedTime(0, 0, 0)},
        {4354819199, packedDate(2107, 12, 31), packedTime(23, 59, 58)},
        // Outside what a DOS date holds: the nearest end.
        {315532799, packedDate(1980, 1, 1), packedTime(23, 59, 58)},
        {4354819200, packedDate(2107, 12, 31), packedTime(0, 0, 0)},
    };
    static dos::ScriptedFrontend frontend;
    dos::setFrontend(&frontend);
    for (const Case& c : cases) {
        frontend.clockStart = c.clock;
        EXPECT_EQ(dos::today(), c.date) << c.clock;
        EXPECT_EQ(dos::now(), c.time) << c.clock;
    }
}

TEST(VideoBios, SettingAModeClearsTheScreenAndTheCursorOfPage0) {
    zltest::startPc();
    std::uint8_t* cells = dos::videoMemory(dos::colorSegment);
    cells[0] = 'X';
    cells[1] = 0x4E;
    dos::setCursorPosition(12, 40);
    dos::setCursorShape(0x20, 0);
    EXPECT_TRUE(dos::cursorHidden());
    dos::selectPage(1);
    EXPECT_EQ(dos::getVideoMode().page, 1);

    dos::setVideoMode(7);
    dos::VideoModeInfo info = dos::getVideoMode();
    EXPECT_EQ(info.mode, 7);
    EXPECT_EQ(info.columns, 80);
    EXPECT_EQ(info.page, 0);
    EXPECT_EQ(cells[0], ' ');
    EXPECT_EQ(cells[1], 0x07);
    dos::CursorInfo cursor = dos::readCursor(0);
    EXPECT_EQ(cursor.row, 0);
    EXPECT_EQ(cursor.column, 0);
    EXPECT_EQ(cursor.startLine, 11);  // the monochrome adapter's underline
    EXPECT_EQ(cursor.endLine, 12);
    EXPECT_FALSE(dos::cursorHidden());
}

void earlierBreakHandler() {}
dos::CriticalAnswer earlierCriticalHandler(unsigned, unsigned, const std::uint8_t*) {
    return dos::CriticalAnswer::Fail;
}

TEST(Hooks, CountBreaksAndGiveTheEarlierHandlersBack) {
    zltest::startPc();
    dos::setVector(0x1B, earlierBreakHandler);
    dos::setVector(0x23, earlierBreakHandler);
    dos::setCriticalErrorHandler(earlierCriticalHandler);
    dos::breakCounter = 0;
    dos::installHooks();
    dos::installHooks();  // a second install while they are in
    dos::getVector(0x1B)();
    dos::getVector(0x23)();
    EXPECT_EQ(dos::breakCounter, 2);
    dos::removeHooks();
    EXPECT_FALSE(dos::hooksInstalled());
    EXPECT_EQ(dos::getVector(0x1B), earlierBreakHandler);
    EXPECT_EQ(dos::getVector(0x23), earlierBreakHandler);
    EXPECT_EQ(dos::getCriticalErrorHandler(), earlierCriticalHandler);
    dos::removeHooks();
    EXPECT_EQ(dos::getVector(0x1B), earlierBreakHandler);
    dos::breakCounter = 0;
}

}  // namespace
