/*
 * Waits for a key, hands it to whatever should handle it and starts over until Alt-Q. Each pass of
 * mainLoop first settles the pending redraw and text cursor requests held in shared state, then
 * offers the key to the speed search, Esc, the bar toggle and the active menu bar, in that order.
 * What is left goes to dispatchKey, which picks the view by the flags in views. A key that has no
 * command there falls through to the menu, and beeps if the menu refuses it.
 */
#include "shell/main_loop.h"

#include <cstring>

#include "dos/bios.h"
#include "dos/hooks.h"
#include "exec/point_and_go.h"
#include "fileops/login.h"
#include "fileops/tagging.h"
#include "filewin/cursor.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/entry_store.h"
#include "filewin/file_window.h"
#include "filewin/paths.h"
#include "filewin/windows.h"
#include "runtime/views.h"
#include "setup/color_setup.h"
#include "tree/tree_commands.h"
#include "tree/tree_data.h"
#include "tree/tree_window.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"
#include "ui/screen.h"
#include "ui/status_line.h"
#include "viewer/viewer.h"

namespace shell {

namespace {

using filewin::current;
using runtime::views;

// A key without a command of its own: a hot letter of the current bar or a
// shortcut below it, else the error beep.
void menuKeyOrBeep(KeyCode key) {
    ui::showStatus(0, "Working...");
    if (!ui::menuKey(key)) ui::errorBeep();
}

bool noEntries() {
    return current.count <= 0;
}

bool currentIsDirectory() {
    return filewin::isDirectory(filewin::entryAt(current.cursor));
}

// Needs a window with at least one entry under the cursor; enterKey checks that first.
void logIntoCurrentEntry() {
    fileops::logInto(filewin::entryPath(filewin::entryAt(current.cursor)));
}

// Enter and F4 on a directory log into it; Enter on a file opens the viewer.
void enterKey(KeyCode key) {
    if (noEntries())
        ui::errorBeep();
    else if (currentIsDirectory())
        logIntoCurrentEntry();
    else if (key == key::Enter)
        viewer::openViewer();
    else
        ui::errorBeep();
}

// F3: the parent of the window's directory; in a show-dirs window the parent
// of the directory the highlighted entry lives in.
void logIntoParent() {
    if (std::strlen(current.path) <= 3) {
        ui::errorBeep();
        return;
    }
    // The highlighted entry may live outside the window's own directory, so the parent is built
    // from the entry's directory. An empty window has no entry to ask and falls through to the
    // plain parent.
    if (current.showDirs != 0 && current.count > 0) {
        const filewin::FileEntry& entry = filewin::entryAt(current.cursor);
        fileops::logInto(filewin::joinPath(filewin::directoryText(entry.directory), ".."));
        return;
    }
    fileops::logInto("..");
}

bool viewOtherThanFileWindow() {
    return views.treeActive || views.viewerActive || views.colorSetupActive || views.anotherView;
}

// Esc: the open view closes, else the bar's selection ends, else the program
// ends without a question.
void escapeKey() {
    // The viewer is tested before the tree, so with both flags set one Esc closes only the viewer.
    if (views.viewerActive) {
        viewer::closeViewer();
        ui::drawBar(ui::mainBar);
        return;
    }
    if (views.colorSetupActive) {
        setup::leaveColorSetup();
        return;
    }
    if (views.treeActive) {
        tree::leaveTree();
        ui::drawBar(ui::mainBar);
        return;
    }
    if (ui::menu.barState == 1) {
        ui::setBarState(0);
        ui::drawBar(ui::mainBar);
        return;
    }
    leaveProgram();
}

void refreshRequested() {
    // Held by reference, so the reset at the end clears the shared request, including one raised
    // during the refresh itself. A negative request refreshes the windows only, a positive one
    // draws the header fields as well.
    std::int16_t& request = filewin::windows.refreshRequest;
    if (request < 0) {
        filewin::refreshWindows(0);
    } else if (request > 0) {
        filewin::refreshWindows(1);
        filewin::drawHeaderFields();
    }
    request = 0;
}

void placeTextCursor() {
    filewin::TextCursorRequest& request = filewin::textCursorRequest;
    // One request moves the cursor once; clearing the flag keeps later passes from moving it back.
    if (!request.requested) return;
    dos::setCursorPosition(request.row, request.column);
    request.requested = false;
}

}  // namespace

void dispatchKey(KeyCode key) {
    // Each key asks the views in its own fixed order; the colour setup does
    // not count as another view, so F3 to F6 act on the file window under it.
    switch (key) {
        case '=':
            // speedSearchKey gives 0 when it took the key, so any other result beeps.
            if (viewOtherThanFileWindow())
                ui::errorBeep();
            else if (filewin::speedSearchKey(key) != 0)
                ui::errorBeep();
            return;
        case '+':
        case '-':
        case key::F2:
            if (viewOtherThanFileWindow() || noEntries())
                ui::errorBeep();
            else
                fileops::tagKey(key);
            return;
        case key::Enter:
            if (views.treeActive)
                tree::treeLogin();
            else if (views.viewerActive)
                viewer::nextPage();
            else if (views.colorSetupActive || views.anotherView)
                ui::errorBeep();
            else
                enterKey(key);
            return;
        case key::F3:
        case key::F4:
            // The tree takes F3 as a movement and F4 as a login, like Enter.
            if (views.treeActive && key == key::F3)
                tree::treeMovement(key);
            else if (views.treeActive)
                tree::treeLogin();
            else if (views.anotherView)
                ui::errorBeep();
            else if (key == key::F3)
                logIntoParent();
            else
                enterKey(key);
            return;
        case key::F5:
        case key::F6:
            if (views.viewerActive && key == key::F5)
                viewer::findForward();
            else if (views.viewerActive)
                viewer::findBackward();
            else if (views.anotherView)
                ui::errorBeep();
            else
                fileops::moveToTagged(key == key::F5 ? 1 : -1);
            return;
        default:
            break;
    }
    // Takes every code between Left and End, so a key code added inside that range would land here
    // too.
    if (key >= key::Left && key <= key::End) {
        if (views.treeActive)
            tree::treeMovement(key);
        else if (views.viewerActive)
            viewer::viewerMovement(key);
        else if (views.colorSetupActive)
            setup::colorSetupKey(key);
        else
            filewin::moveCursor(key);
        return;
    }
    if (key >= key::AltF1 && key <= key::AltF10) {
        if (views.anotherView || views.colorSetupActive) {
            ui::errorBeep();
            return;
        }
        ui::showStatus(0, "Working...");
        exec::userDefinedKey(key);
        return;
    }
    menuKeyOrBeep(key);
}

int mainLoop() {
    for (;;) {
        refreshRequested();
        placeTextCursor();
        // Taken on every pass, before the bar is looked at, so a note that arrives while the bar
        // is active is not displayed.
        std::string note = filewin::takeListingNote();
        if (ui::menu.barState != 0)
            ui::showStatus(0, "Make selection");
        else
            ui::showStatus(0, note.empty() ? "Ready!" : note);
        KeyCode key = runtime::readKeyCode();
        // Tested before everything else, so Alt-Q leaves the loop whatever view, bar or speed
        // search is active.
        if (key == key::AltQ) return key;
        dos::breakCounter = 0;
        // A result of 0 means the search used the key, and a negative one refuses it with a beep.
        // A positive one is the key to handle from here on, so it still passes the Esc, * and bar
        // tests below.
        if (filewin::speedSearch.active) {
            int given = filewin::speedSearchKey(key);
            if (given == 0) continue;
            if (given < 0) {
                ui::errorBeep();
                continue;
            }
            key = static_cast<KeyCode>(given);
        }
        if (key == key::Esc) {
            escapeKey();
            continue;
        }
        if (key == '*') {
            ui::setBarState(ui::menu.barState == 0 ? 1 : 0);
            continue;
        }
        // While the bar is active no key reaches dispatchKey, so Left and Right move along the bar
        // instead of moving the file cursor.
        if (ui::menu.barState == 1) {
            if (key == key::Left || key == key::Right)
                ui::moveAlongBar(key);
            else
                menuKeyOrBeep(key);
            continue;
        }
        dispatchKey(key);
    }
}

}  // namespace shell
