// The application shell: the program's life from entry to exit, the resume
// point of abandoned commands, the screen-save stack, and the hand-over of the
// display to child programs.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// Thrown by a message box with a non-zero abandon code; caught at the resume
// point of start-up, which draws the current bar again and re-enters the loop.
struct Abandon {
    int code;
};
[[noreturn]] void abandonCommand(int code = 1);

// The program: never returns. An exhausted heap (std::bad_alloc) anywhere
// ends it through fatalError with "Zelvaran ran out of memory!".
[[noreturn]] void programEntry(int argc, char** argv);

// The quit dialog: returns when the user declines, otherwise ends the program.
void quitDialog();
// The one orderly way out.
[[noreturn]] void exitProgram(int exitCode);
// Shows the message and ends with exit code 4.
[[noreturn]] void fatalError(const std::string& message);
// The clean-up of exit program without the final terminate (the critical
// error handler's Abort runs it before DOS ends the program).
void exitCleanUp();

// Screen-save stack of two: the whole screen and the output position. Save
// abandons the command with "No memory to save screen image" when DOS has no
// block for it.
void saveScreen();
void restoreScreen();
int screenSaveDepth();

void giveDisplayToChild();
void takeDisplayBack();

// The startup screen again, until a key (menu "Zelvaran Information").
void informationScreen();

// State of the shell read by other subsystems.
struct ShellState {
    std::string launchDirectory;  // DOS current directory at start-up
    std::string startDirectory;   // the last non-option argument, or empty
    int displayMode = 3;          // 3 colour, 7 monochrome
    std::uint16_t videoSegment = 0xB800;
    // The selection mask given with /M for the first window.
    bool commandLineMaskGiven = false;
    std::uint8_t commandLineMaskSense = 1;
    std::string commandLineMask;
};
extern ShellState state;

// Incremented by the Ctrl-Break / Ctrl-C hook, cleared by the main loop after
// every key and by the interrupt poll.
extern volatile std::uint16_t breakCounter;

// The main loop: gives 176 (Alt-Q) when the user asks to quit.
int mainLoop();

}  // namespace shell
