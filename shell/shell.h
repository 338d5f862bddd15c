// The application shell: the program's life from entry to exit in its fixed
// order, the resume point of abandoned commands, and the ways out of the
// program that the lower layers reach through runtime/control.h.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/control.h"
#include "runtime/keys.h"

namespace shell {

using runtime::Abandon;
using runtime::KeyCode;
namespace key = runtime::key;

// The program: never returns. An exhausted heap (std::bad_alloc) anywhere
// ends it through fatalError with "Zelvaran ran out of memory!".
[[noreturn]] void programEntry(int argc, char** argv);

// The quit dialog: returns when the user declines, otherwise ends the program.
void quitDialog();
// Ends the program with code 0 in the directory the user is in (Esc, the
// quit dialog), telling a shell wrapper where that is (ZLLASTDIR) when it is
// not where the program started.
[[noreturn]] void leaveProgram();
// Shows the message and ends with exit code 4.
[[noreturn]] void fatalError(const std::string& message);
// EMS handles released, interrupt vectors restored, the user's video back.
void exitCleanUp();

// The startup screen again, until a key (menu "Zelvaran Information").
void informationScreen();

// State of the shell read by other subsystems.
struct ShellState {
    std::string launchDirectory;  // DOS current directory at start-up
    std::string startDirectory;   // the last non-option argument, or empty
    // The selection mask given with /M for the first window.
    bool commandLineMaskGiven = false;
    std::uint8_t commandLineMaskSense = 1;
    std::string commandLineMask;
};
extern ShellState state;

}  // namespace shell
