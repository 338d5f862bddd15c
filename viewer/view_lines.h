// The viewer's state and what a line of the viewed file is: the forward read
// that ends the text at a Ctrl-Z in Ascii mode, Ascii lines (tabs, carriage
// returns, line feeds, 7-bit characters) and 16-byte hex lines, moving back
// by lines, aligning a position to the start of its line, and the mode a
// file opens in. Everything reads through the block cache at its position.
#pragma once

#include <cstdint>

#include "viewer/view_buffer.h"

namespace viewer {

enum class ViewMode : std::uint8_t { Ascii, Hexadecimal };

constexpr int bookmarkCount = 5;
constexpr std::uint8_t ctrlZ = 26;

// One viewer at a time; set afresh at every opening.
struct ViewState {
    std::int64_t viewFileSize = 0;
    ViewMode viewMode = ViewMode::Ascii;
    std::uint8_t viewMask = 255;      // 127 in 7-bit mode
    std::uint16_t viewColumn = 0;     // the first file column shown in Ascii mode
    std::int64_t viewTop = 0;         // the first byte of the top line
    int viewLines = 0;                // lines with content on the page
    std::int64_t viewEofMark = 0;     // just after the Ctrl-Z that ends the text; 0 unknown
    std::int64_t viewFoundLine = -1;  // the line of the last match, drawn highlighted
    std::int64_t viewLastMatch = -1;
    std::int64_t viewMarks[bookmarkCount] = {};
    std::int64_t pageEnd = 0;  // the read position after the page: the next line
};
extern ViewState view;

// The forward read: the next byte, or -1 at the end of the file and, in Ascii
// mode, at a Ctrl-Z, which then records viewEofMark after it.
inline int readForward() {
    int c = viewNextByte();
    if (c == ctrlZ && view.viewMode == ViewMode::Ascii) {
        view.viewEofMark = viewTell();
        return -1;
    }
    return c;
}

// The end of the text: a known viewEofMark in Ascii mode, else the size.
std::int64_t textLimit();
// Whether the read position is below the end of the text.
bool moreToShow();

// One screen row of the file.
struct ViewLine {
    char text[80];            // the 80 cells of the row, blanks where the line has none
    int columns = 0;          // the line's width (Ascii: of the whole line; hex: 79)
    bool hasContent = false;  // something was read before the end
};

// The line at the read position, which then stands at the next line.
// Ascii: the columns viewColumn to viewColumn + 79 of the line up to its line
// feed, a tab advancing to the next multiple of 8, NUL and CR taking no
// column, every byte ANDed with viewMask first. Hex: the position, sixteen
// bytes in four groups and their characters between two double bars.
void readAsciiLine(ViewLine& line);
void readHexLine(ViewLine& line);
void readLine(ViewLine& line);

// Reads on past the next line feed (or to the end of the text).
void skipPastLineEnd();
// Moves the read position back by up to n lines; the number moved.
int moveBackLines(int n);
// Puts viewTop at the start of the line that holds it (hex: its 16-byte
// line) and the read position there.
void alignTop();
// Hexadecimal when one of the first 100 bytes is a control character other
// than tab, line feed, form feed, carriage return or Ctrl-Z; the read
// position is 0 afterwards.
ViewMode detectMode();

}  // namespace viewer
