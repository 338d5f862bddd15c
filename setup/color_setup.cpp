/*
 * Runs the colour editor as a mode between startColorSetup and finish. Starting copies the live
 * colours into colorSetup and draws the screen; each key then changes the working copy and redraws
 * only the cells and names it affects. The bar's choices and Esc first bring the working copy and
 * the live colours into agreement, then share finish, which offers the write and restores the file
 * windows.
 */
#include "setup/color_setup.h"

#include <cstring>
#include <string_view>

#include "config/config_file.h"
#include "filewin/display.h"
#include "filewin/windows.h"
#include "runtime/views.h"
#include "setup/setup_changed.h"
#include "ui/box.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/status_line.h"

namespace setup {

ColorSetupState colorSetup;

namespace {

namespace key = runtime::key;

constexpr int slotCount = config::colorSlotCount;
// The longest name, HIGHLIGHTED WINDOW TEXT, fills all 23 characters; the boxes add 2 for the
// blanks or marks around it.
constexpr int nameWidth = 23;
constexpr int foregrounds = 16;
constexpr int backgrounds = 8;
// The four letters of TEXT and one blank or mark on each side, so eight backgrounds take 48
// columns.
constexpr int cellWidth = 6;
constexpr std::uint8_t markBefore = 16;  // ►
constexpr std::uint8_t markAfter = 17;   // ◄

// clang-format off
constexpr const char* slotNames[slotCount] = {
    "NORMAL TEXT",
    "HIGHLIGHTED TEXT",
    "WINDOW TEXT",
    "HIGHLIGHTED WINDOW TEXT",
    "HEADING TEXT",
    "BACKGROUND TEXT",
    "TAGGED FILE NAME TEXT",
    "MENU TEXT",
    "HIGHLIGHTED MENU TEXT",
    "SELECTED MENU TEXT",
};
constexpr const char* directions[] = {
    "PgUp & PgDn select the ",
    "type of text to be set.",
    "",
    "\x18\x19\x1b\x1a select the colors.",
};
// clang-format on

// The three boxes by their inner rectangles; the setup clears the screen
// first and redraws the file windows after, so nothing is saved under them.
ui::ScreenBox box(int row, int column, int height, int width, std::string_view title = {}) {
    ui::ScreenBox b;
    b.row = row;
    b.column = column;
    b.height = height;
    b.width = width;
    b.title = std::string(title);
    return b;
}
ui::ScreenBox namesBox = box(4, 2, slotCount, nameWidth + 2);
ui::ScreenBox gridBox = box(4, 30, foregrounds, backgrounds* cellWidth);
ui::ScreenBox directionsBox = box(17, 2, 4, nameWidth + 2, "Directions");

// The text in `attribute` between two blanks, or between the marks ► and ◄.
// The marks are drawn in WINDOW TEXT, so that they show whatever the sample's
// colours (black on black, or a monochrome display where most samples look
// alike).
void putFramed(std::string_view text, std::uint8_t attribute, bool marked) {
    // The caller's colour slot is kept and selected again at the end, so drawing a sample does not
    // disturb it.
    ui::ColorSlot previous = ui::selectColor(ui::WindowText);
    if (marked) {
        ui::putChar(markBefore);
        ui::selectAttribute(attribute);
    } else {
        ui::selectAttribute(attribute);
        ui::putChar(' ');
    }
    ui::putText(text);
    if (marked) ui::selectColor(ui::WindowText);
    ui::putChar(marked ? markAfter : ' ');
    ui::selectColor(previous);
}

void drawSlotName(int slot, bool marked) {
    // No terminator is kept, as the longest name leaves no room for one; the view below carries
    // the length instead.
    char name[nameWidth];
    ui::copyIntoField(name, slotNames[slot], nameWidth, ' ');
    ui::setPositionInBox(namesBox, slot, 0);
    putFramed(std::string_view(name, nameWidth), colorSetup.editColors[slot], marked);
}

// The grid cell of an attribute: row foreground, cell background.
void drawCell(std::uint8_t attribute, bool marked) {
    // The low four bits are the foreground and bits 4 to 6 the background: 0x1E goes to row 14,
    // column 1 * 6 = 6. Bit 7 plays no part in the position.
    int foreground = attribute & 0x0F;
    int background = (attribute & 0x70) >> 4;
    ui::setPositionInBox(gridBox, foreground, background * cellWidth);
    putFramed("TEXT", static_cast<std::uint8_t>(foreground + 16 * background), marked);
}

void drawSetupScreen() {
    ui::selectColor(ui::NormalText);
    ui::clearScreen();
    filewin::drawTitleLine(1, "SETUP SCREEN COLORS", 2);
    ui::drawStatusLine(false);
    ui::selectColor(ui::WindowText);
    ui::openBox(namesBox);
    for (int slot = 0; slot < slotCount; ++slot)
        drawSlotName(slot, slot == colorSetup.currentSlot);
    ui::openBox(gridBox);
    for (int foreground = 0; foreground < foregrounds; ++foreground)
        for (int background = 0; background < backgrounds; ++background)
            drawCell(static_cast<std::uint8_t>(foreground + 16 * background), false);
    // Drawn after the whole grid, which would otherwise paint over the marks.
    drawCell(colorSetup.editColors[colorSetup.currentSlot], true);
    ui::openBox(directionsBox);
    for (int line = 0; line < 4; ++line)
        ui::putTextInBox(directionsBox, directions[line], line, 1);
    ui::selectColor(ui::NormalText);
    ui::drawBar(ui::colorSetupBar);
}

// The screen of the file windows again, in the live colours.
void redrawFileWindowScreen() {
    filewin::drawHeaderFrame();
    filewin::drawHeaderFields();
    filewin::refreshWindows(0);
}

void finish() {
    // The write offer comes before the redraw, while the setup mode is still on. Callers must have
    // settled the live colours by now, since the file windows are drawn from them.
    offerWriteIfChanged();
    redrawFileWindowScreen();
    runtime::views.colorSetupActive = false;
    ui::drawBar(ui::mainBar);
}

}  // namespace

void startColorSetup() {
    // Clears what an earlier dialog may have left set, so that only a change made from here on
    // leads to a write offer.
    setupChanged = false;
    std::memcpy(colorSetup.editColors, config::liveColors, sizeof colorSetup.editColors);
    colorSetup.currentSlot = 0;
    runtime::views.colorSetupActive = true;
    drawSetupScreen();
}

void colorSetupKey(runtime::KeyCode k) {
    int slot = colorSetup.currentSlot;
    std::uint8_t attribute = colorSetup.editColors[slot];
    int foreground = attribute & 0x0F;
    int background = (attribute & 0x70) >> 4;
    int nextSlot = slot;
    switch (k) {
        case key::Left:
            // The count is added before subtracting so the remainder never goes negative: from 0,
            // (0 + 8 - 1) % 8 wraps to 7.
            background = (background + backgrounds - 1) % backgrounds;
            break;
        case key::Right:
            background = (background + 1) % backgrounds;
            break;
        case key::Up:
            foreground = (foreground + foregrounds - 1) % foregrounds;
            break;
        case key::Down:
            foreground = (foreground + 1) % foregrounds;
            break;
        case key::PgUp:
            nextSlot = (slot + slotCount - 1) % slotCount;
            break;
        case key::PgDn:
            nextSlot = (slot + 1) % slotCount;
            break;
        default:
            ui::errorBeep();
            // Leaves before anything is redrawn or stored.
            return;
    }
    // The old cell loses its marks before the new one gets them. Two slots may hold the same
    // attribute and so share a cell; in the other order the marks just drawn would be wiped.
    drawCell(attribute, false);
    if (nextSlot != slot) {
        drawSlotName(slot, false);
        // Changing slots only loads the colours of the new slot; storing them back below changes
        // nothing.
        attribute = colorSetup.editColors[nextSlot];
    } else {
        // Rebuilt from the two colours alone: a blink bit goes.
        attribute = static_cast<std::uint8_t>(foreground + 16 * background);
    }
    colorSetup.currentSlot = nextSlot;
    colorSetup.editColors[nextSlot] = attribute;
    drawCell(attribute, true);
    // Needed after a colour change too, because the name is itself a sample in the slot's colours.
    drawSlotName(nextSlot, true);
}

void colorSetupChoice() {
    switch (ui::currentHotLetter()) {
        case 'A':
            std::memcpy(config::liveColors, colorSetup.editColors, sizeof config::liveColors);
            // Set even if the accepted colours equal the old ones, so Accept leads to the write
            // offer either way.
            setupChanged = true;
            break;
        case 'R':
            // The colours of the current display mode replace both copies, so edits not yet
            // accepted are lost as well.
            std::memcpy(config::liveColors, config::displayColors(ui::displayMode()),
                        sizeof config::liveColors);
            std::memcpy(colorSetup.editColors, config::liveColors, sizeof colorSetup.editColors);
            setupChanged = true;
            break;
        default:
            // Quit lands here, as does any other letter: the edits are overwritten and the live
            // colours stay as they were.
            std::memcpy(colorSetup.editColors, config::liveColors, sizeof colorSetup.editColors);
            break;
    }
    finish();
}

void leaveColorSetup() {
    std::memcpy(colorSetup.editColors, config::liveColors, sizeof colorSetup.editColors);
    finish();
}

}  // namespace setup
