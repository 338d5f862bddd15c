// The screen output layer: an output position and a current attribute over
// the 80 x 25 text memory, writers, regions, scrolling, the hardware cursor,
// the tones, and small text utilities for the dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

enum ColorSlot : int {
    NormalText = 0,
    HighlightedText = 1,
    WindowText = 2,
    HighlightedWindowText = 3,
    HeadingText = 4,
    BackgroundText = 5,
    TaggedFileNameText = 6,
    MenuText = 7,
    HighlightedMenuText = 8,
    SelectedMenuText = 9,
};

// The segment written to (B800h, B000h or a multitasker's shadow buffer).
void setVideoSegment(std::uint16_t segment);
std::uint8_t* screenCells();  // 4000 bytes: character, attribute per cell

// ---- Position and colour ----
void setPosition(int row, int column);
int outputPosition();  // byte offset of the next cell
void setOutputPosition(int offset);
ColorSlot selectColor(ColorSlot slot);  // gives the slot selected before
ColorSlot currentColorSlot();
void mixedColor(ColorSlot foreground, ColorSlot background);
// An attribute of no ColorSlot (the colour setup's samples); the current
// ColorSlot is not changed.
void selectAttribute(std::uint8_t attribute);
std::uint8_t currentAttribute();

// ---- Writers (current attribute, from the output position) ----
void putChar(std::uint8_t character);
void putText(std::string_view text);
void putRepeated(std::uint8_t character, int count);
void putTextAt(int row, int column, std::string_view text);
void putCharAt(int row, int column, std::uint8_t character);
void putRepeatedAt(int row, int column, std::uint8_t character, int count);
void putTextInPlace(std::string_view text);  // the output position stays
void putNumber(std::int16_t value, int width, char fill);
void putLong(std::uint64_t value, int width, char fill);
void putField(std::string_view text, int width, char fill);
void clearToEndOfLine();  // to column 79; the position stays
void clearToColumn78();   // to column 78; the position stays
void clearScreen();

// Cursor-following writers: the hardware cursor follows each character;
// character 8 steps back one cell without writing.
void echoChar(std::uint8_t character);
void echoText(std::string_view text);

// ---- Regions (outer rectangle) ----
// Saves the cells into `save` when given (height x width cells, 2 bytes each),
// then draws a double-line frame with a blank interior.
void openRegion(int row, int column, int height, int width, std::uint8_t* save);
void restoreRegion(int row, int column, int height, int width, const std::uint8_t* saved);
// Moves cells between the screen and a buffer (either side may be the screen).
void copyScreen(std::uint8_t* destination, const std::uint8_t* source, int cells);
void scrollUp(int top, int n);
void scrollDown(int top, int n);

// ---- Hardware cursor ----
void setNormalCursorShape(int startLine, int endLine);  // kept by start-up
void hideCursor();
void normalCursor();
void insertCursor();
void placeCursor();
void placeAndShowCursor();
void saveCursor();
void restoreCursor();

// ---- Tones ----
void playTone(unsigned divisor, unsigned ticks);
void errorBeep();    // 100 Hz, 5 ticks
void alertTone();    // 200 Hz, 6 ticks
void fatalTone();    // 300 Hz, 10 ticks
void warningTone();  // 75 Hz, 3 ticks

// ---- Utilities ----
std::uint32_t alignUp(std::uint32_t size, std::uint32_t unit);
void appendBounded(std::string& text, std::string_view tail, std::size_t limit);
void copyIntoField(char* field, std::string_view text, int width, char fill);
void putInFront(std::string& text, std::string_view prefix);

}  // namespace ui
