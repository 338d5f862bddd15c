#include "dos/files.h"
#include "filewin/paths.h"
#include "shell/shell.h"
#include "ui/box.h"

namespace shell {

void quitDialog() {
    KeyCode answer = ui::yesNoPrompt("Quit ZELVARAN and return to DOS? (y/N): ");
    if (answer != 'Y' && answer != 'y') return;
    if (dos::currentDirectory() != state.launchDirectory) {
        answer = ui::yesNoPrompt("Exit to current directory, or Return to original? (e/R): ");
        if (answer != 'E' && answer != 'e') filewin::changeToPath(state.launchDirectory);
    }
    runtime::exitProgram(0);
}

}  // namespace shell
