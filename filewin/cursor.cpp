/*
 * Moves the highlight bar through the current window's list and runs the speed search, which jumps
 * to the first entry whose name starts with the typed text. A movement key is translated, turned
 * into a new index, and scrolls the window only if that index is no longer visible. Entries run
 * down one column before the next begins, so a step sideways is rowsPerColumn entries. A move or a
 * match also leaves a request for the hardware cursor.
 */
#include "filewin/cursor.h"

#include <cstring>

#include "filewin/display.h"
#include "filewin/file_window.h"
#include "ui/status_line.h"

namespace filewin {

TextCursorRequest textCursorRequest;
SpeedSearch speedSearch;

namespace {

using namespace runtime::key;

// Turns sideways keys into single steps where a whole column is not available. With 20 rows per
// column and topIndex 5, Left from entry 22 becomes Up: going to entry 2 would make scrollFor take
// topIndex to -15.
runtime::KeyCode translate(runtime::KeyCode key) {
    const FileWindow& w = current;
    if (w.columns == 1) {
        if (key == Left) return Up;
        if (key == Right) return Down;
    }
    if (key == Left && w.cursor - w.topIndex < w.rowsPerColumn && w.topIndex < w.rowsPerColumn)
        return Up;
    if (key == Right && w.cursor + w.rowsPerColumn >= w.count) return Down;
    return key;
}

int moved(runtime::KeyCode key) {
    const FileWindow& w = current;
    int cursor = w.cursor;
    int page = w.listRows * w.columns;
    switch (key) {
        case Left:
            if (cursor >= w.rowsPerColumn) cursor -= w.rowsPerColumn;
            break;
        case Right:
            if (cursor + w.rowsPerColumn < w.count) cursor += w.rowsPerColumn;
            break;
        case Up:
            --cursor;
            break;
        case Down:
            ++cursor;
            break;
        case PgUp:
            cursor -= page;
            break;
        case PgDn:
            cursor += page;
            break;
        case Home:
            cursor = 0;
            break;
        case End:
            cursor = w.count - 1;
            break;
        default:
            break;
    }
    // A page step past either end stops at the last or first entry. The lower bound comes last, so
    // a count of 0 gives 0 and not -1.
    if (cursor >= w.count) cursor = w.count - 1;
    if (cursor < 0) cursor = 0;
    return cursor;
}

void scrollFor(runtime::KeyCode key) {
    FileWindow& w = current;
    switch (key) {
        case Down:
            ++w.topIndex;
            break;
        case Up:
            --w.topIndex;
            break;
        case Left:
            w.topIndex = static_cast<std::int16_t>(w.topIndex - w.rowsPerColumn);
            break;
        case Right:
            w.topIndex = static_cast<std::int16_t>(w.topIndex + w.rowsPerColumn);
            break;
        // The page keys, Home and End may jump any distance, so the layout picks a new topIndex
        // around the cursor.
        default:
            layoutWindow();
            break;
    }
}

// Moves the bar to `index`: redraws two cells when it stays visible,
// otherwise lays the window out around it and redraws it.
void showFound(int index) {
    int old = current.cursor;
    current.cursor = static_cast<std::int16_t>(index);
    if (isVisible(index)) {
        if (old != index) {
            if (isVisible(old)) drawEntryAt(old, 0);
            drawEntryAt(index, 1);
        }
    } else {
        layoutWindow();
        drawWindow(1);
    }
}

// The flag goes off again afterwards and stays off while the search runs; drawExtraInfoHeading,
// for one, draws nothing then.
void showSearchText() {
    ui::statusOutput = true;
    ui::showStatus(0, {"=", std::string_view(speedSearch.text, speedSearch.length)});
    ui::statusOutput = false;
}

void stopSearch() {
    // Cleared before the redraw, because drawStatusLine shows the search prompt as long as this is
    // set.
    speedSearch.active = false;
    ui::statusOutput = true;
    drawStatusLine(true);
}

int findPrefix() {
    for (int i = 0; i < current.count; ++i)
        if (std::strncmp(entryAt(i).name, speedSearch.text, speedSearch.length) == 0) return i;
    return -1;
}

// Twelve characters and the NUL fill the 13-byte text. A character that leads to no match is taken
// back, so the bar and the text stay as they were.
int addCharacter(char c) {
    if (speedSearch.length >= 12) return -1;
    speedSearch.text[speedSearch.length++] = c;
    speedSearch.text[speedSearch.length] = 0;
    int found = findPrefix();
    if (found < 0) {
        speedSearch.text[--speedSearch.length] = 0;
        return -1;
    }
    showFound(found);
    requestTextCursor(current.cursor);
    showSearchText();
    return 0;
}

}  // namespace

bool isVisible(int index) {
    return index >= current.topIndex &&
           index < current.topIndex + current.listRows * current.columns;
}

void moveCursorTo(int index) {
    showFound(index);
}

void requestTextCursor(int index) {
    textCursorRequest.requested = true;
    textCursorRequest.row = entryRow(index);
    textCursorRequest.column = entryColumn(index) + 6;
}

void moveCursor(runtime::KeyCode key) {
    if (current.count <= 0) return;
    int old = current.cursor;
    key = translate(key);
    current.cursor = static_cast<std::int16_t>(moved(key));
    if (!isVisible(current.cursor)) {
        scrollFor(key);
        drawWindow(1);
    } else if (current.cursor != old) {
        if (isVisible(old)) drawEntryAt(old, 0);
        drawEntryAt(current.cursor, 1);
    }
    requestTextCursor(current.cursor);
}

int speedSearchKey(runtime::KeyCode key) {
    // Typed letters become upper case because findPrefix compares them exactly with the stored
    // names.
    if (key >= 'a' && key <= 'z') key = static_cast<runtime::KeyCode>(key - 32);
    if (key == '=') {
        speedSearch.length = 0;
        speedSearch.text[0] = 0;
        speedSearch.active = true;
        ui::statusOutput = true;
        drawStatusLine(true);
        showSearchText();
        return 0;
    }
    if (key == Esc) {
        stopSearch();
        return 0;
    }
    if (key == Backspace) {
        if (speedSearch.length == 0) return -1;
        speedSearch.text[--speedSearch.length] = 0;
        if (speedSearch.length == 0) {
            showSearchText();
            return 0;
        }
        // The shortened text is searched again by taking off its last character and adding it
        // back: from "ABC", C is dropped, then B is removed and re-added to look for "AB".
        char last = speedSearch.text[--speedSearch.length];
        speedSearch.text[speedSearch.length] = 0;
        return addCharacter(last);
    }
    if (key == Enter || key >= 128) {
        stopSearch();
        return key;
    }
    // "~" too: the aliases of long host names carry it, and two of them may
    // differ only after it.
    if ((key >= 33 && key <= 96) || key == '~') return addCharacter(static_cast<char>(key));
    return -1;
}

}  // namespace filewin
