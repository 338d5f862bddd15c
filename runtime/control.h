// The program's control flow every layer uses: abandoning a command back to
// the resume point, and the ways out of the program, which the shell provides
// (setProgramControl) because they need the whole program to run.
#pragma once

#include <string>

namespace runtime {

// Thrown by a message box with a non-zero abandon code; caught at the resume
// point of start-up, which draws the current bar again and re-enters the loop.
struct Abandon {
    int code;
};
[[noreturn]] void abandonCommand(int code = 1);

struct ProgramControl {
    void (*exitCleanUp)();                           // EMS, vectors, the user's video
    void (*fatalError)(const std::string& message);  // shows it, ends with code 4
    void (*quitDialog)();                            // returns when the user declines
};
// Installed by the shell before anything can call the operations below.
void setProgramControl(const ProgramControl& control);

// The one orderly way out: the clean-up, then DOS ends the program.
[[noreturn]] void exitProgram(int exitCode);
// The clean-up of exitProgram without the end (the critical error handler's
// Abort runs it before DOS ends the program).
void exitCleanUp();
// Shows the message and ends with exit code 4.
[[noreturn]] void fatalError(const std::string& message);
// The quit dialog: returns when the user declines, otherwise ends the program.
void quitDialog();

}  // namespace runtime
