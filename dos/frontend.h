// What stands in front of the virtual PC: the terminal (ncursesw) for users,
// or a script for tests. The BIOS and the timer call it; nothing above dos/
// sees it.
#pragma once

#include <cstdint>
#include <ctime>
#include <string_view>

namespace dos {

class Frontend {
public:
    virtual ~Frontend() = default;

    // Waits up to timeoutMs (-1: without limit) for input and hands what
    // arrives to the keyboard buffer (pushKeystroke) or to ctrlBreak().
    // The screen is brought up to date before a wait.
    virtual void waitInput(int timeoutMs) = 0;

    // Hands what has arrived meanwhile to the PC without waiting: typed keys
    // to the keyboard buffer, Ctrl-Break to ctrlBreak(), and a signal from
    // outside to its handling. Long work calls it through maybePresent.
    virtual void takeArrivals() = 0;

    // Brings the shown screen up to date with video memory and the cursor.
    virtual void present() = 0;

    // The speaker: on at a frequency, and off again.
    virtual void speakerOn(unsigned hertz) = 0;
    virtual void speakerOff() = 0;

    // Milliseconds of a monotonic clock; the BIOS tick count derives from it.
    virtual std::uint64_t monotonicMs() = 0;
    // Blocks until the monotonic clock reaches `ms`.
    virtual void sleepUntilMs(std::uint64_t ms) = 0;
    // The wall clock for DOS date and time.
    virtual std::time_t wallClock() = 0;

    // DOS print text before or outside the full-screen display.
    virtual void printText(std::string_view text) = 0;

    // Child programs: the terminal is given to the child and taken back.
    virtual void releaseDisplay() = 0;
    virtual void reclaimDisplay() = 0;

    // Whether the display can show colours (the default of ZLPC video).
    virtual bool hasColors() = 0;

    // Last step of terminate: restores the terminal and ends the process.
    [[noreturn]] virtual void shutdown(int exitCode) = 0;
};

void setFrontend(Frontend* frontend);
Frontend& frontend();
bool hasFrontend();

// Long work between waits for keys calls this now and then, as often as it
// likes: every 20 ms what has arrived is taken (the PC's interrupts have
// their turn), and the screen is brought up to date when 50 ms have passed
// since the last time.
void maybePresent();

}  // namespace dos
