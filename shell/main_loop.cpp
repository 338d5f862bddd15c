#include "shell/main_loop.h"

#include "dos/bios.h"
#include "shell/shell.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"
#include "ui/screen.h"

namespace shell {

ViewFlags views;
CursorRequest cursorRequest;

namespace {

bool otherViewHasScreen() {
    return views.treeActive || views.viewerActive || views.colorSetupActive || views.anotherView;
}

// A key without a command of its own: a hot letter of the current bar or a
// shortcut below it, else the error beep.
void menuKeyOrBeep(KeyCode key) {
    if (!ui::menuKey(key)) ui::errorBeep();
}

// Keys of the file window's column of the dispatch table.
void fileWindowKey(KeyCode key) {
    switch (key) {
        default:
            ui::errorBeep();
            break;
    }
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

void movementKey(KeyCode key) {
    if (!otherViewHasScreen()) fileWindowKey(key);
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
        movementKey(key);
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
        if (cursorRequest.pending) {
            dos::setCursorPosition(cursorRequest.row, cursorRequest.column);
            cursorRequest.pending = false;
        }
        KeyCode key = readKeyCode();
        if (key == key::AltQ) return key;
        breakCounter = 0;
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
