/*
 * Draws text into the 80 x 25 text memory by keeping one byte offset and one attribute in a shared
 * state that the writers use and advance. Character output runs through writeCell into storeCell,
 * which checks the range, while block copies for regions and scrolling go through moveCells. Both
 * wait for the retrace when snow checking is on. setVideoSegment has to run before anything is
 * drawn, since the cell pointer starts out null. The hardware cursor is separate from the output
 * position and moves only when a cursor or echo function asks for it. Tones borrow the timer tick
 * vector and block until they end.
 */
#include "ui/screen.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "config/settings.h"
#include "dos/bios.h"

namespace ui {

namespace {

// 80 cells of two bytes, the character first and its attribute second.
constexpr int rowBytes = 160;
constexpr int screenCellCount = 2000;

// The position is a byte offset into the cells, not a cell number, so one column is a step of 2.
// The attribute is kept apart from the slot because mixedColor and selectAttribute change it
// without selecting a slot.
struct ScreenState {
    std::uint8_t* cells = nullptr;
    int position = 0;
    std::uint8_t attribute = 0x07;
    ColorSlot slot = NormalText;
    int normalStart = 6;
    int normalEnd = 7;
};

struct SavedCursor {
    int position = 0;
    dos::CursorInfo cursor{};
};

ScreenState screen;
SavedCursor savedCursor;

// With snow checking on, each cell waits for the adapter's retrace; the
// emulated adapter is always in retrace, so this costs one port read.
void waitForRetrace() {
    // Bit 3 of the status port is the vertical retrace, which is long enough to write at once.
    if ((dos::inPort(0x3DA) & 0x08) != 0) return;
    // A horizontal retrace already under way may be about to end, so it is waited out first and
    // the write starts at the beginning of the next one.
    while ((dos::inPort(0x3DA) & 0x01) != 0) {
    }
    while ((dos::inPort(0x3DA) & 0x01) == 0) {
    }
}

// The count is in cells, not bytes. With snow checking the cells go one at a time in ascending
// order, so a copy within the screen should not overlap upwards; the scrollers meet this by moving
// one whole row to another.
void moveCells(std::uint8_t* destination, const std::uint8_t* source, int cells) {
    if (config::settings.snowCheck) {
        for (int i = 0; i < cells; ++i) {
            waitForRetrace();
            std::memmove(destination + 2 * i, source + 2 * i, 2);
        }
    } else {
        std::memmove(destination, source, static_cast<std::size_t>(cells) * 2);
    }
}

void storeCell(int offset, std::uint8_t character, std::uint8_t attribute) {
    // Cells outside the screen are dropped without an error, so text running past the last cell
    // does no harm to the memory behind it.
    if (offset < 0 || offset + 1 >= dos::screenBytes) return;
    if (config::settings.snowCheck) waitForRetrace();
    screen.cells[offset] = character;
    screen.cells[offset + 1] = attribute;
}

void writeCell(std::uint8_t character) {
    storeCell(screen.position, character, screen.attribute);
    // The position advances even when the cell was dropped, so later positions stay consistent
    // with the text length.
    screen.position += 2;
}

void moveHardwareCursorToPosition() {
    // Offset 330, for example, is row 2 (330 / 160) and column 5 (remainder 10, halved).
    dos::setCursorPosition(screen.position / rowBytes, (screen.position % rowBytes) / 2);
}

}  // namespace

void setVideoSegment(std::uint16_t segment) {
    screen.cells = dos::videoMemory(segment);
}
std::uint8_t* screenCells() {
    return screen.cells;
}

void setPosition(int row, int column) {
    screen.position = row * rowBytes + column * 2;
}
int outputPosition() {
    return screen.position;
}
void setOutputPosition(int offset) {
    screen.position = offset;
}

// The attribute is looked up here and then kept, so a change to liveColors shows only after the
// slot is selected again. The returned slot lets a caller put the earlier colour back.
ColorSlot selectColor(ColorSlot slot) {
    ColorSlot previous = screen.slot;
    screen.slot = slot;
    screen.attribute = config::liveColors[slot];
    return previous;
}

ColorSlot currentColorSlot() {
    return screen.slot;
}

// Takes the low four bits of one colour and the background bits 4 to 6 of the other: 0x1E with
// 0x70 gives 0x7E. Bit 7 is always cleared, and the selected slot stays as it was.
void mixedColor(ColorSlot foreground, ColorSlot background) {
    screen.attribute = static_cast<std::uint8_t>((config::liveColors[foreground] & 0x0F) |
                                                 (config::liveColors[background] & 0x70));
}

void selectAttribute(std::uint8_t attribute) {
    screen.attribute = attribute;
}

std::uint8_t currentAttribute() {
    return screen.attribute;
}

void putChar(std::uint8_t character) {
    writeCell(character);
}

void putText(std::string_view text) {
    for (char c : text)
        writeCell(static_cast<std::uint8_t>(c));
}

void putRepeated(std::uint8_t character, int count) {
    for (int i = 0; i < count; ++i)
        writeCell(character);
}

void putTextAt(int row, int column, std::string_view text) {
    setPosition(row, column);
    putText(text);
}

void putCharAt(int row, int column, std::uint8_t character) {
    setPosition(row, column);
    putChar(character);
}

void putRepeatedAt(int row, int column, std::uint8_t character, int count) {
    setPosition(row, column);
    putRepeated(character, count);
}

void putTextInPlace(std::string_view text) {
    int start = screen.position;
    putText(text);
    screen.position = start;
}

void putLong(std::uint64_t value, int width, char fill) {
    // The largest 64-bit value has exactly 20 digits.
    char digits[20];
    int n = 0;
    // The digits come out lowest first and are written in reverse below. Testing at the end makes
    // zero produce one digit.
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    // The width is a minimum: 42 in width 5 gets three fill characters, while a longer number is
    // written in full.
    if (n < width) putRepeated(static_cast<std::uint8_t>(fill), width - n);
    while (n > 0)
        writeCell(static_cast<std::uint8_t>(digits[--n]));
}

void putNumber(std::int16_t value, int width, char fill) {
    if (value < 0) {
        // Widening to int before negating lets -32768 become 32768, which a 16-bit value cannot
        // hold.
        std::uint32_t magnitude = static_cast<std::uint32_t>(-static_cast<int>(value));
        int digits = 1;
        for (std::uint32_t v = magnitude; v >= 10; v /= 10)
            ++digits;
        // The fill goes before the sign, which takes one place of the width: -42 in width 6 gets
        // three fill characters, then the minus and two digits.
        if (digits + 1 < width) putRepeated(static_cast<std::uint8_t>(fill), width - digits - 1);
        writeCell('-');
        putLong(magnitude, 0, fill);
        return;
    }
    putLong(static_cast<std::uint32_t>(value), width, fill);
}

// Writes exactly width cells for a width of zero or more, cutting longer text at the right and
// filling after shorter text.
void putField(std::string_view text, int width, char fill) {
    if (static_cast<int>(text.size()) > width) text = text.substr(0, width);
    putText(text);
    putRepeated(static_cast<std::uint8_t>(fill), width - static_cast<int>(text.size()));
}

void clearToEndOfLine() {
    int start = screen.position;
    int column = (start % rowBytes) / 2;
    // From column 10 this writes 70 blanks, in the current attribute, ending at column 79.
    putRepeated(' ', 80 - column);
    screen.position = start;
}

void clearToColumn78() {
    int start = screen.position;
    int column = (start % rowBytes) / 2;
    // One blank fewer than clearToEndOfLine, so column 79 keeps its content; starting there writes
    // nothing.
    putRepeated(' ', 79 - column);
    screen.position = start;
}

void clearScreen() {
    screen.position = 0;
    putRepeated(' ', screenCellCount);
    screen.position = 0;
}

void echoChar(std::uint8_t character) {
    if (character == 8)
        screen.position -= 2;
    else
        writeCell(character);
    moveHardwareCursorToPosition();
}

void echoText(std::string_view text) {
    for (char c : text)
        echoChar(static_cast<std::uint8_t>(c));
}

// The saved rows are packed without gaps: with width 20, row 3 of the region starts at byte 120 of
// the buffer. Saving has to come before the frame is drawn over the same cells. The output
// position is left just after the lower right corner.
void openRegion(int row, int column, int height, int width, std::uint8_t* save) {
    if (save) {
        for (int r = 0; r < height; ++r)
            moveCells(save + r * width * 2, screen.cells + (row + r) * rowBytes + column * 2,
                      width);
    }
    setPosition(row, column);
    putChar(0xC9);
    putRepeated(0xCD, width - 2);
    putChar(0xBB);
    for (int r = 1; r < height - 1; ++r) {
        setPosition(row + r, column);
        putChar(0xBA);
        putRepeated(' ', width - 2);
        putChar(0xBA);
    }
    setPosition(row + height - 1, column);
    putChar(0xC8);
    putRepeated(0xCD, width - 2);
    putChar(0xBC);
}

// Height and width must be those given to openRegion, as the buffer holds no dimensions of its
// own. The output position is not touched.
void restoreRegion(int row, int column, int height, int width, const std::uint8_t* saved) {
    for (int r = 0; r < height; ++r)
        moveCells(screen.cells + (row + r) * rowBytes + column * 2, saved + r * width * 2, width);
}

void copyScreen(std::uint8_t* destination, const std::uint8_t* source, int cells) {
    moveCells(destination, source, cells);
}

// With top 5 and n 3, rows 5 to 7 receive rows 6 to 8 and row 8 is blanked, so n + 1 rows are
// involved. Going downwards reads each row before it is overwritten.
void scrollUp(int top, int n) {
    for (int r = top; r < top + n; ++r)
        moveCells(screen.cells + r * rowBytes, screen.cells + (r + 1) * rowBytes, 80);
    for (int c = 0; c < 80; ++c)
        storeCell((top + n) * rowBytes + c * 2, ' ', screen.attribute);
}

// With top 5 and n 3, rows 5 to 7 receive rows 4 to 6 and row 4 is blanked. The loop runs from the
// bottom so that no source row is overwritten before it is copied.
void scrollDown(int top, int n) {
    for (int r = top + n - 2; r >= top - 1; --r)
        moveCells(screen.cells + (r + 1) * rowBytes, screen.cells + r * rowBytes, 80);
    for (int c = 0; c < 80; ++c)
        storeCell((top - 1) * rowBytes + c * 2, ' ', screen.attribute);
}

void setNormalCursorShape(int startLine, int endLine) {
    screen.normalStart = startLine;
    screen.normalEnd = endLine;
}

void hideCursor() {
    // Bit 5 of the start line turns the cursor off.
    dos::setCursorShape(0x20, 0);
}
void normalCursor() {
    dos::setCursorShape(screen.normalStart, screen.normalEnd);
}

void insertCursor() {
    if (screen.normalStart == 0) return;
    dos::setCursorShape(screen.normalStart - 1, screen.normalEnd);
}

void placeCursor() {
    moveHardwareCursorToPosition();
}

void placeAndShowCursor() {
    placeCursor();
    normalCursor();
}

// There is a single slot, so a second save replaces the first and pairs cannot be nested. The
// output position is kept besides the hardware cursor because the two can differ.
void saveCursor() {
    savedCursor.position = screen.position;
    savedCursor.cursor = dos::readCursor(0);
}

void restoreCursor() {
    screen.position = savedCursor.position;
    dos::setCursorPosition(savedCursor.cursor.row, savedCursor.cursor.column);
    dos::setCursorShape(savedCursor.cursor.startLine, savedCursor.cursor.endLine);
}

namespace {

unsigned toneTicks = 0;
dos::InterruptHandler previousTickHandler = nullptr;
// Set once a tone has sounded while typed-ahead keys waited; cleared by a
// tone with the keyboard empty.
bool burstToneSounded = false;

// Keys typed ahead of the program (a paste) each refused would each wait out
// a tone: one tone serves the burst, the others are not sounded.
bool toneServesTheBurst() {
    if (!dos::keysTypedAhead()) {
        burstToneSounded = false;
        return true;
    }
    // The exchange reads and sets the flag in one step: the first tone of a burst finds it false
    // and sounds, the following ones find it true.
    return !std::exchange(burstToneSounded, true);
}

// Runs on each timer tick while a tone sounds and passes the tick on, so an earlier handler keeps
// working.
void countToneTick() {
    ++toneTicks;
    if (previousTickHandler) previousTickHandler();
}

}  // namespace

void playTone(unsigned divisor, unsigned ticks) {
    // The sound setting is tested first, so with sound off the burst flag is not changed.
    if (!config::settings.soundEffects || !toneServesTheBurst()) return;
    toneTicks = 0;
    // The old handler must be stored before the new one is installed, because countToneTick calls
    // it from the first tick on.
    previousTickHandler = dos::getVector(0x1C);
    dos::setVector(0x1C, countToneTick);
    // Timer channel 2 is set to a square wave and then expects the divisor as low byte, high byte.
    // The tone is 1193182 Hz over the divisor, so 11932 gives about 100 Hz.
    dos::outPort(0x43, 0xB6);
    dos::outPort(0x42, static_cast<std::uint8_t>(divisor & 0xFF));
    dos::outPort(0x42, static_cast<std::uint8_t>(divisor >> 8));
    // The two low bits connect the timer to the speaker; the other bits of the port are kept, here
    // and when switching off.
    dos::outPort(0x61, static_cast<std::uint8_t>(dos::inPort(0x61) | 0x03));
    while (toneTicks < ticks)
        dos::waitTick();
    dos::outPort(0x61, static_cast<std::uint8_t>(dos::inPort(0x61) & ~0x03));
    dos::setVector(0x1C, previousTickHandler);
}

void errorBeep() {
    playTone(11932, 5);
}
void alertTone() {
    playTone(5966, 6);
}
void fatalTone() {
    playTone(3977, 10);
}
void warningTone() {
    playTone(15909, 3);
}

// The unit must be a power of two for the mask to work: 100 with unit 16 becomes 115, then 112. A
// size already aligned stays the same.
std::uint32_t alignUp(std::uint32_t size, std::uint32_t unit) {
    return (size + unit - 1) & ~(unit - 1);
}

// Adds as much of the tail as fits: 8 characters with limit 10 take 2 more. Text already at or
// over the limit is left unchanged, never shortened.
void appendBounded(std::string& text, std::string_view tail, std::size_t limit) {
    if (text.size() + tail.size() <= limit)
        text += tail;
    else if (text.size() < limit)
        text += tail.substr(0, limit - text.size());
}

// Fills exactly width bytes and adds no terminating zero, so the field needs no spare byte.
void copyIntoField(char* field, std::string_view text, int width, char fill) {
    int n = std::min(static_cast<int>(text.size()), width);
    std::memcpy(field, text.data(), static_cast<std::size_t>(n));
    for (int i = n; i < width; ++i)
        field[i] = fill;
}

void putInFront(std::string& text, std::string_view prefix) {
    text.insert(0, prefix);
}

}  // namespace ui
