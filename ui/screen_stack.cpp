/*
 * Takes over the display at start-up, hands it to child programs and back, and keeps a small stack
 * of full screen images. setUpDisplay records the mode, page and cursor it finds, which
 * restoreUserVideo later puts back, and chooses the segment and colours that the output layer then
 * uses. giveDisplayToChild and takeDisplayBack work as a pair around a child. saveScreen and
 * restoreScreen are also paired, last saved first restored.
 */
#include "ui/screen_stack.h"

#include <array>
#include <cstring>

#include "config/settings.h"
#include "dos/bios.h"
#include "dos/environment.h"
#include "dos/memory.h"
#include "ui/box.h"
#include "ui/screen.h"

namespace ui {

namespace {

struct UserVideoState {
    int mode = colorMode;
    int page = 0;
    int cursorStart = 6;
    int cursorEnd = 7;
};

// The user part is what was found at start-up; mode and segment are what the program itself runs
// with.
struct DisplayState {
    UserVideoState user;
    int mode = colorMode;
    std::uint16_t segment = dos::colorSegment;
};

DisplayState display;

struct SavedScreen {
    std::uint8_t* cells = nullptr;
    int position = 0;
};

std::array<SavedScreen, 2> saveStack;
// Counts the images held and is also the index of the next free entry.
int depth = 0;

// Only records the segment; output goes there once setUpDisplay passes it to setVideoSegment.
void takeMode(int mode, const std::uint8_t* colors, std::uint16_t segment) {
    dos::setVideoMode(mode);
    std::memcpy(config::liveColors, colors, sizeof config::liveColors);
    display.mode = mode;
    display.segment = segment;
}

}  // namespace

void setUpDisplay() {
    // Mode and cursor are read before takeMode, which would otherwise replace the state to be
    // given back.
    dos::VideoModeInfo found = dos::getVideoMode();
    dos::CursorInfo cursor = dos::readCursor(found.page);
    display.user = {found.mode, found.page, cursor.startLine, cursor.endLine};
    if (found.mode == monochromeMode) {
        takeMode(monochromeMode, config::settings.monoColors, dos::monoSegment);
        config::settings.snowCheck = 0;
    } else {
        takeMode(colorMode, config::settings.colorColors, dos::colorSegment);
        dos::selectPage(0);
    }
    // Read after the mode is set and before the cursor is hidden, so the normal shape is the
    // visible one of the new mode.
    dos::CursorInfo normal = dos::readCursor(0);
    setNormalCursorShape(normal.startLine, normal.endLine);
    hideCursor();
    if (dos::desqviewPresent()) {
        std::uint16_t shadow = dos::shadowBufferSegment(display.segment);
        // A different segment means output goes to a memory buffer instead of the adapter, so
        // waiting for the retrace is pointless.
        if (shadow != display.segment) config::settings.snowCheck = 0;
        display.segment = shadow;
    }
    setVideoSegment(display.segment);
    // Needs the live colours that takeMode has copied, as the attribute is taken from them.
    selectColor(NormalText);
    setPosition(0, 0);
}

int displayMode() {
    return display.mode;
}

std::uint16_t videoSegment() {
    return display.segment;
}

void restoreUserVideo() {
    dos::setVideoMode(display.user.mode);
    dos::selectPage(display.user.page);
    dos::setCursorShape(display.user.cursorStart, display.user.cursorEnd);
}

void giveDisplayToChild() {
    restoreUserVideo();
    dos::giveDisplay();
}

void takeDisplayBack() {
    // The mode is set again only if the child changed it. The screen content is not redrawn here.
    if (dos::getVideoMode().mode != display.mode) dos::setVideoMode(display.mode);
    if (display.mode == colorMode) dos::selectPage(0);
    hideCursor();
    dos::takeDisplay();
}

void saveScreen() {
    std::uint8_t* block = depth < 2 ? dos::allocateMemory(dos::screenBytes) : nullptr;
    if (!block) messageBox(0, 1, {"No memory to save screen image"});
    // copyScreen counts cells of two bytes, hence half the byte size.
    copyScreen(block, screenCells(), dos::screenBytes / 2);
    saveStack[depth] = {block, outputPosition()};
    ++depth;
}

// Does nothing on an empty stack. The image and output position return, but the selected colour
// was not saved and stays as it is.
void restoreScreen() {
    if (depth == 0) return;
    --depth;
    copyScreen(screenCells(), saveStack[depth].cells, dos::screenBytes / 2);
    setOutputPosition(saveStack[depth].position);
    dos::releaseMemory(saveStack[depth].cells);
    saveStack[depth] = {};
}

int screenSaveDepth() {
    return depth;
}

}  // namespace ui
