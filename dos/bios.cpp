/*
 * Plays the BIOS and a few hardware ports of a PC on state held in this namespace. The program
 * draws through the pointer from videoMemory, and the frontend shows displayedMemory. Typed keys
 * go from pushKeystroke to the arriving queue, then through admitArriving into the 15-key buffer
 * that readKey empties. Port writes build up a tone that updateSpeaker passes on. setFrontend has
 * to come before startMachine, which may ask the frontend about colours and then resets the video,
 * keyboard, timer and vector state.
 */
#include "dos/bios.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "dos/file_handles.h"
#include "dos/frontend.h"
#include "dos/pc.h"

namespace dos {

namespace {

constexpr std::uint16_t shadowSegment = 0x9000;
constexpr double ticksPerSecond = 1193182.0 / 65536.0;  // 18.2

struct VideoState {
    int mode = 3;
    int page = 0;
    std::array<std::uint8_t, screenBytes> adapter{};
    std::array<std::uint8_t, screenBytes> shadow{};
    // Set when videoMemory gives out the shadow; setVideoMode leaves it set and startMachine
    // clears it.
    bool shadowInUse = false;
    std::array<int, 8> cursorRow{};
    std::array<int, 8> cursorColumn{};
    int cursorStart = 6;
    int cursorEnd = 7;
};

// A keystroke that finds the buffer full waits among the arriving ones, as
// if it were still being typed, and goes in as room appears; one that has
// waited longer than this does not fit and is dropped. Keys pasted into the
// terminal come all at once: they pass while the program takes them as fast
// as they come, and only a flood it cannot keep up with is cut.
constexpr std::uint64_t keystrokeWaitLimitMs = 500;
constexpr std::size_t arrivingLimit = 4096;

struct Arriving {
    Keystroke key;
    std::uint64_t sinceMs;
};

struct KeyboardState {
    std::deque<Keystroke> buffer;
    std::deque<Arriving> arriving;
    bool scanPending = false;
    std::uint8_t pendingScan = 0;
    bool fullBeepDue = true;  // no key dropped since the buffer was last empty
};

struct TimerState {
    std::uint8_t port61 = 0;
    std::uint16_t divisor = 0;
    bool latchHigh = false;
    bool sounding = false;
};

VideoState video;
KeyboardState keyboard;
TimerState timer;
std::array<InterruptHandler, 256> vectors{};
CriticalErrorHandler criticalHandler = nullptr;
Frontend* currentFrontend = nullptr;
ExitRequestHandler exitRequestHandler = nullptr;
std::uint64_t lastPresentMs = 0;
std::uint64_t lastLookMs = 0;
// How often long work lets the keyboard and the signals from outside in.
constexpr std::uint64_t lookIntervalMs = 20;

int normalStartLine(int mode) { return mode == 7 ? 11 : 6; }
int normalEndLine(int mode) { return mode == 7 ? 12 : 7; }

void blankScreen(std::uint8_t* cells) {
    for (int i = 0; i < screenBytes; i += 2) {
        cells[i] = ' ';
        cells[i + 1] = 0x07;
    }
}

// The first key dropped since the buffer was last empty sounds the short
// beep; the others of the burst go silently.
void dropKeystroke() {
    if (!keyboard.fullBeepDue || !currentFrontend) return;
    // Cleared even if the program's own tone suppresses the beep, so the rest of that burst stays
    // silent too.
    keyboard.fullBeepDue = false;
    if (timer.sounding) return;  // the speaker is the program's just now
    currentFrontend->speakerOn(keyboardFullHertz);
    currentFrontend->speakerOff();
}

void admitArriving() {
    std::uint64_t now = currentFrontend ? currentFrontend->monotonicMs() : 0;
    // Keys queue in order of arrival, so checking the front is enough. Expiry comes before
    // admission: a key queued at 1000 ms may still go in at 1500, but at 1501 it is dropped even
    // if there is room.
    while (!keyboard.arriving.empty() &&
           now - keyboard.arriving.front().sinceMs > keystrokeWaitLimitMs) {
        keyboard.arriving.pop_front();
        dropKeystroke();
    }
    while (!keyboard.arriving.empty() && keyboard.buffer.size() < keyboardBufferKeys) {
        keyboard.buffer.push_back(keyboard.arriving.front().key);
        keyboard.arriving.pop_front();
    }
}

void updateSpeaker() {
    // Bits 0 and 1 of port 61h must both be set and a divisor loaded. The frequency is rounded to
    // the nearest hertz: divisor 1355 gives 880.58, sent as 881.
    bool on = (timer.port61 & 3) == 3 && timer.divisor != 0;
    if (on == timer.sounding || !currentFrontend) return;
    timer.sounding = on;
    if (on)
        currentFrontend->speakerOn((1193182u + timer.divisor / 2) / timer.divisor);
    else
        currentFrontend->speakerOff();
}

}  // namespace

void setFrontend(Frontend* frontend) { currentFrontend = frontend; }
Frontend& frontend() { return *currentFrontend; }
bool hasFrontend() { return currentFrontend != nullptr; }

void maybePresent() {
    if (!currentFrontend) return;
    std::uint64_t now = currentFrontend->monotonicMs();
    // Looks for input are at least 20 ms apart and redraws from here, tested inside that gate, at
    // least 50: with looks at 80, 100 and 120 ms after a redraw at 60, the next redraw comes at
    // 120.
    if (now - lastLookMs < lookIntervalMs) return;
    lastLookMs = now;
    currentFrontend->takeArrivals();
    if (now - lastPresentMs < 50) return;
    lastPresentMs = now;
    currentFrontend->present();
}

std::uint8_t* videoMemory(std::uint16_t segment) {
    // Asking for the shadow segment is enough to switch the display to it. Any other segment, or
    // the shadow one with no multitasker configured, gives the adapter's memory.
    if (segment == shadowSegment && pcConfig().desqview) {
        video.shadowInUse = true;
        return video.shadow.data();
    }
    return video.adapter.data();
}

const std::uint8_t* displayedMemory() {
    return video.shadowInUse ? video.shadow.data() : video.adapter.data();
}

VideoModeInfo getVideoMode() { return {video.mode, screenColumns, video.page}; }

void setVideoMode(int mode) {
    video.mode = mode;
    video.page = 0;
    video.cursorRow.fill(0);
    video.cursorColumn.fill(0);
    video.cursorStart = normalStartLine(mode);
    video.cursorEnd = normalEndLine(mode);
    blankScreen(video.adapter.data());
    if (currentFrontend) currentFrontend->present();
}

void selectPage(int page) {
    if (page >= 0 && page < 8) video.page = page;
}

CursorInfo readCursor(int page) {
    // Wraps instead of failing, so the index stays within the eight entries: page 9 reads page 1.
    page &= 7;
    return {video.cursorRow[page], video.cursorColumn[page], video.cursorStart, video.cursorEnd};
}

void setCursorShape(int startLine, int endLine) {
    video.cursorStart = startLine;
    video.cursorEnd = endLine;
}

void setCursorPosition(int row, int column) {
    video.cursorRow[0] = row;
    video.cursorColumn[0] = column;
}

std::uint16_t shadowBufferSegment(std::uint16_t segment) {
    if (!pcConfig().desqview) return segment;
    // The shadow starts as a copy of the adapter, or the screen would lose its contents when
    // videoMemory switches the display. A later call copies again over what the shadow holds.
    std::memcpy(video.shadow.data(), video.adapter.data(), screenBytes);
    return shadowSegment;
}

bool cursorHidden() { return (video.cursorStart & 0x20) != 0; }

// A smaller start line means a taller cursor. The hidden shape has bit 5 set, so it is at least 32
// and fails this test in either mode.
bool insertShapedCursor() { return video.cursorStart < normalStartLine(video.mode); }

std::uint8_t readKey() {
    if (keyboard.scanPending) {
        keyboard.scanPending = false;
        return keyboard.pendingScan;
    }
    while (keyboard.buffer.empty()) currentFrontend->waitInput(-1);
    Keystroke key = keyboard.buffer.front();
    keyboard.buffer.pop_front();
    // The key has to be popped first to make room. The beep is rearmed only if the buffer is still
    // empty after this, so a paste still flowing in counts as the same burst.
    admitArriving();
    if (keyboard.buffer.empty()) keyboard.fullBeepDue = true;
    if (key.character == 0) {
        keyboard.scanPending = true;
        keyboard.pendingScan = key.scan;
    }
    return key.character;
}

std::uint8_t keyWaiting() {
    if (currentFrontend) currentFrontend->waitInput(0);
    admitArriving();
    if (keyboard.scanPending) return 0;
    return keyboard.buffer.empty() ? 0 : keyboard.buffer.front().character;
}

bool keysTypedAhead() {
    if (currentFrontend) currentFrontend->waitInput(0);
    admitArriving();
    // Counts an extended key and a scan code still to be read, both of which keyWaiting reports as
    // 0.
    return keyboard.scanPending || !keyboard.buffer.empty() || !keyboard.arriving.empty();
}

void pushKeystroke(Keystroke key) {
    if (keyboard.arriving.size() >= arrivingLimit) {
        dropKeystroke();
        return;
    }
    // Goes through the queue even when the buffer has room, so it cannot overtake keys already
    // waiting.
    keyboard.arriving.push_back({key, currentFrontend ? currentFrontend->monotonicMs() : 0});
    admitArriving();
}

void ctrlBreak() {
    if (InterruptHandler handler = vectors[0x1B]) handler();
    pushKeystroke({0, 0});
}

void outPort(std::uint16_t port, std::uint8_t value) {
    switch (port) {
        case 0x43:
            // Control word B6h starts a divisor load at the low byte. Then A9h and 04h on port 42h
            // make 04A9h, or 1193, and setting bits 0 and 1 of port 61h sounds 1000 Hz.
            if (value == 0xB6) timer.latchHigh = false;
            break;
        case 0x42:
            if (!timer.latchHigh)
                timer.divisor = static_cast<std::uint16_t>((timer.divisor & 0xFF00) | value);
            else
                timer.divisor = static_cast<std::uint16_t>((timer.divisor & 0x00FF) | (value << 8));
            timer.latchHigh = !timer.latchHigh;
            break;
        case 0x61:
            timer.port61 = value;
            updateSpeaker();
            break;
        default:
            break;
    }
}

std::uint8_t inPort(std::uint16_t port) {
    switch (port) {
        case 0x3DA:
            return 0x09;  // always in retrace: the emulated adapter shows no snow
        case 0x61:
            return timer.port61;
        default:
            return 0xFF;
    }
}

std::uint32_t tickCount() {
    return static_cast<std::uint32_t>(currentFrontend->monotonicMs() * ticksPerSecond / 1000.0);
}

void waitTick() {
    std::uint64_t next = tickCount() + 1;
    // The division truncates, so one millisecond is added to land past the tick: tick 19 falls at
    // 1043.58 ms and the sleep ends at 1044.
    auto dueMs = static_cast<std::uint64_t>(next * 1000.0 / ticksPerSecond) + 1;
    currentFrontend->sleepUntilMs(dueMs);
    if (InterruptHandler handler = vectors[0x1C]) handler();
}

InterruptHandler getVector(int number) { return vectors[number & 0xFF]; }
void setVector(int number, InterruptHandler handler) { vectors[number & 0xFF] = handler; }

CriticalErrorHandler getCriticalErrorHandler() { return criticalHandler; }
void setCriticalErrorHandler(CriticalErrorHandler handler) { criticalHandler = handler; }

bool processorIs286OrLater() { return pcConfig().cpu != 8086; }
bool desqviewPresent() { return pcConfig().desqview; }

std::uint16_t today() {
    std::time_t t = currentFrontend->wallClock();
    std::tm tm{};
    localtime_r(&t, &tm);
    // Seven bits of year: a clock outside 1980 to 2107 gives the nearest end.
    int year = tm.tm_year + 1900 - 1980;
    // Day and month count from 1, so the low end is 0021h rather than 0.
    if (year < 0) return (1 << 5) | 1;
    if (year > 127) return static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
    return static_cast<std::uint16_t>((year << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

std::uint16_t now() {
    std::time_t t = currentFrontend->wallClock();
    std::tm tm{};
    localtime_r(&t, &tm);
    // Hours take bits 11 to 15, minutes 5 to 10, and seconds are halved to fit five bits: 13:45:31
    // becomes 6DAFh.
    return static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

void printText(std::string_view text) {
    std::size_t end = text.find('$');
    currentFrontend->printText(text.substr(0, end));
}

void terminate(int exitCode) {
    discardUnfinishedCopies();
    if (currentFrontend) currentFrontend->shutdown(exitCode);
    std::exit(exitCode);
}

void setExitRequestHandler(ExitRequestHandler handler) { exitRequestHandler = handler; }

void exitRequested(int signal) {
    if (exitRequestHandler) exitRequestHandler(signal);
    // Reached when no handler is set or the handler returns, so the request ends the program
    // either way; signal 15 gives status 143.
    terminate(128 + signal);
}

void startMachine() {
    // A write beyond a file-size limit fails with EFBIG, as a full disk does,
    // instead of ending the program (children get the default back).
    std::signal(SIGXFSZ, SIG_IGN);
    PcConfig& config = pcConfig();
    config = PcConfig{};
    if (const char* text = std::getenv("ZLPC")) {
        std::string error;
        if (!parsePcConfig(text, config, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
    }
    // An explicit choice in ZLPC wins. Otherwise NO_COLOR counts by being present, whatever its
    // value.
    if (!config.videoGiven) {
        bool noColor = std::getenv("NO_COLOR") != nullptr;
        config.video = (noColor || !currentFrontend->hasColors()) ? VideoKind::Mono
                                                                  : VideoKind::Color;
    }
    video = VideoState{};
    keyboard = KeyboardState{};
    timer = TimerState{};
    vectors.fill(nullptr);
    criticalHandler = nullptr;
    // Set directly, since setVideoMode would redraw and move the cursor to row 0; it starts on the
    // bottom row instead.
    video.mode = config.video == VideoKind::Mono ? 7 : 3;
    video.cursorStart = normalStartLine(video.mode);
    video.cursorEnd = normalEndLine(video.mode);
    video.cursorRow[0] = screenRows - 1;
    blankScreen(video.adapter.data());
}

}  // namespace dos
