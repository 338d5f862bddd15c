// The PC BIOS and hardware of the virtual PC: video memory and the video
// BIOS state, the keyboard BIOS, I/O ports of the timer, speaker and colour
// adapter, the timer tick, the interrupt vector table, and the few DOS
// services that need no file system (date and time, print text, terminate,
// the processor and multitasker checks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dos {

// ---- Video ----------------------------------------------------------------

constexpr std::uint16_t colorSegment = 0xB800;
constexpr std::uint16_t monoSegment = 0xB000;
constexpr int screenRows = 25;
constexpr int screenColumns = 80;
constexpr int screenBytes = screenRows * screenColumns * 2;

// The 4000 bytes of text memory at a segment: B800h and B000h are the
// adapter's memory, the shadow segment is the multitasker's buffer.
std::uint8_t* videoMemory(std::uint16_t segment);

// What the display shows: the adapter's memory, or the shadow buffer while
// a multitasker is emulated.
const std::uint8_t* displayedMemory();

struct VideoModeInfo {
    int mode;
    int columns;
    int page;
};
VideoModeInfo getVideoMode();           // INT 10h 0Fh
void setVideoMode(int mode);            // INT 10h 00h: clears the screen
void selectPage(int page);              // INT 10h 05h
struct CursorInfo {
    int row, column, startLine, endLine;
};
CursorInfo readCursor(int page);              // INT 10h 03h
void setCursorShape(int startLine, int endLine);  // INT 10h 01h; start 20h hides it
void setCursorPosition(int row, int column);  // INT 10h 02h, page 0
// INT 10h FEh under a multitasker: the segment to write instead of `segment`.
std::uint16_t shadowBufferSegment(std::uint16_t segment);

// Cursor shape of page 0 (for the frontends): hidden when start line has bit 5.
bool cursorHidden();
bool insertShapedCursor();  // a taller block than the mode's normal underline

// ---- Keyboard -------------------------------------------------------------

struct Keystroke {
    std::uint8_t character;
    std::uint8_t scan;
};

// The BIOS keyboard buffer holds this many keystrokes.
constexpr std::size_t keyboardBufferKeys = 15;
// The short beep of a keystroke that does not fit (it takes no timer ticks).
constexpr unsigned keyboardFullHertz = 1000;

// INT 16h 00h: the character; 0 for an extended key, whose scan code the
// next call gives.
std::uint8_t readKey();
// INT 16h 01h: the waiting key's character, 0 when none waits or it is an
// extended key. What was typed meanwhile (and a Ctrl-Break) reaches the
// buffer first, however full it is.
std::uint8_t keyWaiting();
// Whether keys typed ahead of the program wait: in the buffer, or for room
// in it (a paste). What was typed meanwhile is taken first.
bool keysTypedAhead();

// Frontend side: a typed key enters the BIOS buffer. When the buffer is
// full the key waits as if still being typed and goes in as the program
// makes room; when no room comes within half a second it is dropped. The
// first key dropped after the buffer was last empty sounds the short beep,
// the others of the burst do not.
void pushKeystroke(Keystroke key);
// Frontend side: Ctrl-Break, the 1Bh vector runs and (0, 0) enters the buffer.
void ctrlBreak();

// ---- Ports, timer, interrupts -----------------------------------------------

void outPort(std::uint16_t port, std::uint8_t value);  // 42h, 43h, 61h
std::uint8_t inPort(std::uint16_t port);               // 3DAh, 61h

// Waits for the next timer tick (18.2 per second) and runs vector 1Ch.
void waitTick();
// Timer ticks counted since the machine started.
std::uint32_t tickCount();

using InterruptHandler = void (*)();
InterruptHandler getVector(int number);
void setVector(int number, InterruptHandler handler);

// The hard-error hook (vector 24h). The handler gets the device error word,
// the error code and the device driver header and answers.
enum class CriticalAnswer { Retry, Abort, Fail };
using CriticalErrorHandler = CriticalAnswer (*)(unsigned deviceError, unsigned errorCode,
                                                const std::uint8_t* deviceHeader);
CriticalErrorHandler getCriticalErrorHandler();
void setCriticalErrorHandler(CriticalErrorHandler handler);

// ---- Processor, multitasker, date and time, text, exit --------------------------

bool processorIs286OrLater();
bool desqviewPresent();  // INT 21h 2Bh with CX 4445h, DX 5351h

std::uint16_t today();  // packed DOS date
std::uint16_t now();    // packed DOS time

// INT 21h 09h: the text up to its "$".
void printText(std::string_view text);

// INT 21h 4Ch.
[[noreturn]] void terminate(int exitCode);

// SIGTERM and SIGHUP from outside (and SIGINT while no Ctrl-Break hook is in)
// end the program through this handler, which the frontend calls from its
// wait for input. The default terminates with 128 + signal.
using ExitRequestHandler = void (*)(int signal);
void setExitRequestHandler(ExitRequestHandler handler);
// Frontend side: `signal` asks the program to end.
void exitRequested(int signal);

// Sets up the virtual PC: the configuration from ZLPC (an error there ends
// the program with status 1) and the BIOS state of the chosen adapter.
void startMachine();

}  // namespace dos
