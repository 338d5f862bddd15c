/*
 * Keeps copies of the screen, each with its output position, on a stack two deep. Saves and
 * restores must pair up, the latest save coming back first. informationScreen puts such a pair
 * around the startup screen, even when an Abandon cuts its wait short.
 */
#include <array>

#include "dos/bios.h"
#include "dos/memory.h"
#include "shell/keys.h"
#include "shell/shell.h"
#include "shell/startup_screen.h"
#include "ui/box.h"
#include "ui/screen.h"

namespace shell {

namespace {

struct SavedScreen {
    std::uint8_t* cells = nullptr;
    int position = 0;
};

std::array<SavedScreen, 2> saveStack;
int depth = 0;

}  // namespace

void saveScreen() {
    std::uint8_t* block = depth < 2 ? dos::allocateMemory(dos::screenBytes) : nullptr;
    if (!block) ui::messageBox(0, 1, {"No memory to save screen image"});
    ui::copyScreen(block, ui::screenCells(), dos::screenBytes / 2);
    saveStack[depth] = {block, ui::outputPosition()};
    ++depth;
}

void restoreScreen() {
    // A restore without a matching save returns without touching the screen.
    if (depth == 0) return;
    --depth;
    ui::copyScreen(ui::screenCells(), saveStack[depth].cells, dos::screenBytes / 2);
    ui::setOutputPosition(saveStack[depth].position);
    dos::releaseMemory(saveStack[depth].cells);
    // Drops the pointer to the released block, so the slot keeps no stale address.
    saveStack[depth] = {};
}

int screenSaveDepth() {
    return depth;
}

// An abandon from help opened over it puts the screen back on its way out.
void informationScreen() {
    saveScreen();
    drawStartupScreen();
    try {
        readKeyCode();
    } catch (const Abandon&) {
        restoreScreen();
        throw;
    }
    restoreScreen();
}

}  // namespace shell
