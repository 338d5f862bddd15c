#include "viewer/view_lines.h"

#include <cstring>

#include "viewer/byte_scan.h"

namespace viewer {

ViewState view;

namespace {

ViewBuffer& b = viewBuffer;

constexpr int hexLineBytes = 16;
constexpr std::uint8_t doubleBar = 0xBA;  // ║
constexpr char hexDigits[] = "0123456789ABCDEF";

bool isAscii() {
    return view.viewMode == ViewMode::Ascii;
}

// In 7-bit mode the high bit goes before the test: 138 ends a line too.
bool isLineFeed(int c) {
    return (c & view.viewMask) == '\n';
}

ByteSet lineFeeds() {
    ByteSet set;
    set.add('\n');
    if (view.viewMask == 127) set.add('\n' | 0x80);
    return set;
}

// Steps back to the last line feed before the read position and stands on
// it; false, at position 0, when there is none.
bool backToLineFeed() {
    const ByteSet feeds = lineFeeds();
    if (b.position > b.end) b.position = b.end;
    for (;;) {
        if (const std::uint8_t* hit = findLastOf(b.start, b.position, feeds)) {
            b.position = hit;
            return true;
        }
        b.position = b.start;
        int c = viewPrevByte();
        if (c < 0) return false;
        if (isLineFeed(c)) return true;
    }
}

// Just after the last line feed before the read position, or 0.
void backToLineStart() {
    if (backToLineFeed()) viewNextByte();
}

void putHex(char* at, std::uint64_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        at[i] = hexDigits[value & 0xF];
}

void startLine(ViewLine& line) {
    std::memset(line.text, ' ', sizeof line.text);
    line.columns = 0;
    line.hasContent = false;
}

}  // namespace

std::int64_t textLimit() {
    return isAscii() && view.viewEofMark != 0 ? view.viewEofMark : view.viewFileSize;
}

bool moreToShow() {
    return viewTell() < textLimit();
}

void readAsciiLine(ViewLine& line) {
    startLine(line);
    const int first = view.viewColumn;
    const int beyond = first + static_cast<int>(sizeof line.text);
    int column = 0;
    for (int c; (c = readForward()) >= 0;) {
        line.hasContent = true;
        c &= view.viewMask;
        if (c == 0 || c == '\r') continue;
        if (c == '\n') break;
        if (c == '\t') {
            column = (column / 8 + 1) * 8;
        } else {
            if (column >= first) line.text[column - first] = static_cast<char>(c);
            ++column;
        }
        // Nothing further of the line shows: only its end is still wanted.
        if (column >= beyond) {
            skipPastLineEnd();
            break;
        }
    }
    line.columns = column;
}

void readHexLine(ViewLine& line) {
    startLine(line);
    const std::int64_t at = viewTell();
    int c = readForward();
    if (c < 0) return;
    line.hasContent = true;
    line.columns = 79;
    putHex(line.text, static_cast<std::uint64_t>(at), 6);
    line.text[61] = static_cast<char>(doubleBar);
    line.text[78] = static_cast<char>(doubleBar);
    for (int k = 0; k < hexLineBytes; ++k) {
        if (k > 0 && (c = readForward()) < 0) break;
        putHex(line.text + 8 + 3 * k + k / 4, static_cast<unsigned>(c), 2);
        int shown = c & view.viewMask;
        line.text[62 + k] = shown >= 32 ? static_cast<char>(shown) : '.';
    }
}

void readLine(ViewLine& line) {
    if (isAscii())
        readAsciiLine(line);
    else
        readHexLine(line);
}

void skipPastLineEnd() {
    ByteSet stops = lineFeeds();
    if (isAscii()) stops.add(ctrlZ);
    for (;;) {
        if (b.position < b.end) {
            if (const std::uint8_t* hit = findFirstOf(b.position, b.end, stops)) {
                b.position = hit;
                readForward();  // over the line feed, or the Ctrl-Z is recorded
                return;
            }
            b.position = b.end;
        }
        int c = readForward();
        if (c < 0 || isLineFeed(c)) return;
    }
}

int moveBackLines(int n) {
    if (!isAscii()) {
        const std::int64_t position = viewTell();
        const std::int64_t lines = (position + hexLineBytes - 1) / hexLineBytes;
        if (lines < n) {
            viewSeek(0);
            return static_cast<int>(lines);
        }
        const std::int64_t base = position - position % hexLineBytes;
        viewSeek(base - (position % hexLineBytes != 0 ? n - 1 : n) * hexLineBytes);
        return n;
    }
    int moved = 0;
    if (!moreToShow()) {
        // The last line of the text, which need not end in a line feed.
        viewSeek(textLimit());
        viewPrevByte();
        backToLineStart();
        moved = 1;
    }
    // From inside a line the first step back passes the rest of it too.
    for (; moved < n && backToLineFeed(); ++moved)
        backToLineStart();
    return moved;
}

void alignTop() {
    if (!isAscii()) {
        view.viewTop -= view.viewTop % hexLineBytes;
        viewSeek(view.viewTop);
        return;
    }
    viewSeek(view.viewTop);
    if (moveBackLines(1) > 0) skipPastLineEnd();
    view.viewTop = viewTell();
}

ViewMode detectMode() {
    view.viewMode = ViewMode::Hexadecimal;  // a Ctrl-Z does not end this reading
    viewSeek(0);
    ViewMode mode = ViewMode::Ascii;
    for (int i = 0; i < 100; ++i) {
        int c = readForward();
        if (c < 0) break;
        if (c < 32 && c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != ctrlZ) {
            mode = ViewMode::Hexadecimal;
            break;
        }
    }
    viewSeek(0);
    return mode;
}

}  // namespace viewer
