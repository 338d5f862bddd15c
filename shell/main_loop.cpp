#include "shell/main_loop.h"

#include <cstring>

#include "dos/bios.h"
#include "fileops/login.h"
#include "filewin/cursor.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/entry_store.h"
#include "filewin/file_window.h"
#include "filewin/paths.h"
#include "filewin/windows.h"
#include "shell/shell.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"
#include "ui/screen.h"

namespace shell {

ViewFlags views;

namespace {

using filewin::current;

bool otherViewHasScreen() {
    return views.treeActive || views.viewerActive || views.colorSetupActive || views.anotherView;
}

// A key without a command of its own: a hot letter of the current bar or a
// shortcut below it, else the error beep.
void menuKeyOrBeep(KeyCode key) {
    filewin::showStatus(0, "Working...");
    if (!ui::menuKey(key)) ui::errorBeep();
}

bool currentIsDirectory() {
    return filewin::isDirectory(filewin::entryAt(current.cursor));
}

void logIntoCurrentEntry() {
    fileops::logInto(filewin::entryPath(filewin::entryAt(current.cursor)));
}

// F3: the parent of the window's directory; in a show-dirs window the parent
// of the directory the highlighted entry lives in.
void logIntoParent() {
    if (std::strlen(current.path) <= 3) {
        ui::errorBeep();
        return;
    }
    if (current.showDirs != 0 && current.count > 0) {
        const filewin::FileEntry& entry = filewin::entryAt(current.cursor);
        fileops::logInto(filewin::joinPath(filewin::directoryText(entry.directory), ".."));
        return;
    }
    fileops::logInto("..");
}

// Keys of the file window's column of the dispatch table. Tagging (+, -, F2,
// F5, F6) and the viewer (Enter on a file) come with their commands; until
// then those keys are refused.
void fileWindowKey(KeyCode key) {
    bool noEntries = current.count <= 0;
    switch (key) {
        case '=':
            if (filewin::speedSearchKey(key) != 0) ui::errorBeep();
            return;
        case key::Enter:
        case key::F4:
            if (noEntries || !currentIsDirectory())
                ui::errorBeep();
            else
                logIntoCurrentEntry();
            return;
        case key::F3:
            logIntoParent();
            return;
        default:
            break;
    }
    if (key >= key::Left && key <= key::End) {
        filewin::moveCursor(key);
        return;
    }
    ui::errorBeep();
}

// Esc: the open view closes, else the bar's selection ends, else the program
// ends without a question.
void escapeKey() {
    if (ui::menu.barState == 1) {
        ui::setBarState(0);
        ui::drawBar(ui::mainBar);
        return;
    }
    exitProgram(0);
}

void refreshRequested() {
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
    if (!request.requested) return;
    dos::setCursorPosition(request.row, request.column);
    request.requested = false;
}

}  // namespace

void dispatchKey(KeyCode key) {
    switch (key) {
        case '=':
        case key::Enter:
        case '+':
        case '-':
        case key::F2:
        case key::F3:
        case key::F4:
        case key::F5:
        case key::F6:
            if (otherViewHasScreen())
                ui::errorBeep();
            else
                fileWindowKey(key);
            return;
        default:
            break;
    }
    if (key >= key::Left && key <= key::End) {
        if (!otherViewHasScreen()) fileWindowKey(key);
        return;
    }
    if (key >= key::AltF1 && key <= key::AltF10) {
        // Runs a user-defined key once that command exists; refused in other views.
        ui::errorBeep();
        return;
    }
    menuKeyOrBeep(key);
}

int mainLoop() {
    for (;;) {
        refreshRequested();
        placeTextCursor();
        filewin::showStatus(0, ui::menu.barState != 0 ? "Make selection" : "Ready!");
        KeyCode key = readKeyCode();
        if (key == key::AltQ) return key;
        breakCounter = 0;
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
