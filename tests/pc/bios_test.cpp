// The BIOS and DOS services of the virtual PC that need no file system.
#include "dos/bios.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "dos/hooks.h"
#include "harness/scenario.h"
#include "runtime/keys.h"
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

// A paste reaches the program as the PC's keyboard would take keys typed
// that fast: 15 wait in the buffer, the others go in as the program makes
// room, and those that find no room within half a second are dropped with
// one short beep, so that the key typed after the paste is answered soon.
// The speed search refuses every key with the error beep and takes a few
// beyond the 15; the input box takes keys as fast as they come, so a paste
// that fits is whole, and a long one fills the field, the buffer's 15 keys
// refused after it; a second burst after the buffer emptied beeps again.
TEST(KeyboardBuffer, APasteTheProgramCannotKeepUpWithIsCutWithOneBeep) {
    namespace k = runtime::key;
    using zltest::key;
    using zltest::keys;
    using zltest::paste;
    const zltest::Tone fullBeep{dos::keyboardFullHertz, 0};
    const std::string command = "stty -g > ../modes.child; read line; echo got:$line";
    struct Case {
        const char* what;
        std::vector<zltest::Key> script;
        long fewestErrorBeeps, mostErrorBeeps;
        long fullBeeps;
        std::string field;  // what an input box shows, whole
        const char* shown;  // at the end, after the key that follows the paste
    };
    const Case cases[] = {
        // Each key the program refuses beeps, but one tone serves the keys
        // typed ahead with it: the paste costs one tone, not fifteen.
        {"speed search", keys(" ", "=", paste(std::string(10000, 'q')), key(k::Esc)), 1, 2, 1, "",
         "Ready!"},
        {"input box, long paste", keys(" ", key(k::AltL), paste(std::string(10000, 'a')), "\x1b"),
         1, 2, 1, std::string(76, 'a'), "Ready!"},
        {"input box, paste that fits", keys(" ", key(k::AltL), paste(command), "\x1b"), 0, 0, 0,
         command, "Ready!"},
        {"two bursts the program keeps up with",
         keys(" ", "=", paste(std::string(20, 'q')), paste(std::string(20, 'q'))), 2, 4, 0, "",
         "Find File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zltest::Scenario s;
        s.files["c/A.TXT"] = "a";
        s.keys = c.script;
        const zltest::Result r = zltest::runScenario(s);
        EXPECT_GE(zltest::countBeeps(r), c.fewestErrorBeeps);
        EXPECT_LE(zltest::countBeeps(r), c.mostErrorBeeps);
        EXPECT_EQ(zltest::countTones(r, fullBeep), c.fullBeeps);
        EXPECT_TRUE(r.last().contains(c.shown));
        if (c.field.empty()) continue;
        bool shown = false;
        for (const zltest::Snapshot& screen : r.screens)
            shown = shown || screen.contains(c.field + " ");
        EXPECT_TRUE(shown) << "the field shows " << c.field;
    }
}

}  // namespace
