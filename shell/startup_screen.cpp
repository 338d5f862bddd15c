/*
 * Paints a full-screen title page: a double-line outline with a wide upper and a narrow lower
 * part, two words in large block letters, a boxed text and three lines below. The steps run in a
 * fixed order, because the outline fills its inside with blanks and the letters are then laid over
 * them cell by cell. The letters are small bitmaps of '#' and space, which drawGlyph turns into
 * blocks and shadows. informationScreen shows the same page over a running screen, waits for a key
 * and puts back what was there.
 */
#include "shell/startup_screen.h"

#include <array>
#include <string_view>

#include "shell/shell.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"

namespace shell {

namespace {

using Glyph = std::array<std::string_view, 5>;

// clang-format off
constexpr Glyph glyphZ = {"######", "    ##", "  ##  ", "##    ", "######"};
constexpr Glyph glyphE = {"######", "##    ", "##### ", "##    ", "######"};
constexpr Glyph glyphL = {"##    ", "##    ", "##    ", "##    ", "######"};
constexpr Glyph glyphV = {"##  ##", "##  ##", "##  ##", " #### ", "  ##  "};
constexpr Glyph glyphA = {" #### ", "##  ##", "######", "##  ##", "##  ##"};
constexpr Glyph glyphR = {"##### ", "##  ##", "##### ", "##  ##", "##  ##"};
constexpr Glyph glyphN = {"##  ##", "### ##", "######", "## ###", "##  ##"};
constexpr Glyph glyph2 = {" #### ", "##  ##", "   ## ", "  ##  ", "######"};
constexpr Glyph glyph8 = {" #### ", "##  ##", " #### ", "##  ##", " #### "};
constexpr Glyph glyph6 = {" #### ", "##    ", "##### ", "##  ##", " #### "};

constexpr std::array<const Glyph*, 8> productName =
    {&glyphZ, &glyphE, &glyphL, &glyphV, &glyphA, &glyphR, &glyphA, &glyphN};
constexpr std::array<const Glyph*, 3> edition = {&glyph2, &glyph8, &glyph6};

constexpr std::array<std::string_view, 5> makerLines = {
    " The Zelvaran Developers",
    " A file manager for the",
    " 80 x 25 text screen",
    " Distributed with its source;",
    " see README.md for notes.",
};
// clang-format on

constexpr std::uint8_t fullBlock = 0xDB;
constexpr std::uint8_t lightShade = 0xB0;
constexpr int glyphRows = 5;
constexpr int glyphColumns = 6;
constexpr int glyphPitch = 9;  // glyph, its shadow column and two blanks

// Cells outside the bitmap count as blank, so drawGlyph may ask for row -1 or column 6 without
// indexing past the strings.
bool inked(const Glyph& glyph, int row, int column) {
    if (row < 0 || row >= glyphRows || column < 0 || column >= glyphColumns) return false;
    return glyph[row][column] == '#';
}

// A glyph in full blocks with a light-shade shadow one cell down and right.
void drawGlyph(const Glyph& glyph, int top, int left) {
    // Both loops run one step past the bitmap, to row 5 and column 6, where the shadow of the last
    // row and column falls.
    for (int r = 0; r <= glyphRows; ++r) {
        for (int c = 0; c <= glyphColumns; ++c) {
            std::uint8_t cell = ' ';
            // Ink is tested before shadow, so a block hides a shadow falling on it. In glyphL, row
            // 1 column 2 is blank but row 0 column 1 is inked, which gives a light shade.
            if (inked(glyph, r, c))
                cell = fullBlock;
            else if (inked(glyph, r - 1, c - 1))
                cell = lightShade;
            if (cell != ' ') ui::putCharAt(top + r, left + c, cell);
        }
    }
}

template <std::size_t N>
void drawWord(const std::array<const Glyph*, N>& word, int top, int left) {
    // The eight letters of productName start at columns 5 to 68 and the last shadow ends at 74,
    // inside the right border at 77.
    for (std::size_t i = 0; i < N; ++i)
        drawGlyph(*word[i], top, left + static_cast<int>(i) * glyphPitch);
}

// The double-line outline: 75 columns wide for rows 1 to 8, 31 for 9 to 17.
void drawOutline() {
    ui::putCharAt(1, 3, 0xC9);
    ui::putRepeated(0xCD, 73);
    ui::putChar(0xBB);
    for (int row = 2; row <= 7; ++row) {
        ui::putCharAt(row, 3, 0xBA);
        ui::putRepeated(' ', 73);
        ui::putChar(0xBA);
    }
    // Row 8 joins the two parts: the blanks end at column 32, the corner stands at 33 and 43 line
    // cells lead to the end at 77.
    ui::putCharAt(8, 3, 0xBA);
    ui::putRepeated(' ', 29);
    ui::putChar(0xC9);
    ui::putRepeated(0xCD, 43);
    ui::putChar(0xBC);
    for (int row = 9; row <= 16; ++row) {
        ui::putCharAt(row, 3, 0xBA);
        ui::putRepeated(' ', 29);
        ui::putChar(0xBA);
    }
    ui::putCharAt(17, 3, 0xC8);
    ui::putRepeated(0xCD, 29);
    ui::putChar(0xBC);
}

void drawMakerBox() {
    constexpr int inner = 30;
    ui::putCharAt(10, 45, 0xDA);
    ui::putRepeated(0xC4, inner);
    ui::putChar(0xBF);
    // The five lines fill rows 11 to 15, so the bottom border has the fixed row 16; a sixth line
    // would need that row moved.
    for (std::size_t i = 0; i < makerLines.size(); ++i) {
        ui::putTextAt(11 + static_cast<int>(i), 43, "  ");
        ui::putChar(0xB3);
        ui::putField(makerLines[i], inner, ' ');
        ui::putChar(0xB3);
    }
    ui::putTextAt(16, 43, "  ");
    ui::putChar(0xC0);
    ui::putRepeated(0xC4, inner);
    ui::putChar(0xD9);
}

}  // namespace

void drawStartupScreen() {
    ui::ColorSlot previous = ui::selectColor(ui::NormalText);
    ui::clearScreen();
    ui::selectColor(ui::WindowText);
    drawOutline();
    drawWord(productName, 2, 5);
    drawWord(edition, 10, 6);
    drawMakerBox();
    ui::selectColor(ui::HighlightedText);
    constexpr std::string_view version = " Zelvaran 286 2.21, 21-Sep-88 ";
    // Centred about column 40: the text has 30 characters, so it starts at 40 - 15 = 25.
    ui::putTextAt(19, 40 - static_cast<int>(version.size()) / 2, version);
    ui::putTextAt(21, 27, " Press any key to continue ");
    ui::selectColor(ui::NormalText);
    ui::putTextAt(23, 6, "Zelvaran comes with no warranty. Press F1 at any time for help.");
    ui::selectColor(previous);
}

// An abandon from help opened over it puts the screen back on its way out.
void informationScreen() {
    ui::saveScreen();
    drawStartupScreen();
    try {
        runtime::readKeyCode();
    } catch (const Abandon&) {
        // The saved screen is put back before the exception travels on, so both ways out undo
        // saveScreen once.
        ui::restoreScreen();
        throw;
    }
    ui::restoreScreen();
}

}  // namespace shell
