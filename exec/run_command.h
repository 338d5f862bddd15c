// The command runner and the commands of the "Xecute" menu: the commands of a
// text run one after another under the command interpreter (once for every
// tagged file where they ask for it) while the display and the interrupt
// hooks are theirs; the program waits, pauses on request, takes the display
// back and draws everything again.
#pragma once

#include <string_view>

#include "filewin/file_entry.h"

namespace exec {

constexpr std::string_view pauseText = "Press any key to return to ZELVARAN.";
constexpr std::string_view shellText = "Enter the command 'EXIT' to return to ZELVARAN.";
// The field of the typed commands.
constexpr int commandFieldLength = 76;

// Runs the commands of a CommandPrototype. A tagged-file macro with nothing
// tagged abandons the command before the screen changes. With pause set, a
// key is waited for before the screen comes back; with reread set, the
// current window is read again (every window is drawn again either way).
void runCommand(std::string_view text, bool pause, bool reread);
// Expands the macros of one command for one file and runs it; a macro error
// is reported on the child's screen and nothing runs.
void runOne(std::string_view command, const filewin::FileEntry& entry);

// The exit status of the last child of the last run that did not end well
// (128 + the signal for one a signal ended, -1 for one that could not be
// started), 0 when all of them did. Shown in the status line afterwards.
int lastFailedStatus();

void executeCurrentFile();  // "Current File  Alt-X", "Xecute File          Alt-X"
void dosCommand();          // "DOS Command   Alt-D"
void dosShell();            // "DOS Shell"

// Gives the menu items above their actions.
void installExecCommands();

}  // namespace exec
