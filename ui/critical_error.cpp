/*
 * Puts up a box when DOS reports a device error and turns the answer into Retry or Abort. The
 * error can interrupt output at any point, so the handler first notes the colour, output position
 * and hardware cursor, and gives them back once the box is closed. The error words and the device
 * header decide only the first line of text.
 */
#include "ui/critical_error.h"

#include <string>
#include <string_view>

#include "dos/hooks.h"
#include "runtime/control.h"
#include "ui/box.h"
#include "ui/screen.h"

namespace ui {

namespace {

// clang-format off
// By the low four bits of the error code; the last three are DOS's later
// codes, which its own table does not name.
constexpr const char* errorTexts[16] = {
    "Write protected disk",
    "Invalid Drive given",
    "Drive not ready",
    "Unknown command",
    "CRC error",
    "Bad request struct length",
    "Seek error",
    "Unknown media type",
    "Sector not found",
    "Printer out of paper",
    "Write fault",
    "Read error",
    "General failure",
    "Sharing violation",
    "Lock violation",
    "Invalid disk change",
};
// clang-format on

constexpr unsigned characterDevice = 0x8000;
// Byte offsets in the DOS device header: the attribute word, low byte first, and the name, padded
// with blanks to eight characters.
constexpr int headerAttributes = 4;
constexpr int headerName = 10;
constexpr int deviceNameLength = 8;

bool isCharacterDevice(const std::uint8_t* header) {
    unsigned attributes = header[headerAttributes] | (header[headerAttributes + 1] << 8);
    return (attributes & characterDevice) != 0;
}

// The device name up to its first blank.
std::string deviceName(const std::uint8_t* header) {
    std::string name;
    for (int i = 0; i < deviceNameLength && header[headerName + i] != ' '; ++i)
        name += static_cast<char>(header[headerName + i]);
    return name;
}

void putFirstLine(const ScreenBox& box, unsigned deviceError, unsigned errorCode,
                  const std::uint8_t* header) {
    // The mask keeps the index within the 16 entries: code 0x12 gives entry 2, "Drive not ready".
    std::string_view text = errorTexts[errorCode & 0x0F];
    // A clear top bit means a disk error, with the drive number in the low byte: 2 becomes C. The
    // opening text fills columns 1 to 22 and the letter 23, so the rest starts at 24.
    if (!(deviceError & 0x8000)) {
        putTextInBox(box, "Error accessing drive ", 1, 1);
        putChar(static_cast<std::uint8_t>('A' + (deviceError & 0xFF)));
        putTextInBox(box, ": - ", 1, 24);
        putTextInBox(box, text, 1, 28);
    } else if (header && isCharacterDevice(header)) {
        std::string name = deviceName(header);
        int length = static_cast<int>(name.size());
        putTextInBox(box, name, 1, 1);
        putTextInBox(box, " device error - ", 1, length + 1);
        // The middle text is 16 characters long, so a three-letter name puts the error text at
        // column 20.
        putTextInBox(box, text, 1, length + 17);
    } else {
        putTextInBox(box, "Invalid memory FAT image - BIG TROUBLE!", 1, 1);
    }
}

// Straight from the BIOS (DOS is in the middle of a call): R or A.
char readRetryOrAbort() {
    for (;;) {
        std::uint8_t c = dos::readKey();
        // The scan code must be read and dropped, or it could pass for an answer: that of F7 is
        // 65, the same as 'A', and that of Ins is 82, the same as 'R'.
        if (c == 0) {
            dos::readKey();  // an extended key's scan code
            continue;
        }
        if (c == 'r' || c == 'R') return 'R';
        if (c == 'a' || c == 'A') return 'A';
    }
}

}  // namespace

void installCriticalErrorHandler() {
    dos::setProgramCriticalHandler(criticalErrorHandler);
}

dos::CriticalAnswer criticalErrorHandler(unsigned deviceError, unsigned errorCode,
                                         const std::uint8_t* deviceHeader) {
    ColorSlot previous = selectColor(WindowText);
    int position = outputPosition();
    dos::CursorInfo cursor = dos::readCursor(0);
    ScreenBox box;
    box.row = 10;
    box.column = 10;
    box.height = 8;
    box.width = 54;
    box.flags = boxSavesScreen;
    box.title = "Critical Error Handler";
    openBox(box);
    putFirstLine(box, deviceError, errorCode, deviceHeader);
    putTextInBox(box, "Correct the problem and enter R to Retry or", 3, 5);
    putTextInBox(box, "enter A to Abort Zelvaran and return to DOS.", 4, 5);
    putTextInBox(box, "Retry or Abort? ", 6, 19);
    selectColor(HighlightedWindowText);
    putTextInPlace(" ");
    setPositionInBox(box, 6, 35);
    placeAndShowCursor();
    char answer = readRetryOrAbort();
    hideCursor();
    selectColor(previous);
    closeBox(box);
    setOutputPosition(position);
    dos::setCursorPosition(cursor.row, cursor.column);
    dos::setCursorShape(cursor.startLine, cursor.endLine);
    if (answer == 'R') return dos::CriticalAnswer::Retry;
    // Done before returning, because DOS ends the program on Abort and the normal way out is not
    // reached.
    runtime::exitCleanUp();
    return dos::CriticalAnswer::Abort;
}

}  // namespace ui
