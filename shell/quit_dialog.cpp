/*
 * Ends the program, at once or after asking; any answer but Y or y keeps it running.
 */
#include "dos/environment.h"
#include "dos/files.h"
#include "filewin/paths.h"
#include "shell/shell.h"
#include "ui/box.h"

namespace shell {

void leaveProgram() {
    if (dos::currentDirectory() != state.launchDirectory) dos::recordLastDirectory();
    runtime::exitProgram(0);
}

void quitDialog() {
    KeyCode answer = ui::yesNoPrompt("Quit ZELVARAN and return to DOS? (y/N): ");
    if (answer != 'Y' && answer != 'y') return;
    if (dos::currentDirectory() != state.launchDirectory) {
        answer = ui::yesNoPrompt("Exit to current directory, or Return to original? (e/R): ");
        // Going back first lets leaveProgram find the two directories equal, so it records no last
        // directory.
        if (answer != 'E' && answer != 'e') filewin::changeToPath(state.launchDirectory);
    }
    leaveProgram();
}

}  // namespace shell
