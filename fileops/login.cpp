/*
 * Moves the current window to a directory or drive the user names. Both prompts end in one
 * function, which changes the path first and rereads the window only if that worked.
 */
#include "fileops/login.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "filewin/entry_store.h"
#include "filewin/paths.h"
#include "filewin/windows.h"
#include "ui/box.h"
#include "ui/menu_tables.h"

namespace fileops {

namespace {

void reportCannotChange(std::string_view path) {
    std::string text(path);
    ui::messageBox(ui::withErrorText, 0, {"Can't change to ", text, " - "});
}

}  // namespace

int logInto(std::string_view path) {
    if (filewin::changeToPath(path) != 0) {
        reportCannotChange(path);
        return -1;
    }
    // A failed change has returned before this point, so the old listing survives it. The window
    // is saved last, after the reread.
    filewin::showDirsOff();
    filewin::rereadCurrent();
    filewin::saveCurrentWindow();
    return 0;
}

void loginNewDirectory() {
    std::optional<std::string> answer = ui::inputBox("", "Login to which directory? ", "", 0, 76);
    if (!answer || answer->empty()) return;
    std::string target = *answer;
    filewin::FileWindow& w = filewin::current;
    // With directories shown, a typed name is resolved against the directory of the entry under
    // the cursor, not against the current one.
    if (w.showDirs != 0 && w.cursor < w.count) {
        std::string resolved;
        filewin::resolveTarget(filewin::directoryText(filewin::entryAt(w.cursor).directory), "",
                               target, true, &resolved);
        // Above the root or too long: no directory to change to. An empty
        // path would "succeed" without leaving the current directory.
        if (resolved.empty()) {
            errno = ENOENT;
            reportCannotChange(target);
            return;
        }
        target = resolved;
    }
    logInto(target);
}

void loginNewDrive() {
    runtime::KeyCode key = ui::yesNoPrompt("Login to which drive? ");
    // ASCII lower case lies 32 above upper case: 'c' (99) becomes 'C' (67), and the path passed on
    // is "C:". Any key that is not a letter cancels.
    if (key >= 'a' && key <= 'z') key = static_cast<runtime::KeyCode>(key - 32);
    if (key < 'A' || key > 'Z') return;
    logInto(std::string{static_cast<char>(key), ':'});
}

void installLoginCommands() {
    ui::setMenuAction(ui::mainBar, "Login New Directory     Alt-L", loginNewDirectory);
    ui::setMenuAction(ui::mainBar, "Login New Drive         Alt-G", loginNewDrive);
}

}  // namespace fileops
