/*
 * Runs the full-screen viewer: keys and menu items become actions that move one shared read
 * position and draw lines from it. An action wrapped in command first takes in a changed file
 * size, then runs. Between commands the read position rests at pageEnd, just past the page on
 * screen, so paging down is simply drawing on, and an action that seeks elsewhere has to end there
 * again. viewTop, pageEnd and viewLines describe the page on screen and have to change together
 * with it. openViewer saves the screen and opens the file; leaveViewerMode undoes both.
 */
#include "viewer/viewer.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "config/settings.h"
#include "dos/files.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/entry_store.h"
#include "filewin/file_window.h"
#include "runtime/views.h"
#include "ui/box.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/status_line.h"
#include "viewer/view_buffer.h"
#include "viewer/view_find.h"
#include "viewer/view_lines.h"

namespace viewer {

namespace {

namespace key = runtime::key;
using runtime::views;

constexpr int titleRow = 1;
constexpr int firstRow = 2;
constexpr int lastRow = 23;
// Both end rows count: 23 - 2 + 1 = 22 rows.
constexpr int pageRows = lastRow - firstRow + 1;
constexpr int hexLineBytes = 16;
constexpr int findStringLimit = 40;
constexpr int endScanBytes = 128;  // where the end looks for a Ctrl-Z

// The search string lasts for the whole run, across viewed files.
std::optional<std::string> findString;
// Which of "Set" and "Go" opened the bookmark list.
char bookmarkTitle = 0;

bool isAscii() {
    return view.viewMode == ViewMode::Ascii;
}

// ---- Drawing ----

// One row from the read position: the line, or blanks past the end of the
// text; true when the line has content.
bool drawLine(int row) {
    // Taken before readLine moves the read position; both the end test and the highlight compare
    // the start of the line.
    const std::int64_t lineStart = viewTell();
    ui::ColorSlot previous = ui::selectColor(ui::NormalText);
    ui::setPosition(row, 0);
    bool hasContent = false;
    // Reading the Ctrl-Z leaves the position just after it, at viewEofMark. The rows below start
    // there and have to stay blank, or the bytes behind the Ctrl-Z would show as text. Hex mode
    // reads on regardless of the mark.
    if (!isAscii() || view.viewEofMark == 0 || lineStart < view.viewEofMark) {
        if (lineStart == view.viewFoundLine) ui::selectColor(ui::HighlightedText);
        ViewLine line;
        readLine(line);
        // The row is passed with its full length of 80, so its end does not depend on a
        // terminator.
        ui::putText(std::string_view(line.text, sizeof line.text));
        hasContent = line.hasContent;
    } else {
        ui::putRepeated(' ', 80);
    }
    ui::selectColor(previous);
    return hasContent;
}

// The 22 rows from the read position, which then stands at the next line.
void drawRows() {
    view.viewLines = 0;
    view.viewTop = viewTell();
    for (int row = firstRow; row <= lastRow; ++row)
        if (drawLine(row)) ++view.viewLines;
    view.pageEnd = viewTell();
}

// The page from the read position, when there is more to show there.
void drawPage() {
    // With nothing left to show, the old page stays on screen and the read position goes back to
    // its end, as the next command expects.
    if (!moreToShow()) {
        viewSeek(view.pageEnd);
        return;
    }
    drawRows();
}

void redrawFromTop() {
    viewSeek(view.viewTop);
    drawPage();
}

void showViewerStatus() {
    // Columns count from 0 inside and from 1 on screen. The sum is an int, so column 65535 shows
    // as 65536 and does not wrap.
    std::string column = std::to_string(view.viewColumn + 1);
    ui::showStatus(1, {"COL: ", column, view.viewMask == 127 ? "  7bit" : "  8bit",
                       isAscii() ? "  Ascii" : "  Hex"});
}

// The read position at the end of the text (in Ascii mode a Ctrl-Z in the
// file's last 128 bytes ends it).
void seekEndOfText() {
    if (!isAscii()) {
        viewSeek(view.viewFileSize);
    } else if (view.viewEofMark != 0) {
        viewSeek(view.viewEofMark);
    } else {
        // A file of 1000 bytes is read from byte 872 on, one shorter than 128 bytes from its
        // start. The loop stops at the end of the file or at a Ctrl-Z, which readForward then
        // records in viewEofMark.
        viewSeek(std::max<std::int64_t>(0, view.viewFileSize - endScanBytes));
        while (readForward() >= 0) {
        }
    }
}

// A file that grew or shrank while it is viewed: nothing cached is used
// again, the positions stay inside the file and the page shows it as it is.
void followFileChanges() {
    std::int64_t size = dos::seek64(viewBuffer.handle, 0, SEEK_END);
    if (size < 0 || size == view.viewFileSize) return;
    view.viewFileSize = size;
    // The mark lies one past its Ctrl-Z and may equal the size: with the Ctrl-Z at byte 99 of 100,
    // the mark 100 still holds. The match and bookmark positions below name a byte or line start,
    // so for them the size itself is already outside.
    if (view.viewEofMark > size) view.viewEofMark = 0;
    if (view.viewFoundLine >= size) view.viewFoundLine = -1;
    if (view.viewLastMatch >= size) view.viewLastMatch = -1;
    for (std::int64_t& mark : view.viewMarks)
        if (mark >= size) mark = 0;
    view.pageEnd = std::min(view.pageEnd, size);
    viewReload();
    // A top still inside the text keeps its place, moved to a line start; otherwise the last page
    // of the shorter text is shown.
    if (view.viewTop < textLimit()) {
        alignTop();
    } else {
        seekEndOfText();
        moveBackLines(pageRows);
    }
    // Not drawPage, which would leave the outdated page on screen when there is no more text at
    // this position.
    drawRows();
}

// ---- Moving ----

void previousPage() {
    viewSeek(view.viewTop);
    // Near the start fewer than 22 lines may lie above; the page then begins at the first line.
    // Only when no line lies above does the page stay as it is.
    if (moveBackLines(pageRows) > 0)
        drawPage();
    else
        viewSeek(view.pageEnd);
}

void nextLine() {
    if (!moreToShow()) return;
    // The new top is the second line on screen. A text line has to be read through to find its
    // end, while a hex line has a fixed length.
    if (isAscii()) {
        viewSeek(view.viewTop);
        skipPastLineEnd();
        view.viewTop = viewTell();
    } else {
        view.viewTop += hexLineBytes;
    }
    // The line that enters at the bottom starts where the old page ended, so the read position
    // returns there before drawing.
    viewSeek(view.pageEnd);
    ui::ColorSlot previous = ui::selectColor(ui::NormalText);
    ui::scrollUp(firstRow, pageRows - 1);
    ui::selectColor(previous);
    drawLine(lastRow);
    view.pageEnd = viewTell();
}

void previousLine() {
    viewSeek(view.viewTop);
    if (moveBackLines(1) == 0) {
        viewSeek(view.pageEnd);
        return;
    }
    view.viewTop = viewTell();
    ui::ColorSlot previous = ui::selectColor(ui::NormalText);
    ui::scrollDown(firstRow + 1, pageRows - 1);
    ui::selectColor(previous);
    drawLine(firstRow);
    viewSeek(view.pageEnd);
    // On a full page of 22 lines the last one is pushed off, and pageEnd moves back to its start
    // so that paging down shows it again. A page of 10 lines had blank rows below: it now holds 11
    // and its end stays.
    if (view.viewLines > pageRows - 1) {
        moveBackLines(1);  // the bottom line left the screen
        view.pageEnd = viewTell();
    } else {
        ++view.viewLines;
    }
}

void topOfFile() {
    viewSeek(0);
    drawPage();
}

void endOfFile() {
    seekEndOfText();
    moveBackLines(pageRows);
    drawPage();
}

void scrollRight() {
    // One more step would wrap the 16-bit column to 0.
    if (view.viewColumn == UINT16_MAX) return;
    ++view.viewColumn;
    redrawFromTop();
    showViewerStatus();
}

void scrollLeft() {
    // A step below 0 would wrap to 65535.
    if (view.viewColumn == 0) return;
    --view.viewColumn;
    redrawFromTop();
    showViewerStatus();
}

// ---- Options and bookmarks ----

void setMask(std::uint8_t mask) {
    if (view.viewMask == mask) return;
    view.viewMask = mask;
    redrawFromTop();
    showViewerStatus();
}

void setMode(ViewMode mode) {
    if (view.viewMode == mode) return;
    // The mode changes before alignTop, since line starts differ between the modes and the old top
    // may lie inside a line of the new one.
    view.viewMode = mode;
    // An end of text found before says nothing of where the new mode reads.
    if (isAscii()) view.viewEofMark = 0;
    alignTop();
    drawPage();
    showViewerStatus();
}

// A bookmark may have been set in the other mode, so its position is aligned for the current one.
// A bookmark not yet set is 0 and leads to the start of the file.
void goTo(std::int64_t top) {
    view.viewTop = top;
    alignTop();
    drawPage();
}

// ---- Find ----

void find(bool forward) {
    if (!findString) ui::messageBox(0, 1, {"No find string has been selected"});
    ui::showStatus(0, "Searching...");
    std::int64_t start;
    // A match still on the page is stepped over by one byte: after one at 500, forward starts at
    // 501 and backward at 499. Once the user has moved away, the search starts from the page
    // shown, at its top going forward and at its end going backward.
    if (view.viewLastMatch >= view.viewTop && view.viewLastMatch < view.pageEnd)
        start = forward ? std::min(view.viewLastMatch + 1, view.viewFileSize)
                        : std::max<std::int64_t>(view.viewLastMatch - 1, 0);
    else
        start = forward ? view.viewTop : view.pageEnd;
    view.viewLastMatch = start;
    viewSeek(start);
    const bool caseMatch = config::settings.caseMatch != 0;
    std::int64_t match =
        forward ? searchForward(*findString, caseMatch) : searchBackward(*findString, caseMatch);
    ui::clearStatus(0);
    // Any negative result drops the highlight and the last match, but only notFound brings up the
    // message. The redraw also returns the read position to the end of the page.
    if (match < 0) {
        view.viewFoundLine = -1;
        view.viewLastMatch = -1;
        if (match == notFound) ui::messageBox(ui::withoutAlert, 0, {"Not found: ", *findString});
        redrawFromTop();
        return;
    }
    // viewLastMatch keeps the exact byte for the next search, while alignTop takes viewTop back to
    // the start of the line, which drawLine compares with viewFoundLine.
    view.viewLastMatch = view.viewTop = match;
    alignTop();
    view.viewFoundLine = view.viewTop;
    // Eleven lines of context go above the match, which puts it on screen row 13, or higher when
    // fewer lines precede it.
    moveBackLines(pageRows / 2);
    drawPage();
}

void askFindString() {
    std::string initial = findString.value_or("");
    std::optional<std::string> answer =
        ui::inputBox("Select Find String", "Enter string to find: ", initial,
                     static_cast<int>(initial.size()), findStringLimit);
    // A cancelled or empty answer keeps the former string.
    if (answer && !answer->empty()) findString = answer->substr(0, findStringLimit);
}

// ---- Opening and closing ----

void leaveViewerMode() {
    dos::close(viewBuffer.handle);
    viewClose();
    filewin::mapEntryArea(filewin::current);
    views.viewerActive = false;
    views.anotherView = false;
    ui::restoreScreen();
}

// A command of the viewer: the file as it is now first.
template <void (*action)()>
void command() {
    // Menu items and keys share these functions, so the check turns them into no-ops while no file
    // is being viewed.
    if (!views.viewerActive) return;
    followFileChanges();
    action();
}

void bookmarkCommand() {
    if (!views.viewerActive) return;
    // The digits '1' to '5' give slots 0 to 4; other letters fall outside the range and are
    // ignored.
    int slot = ui::currentHotLetter() - '1';
    if (slot < 0 || slot >= bookmarkCount) return;
    if (bookmarkTitle == 'S') {
        view.viewMarks[slot] = view.viewTop;
        return;
    }
    followFileChanges();
    goTo(view.viewMarks[slot]);
}

void optionCommand() {
    if (!views.viewerActive) return;
    followFileChanges();
    // The four option items share this handler and are told apart by their hot letter.
    switch (ui::currentHotLetter()) {
        case 'A':
            setMode(ViewMode::Ascii);
            break;
        case 'H':
            setMode(ViewMode::Hexadecimal);
            break;
        case '7':
            setMask(127);
            break;
        case '8':
            setMask(255);
            break;
    }
}

// command takes a function without parameters, so each search direction needs one of its own.
void findForwardAction() {
    find(true);
}
void findBackwardAction() {
    find(false);
}

}  // namespace

void openViewer() {
    const filewin::FileWindow& window = filewin::current;
    if (window.count <= 0) {
        ui::errorBeep();
        return;
    }
    const filewin::FileEntry& entry = filewin::entryAt(window.cursor);
    // The size in the directory entry settles this without opening the file; the size of the
    // opened file is checked again below.
    if (entry.size == 0) ui::messageBox(0, 1, {"This file is empty!"});
    char name[13];
    filewin::copyNameOut(name, entry);
    std::string path = filewin::entryPath(entry);
    int handle = dos::open(path.c_str(), O_RDONLY);
    if (handle < 0) ui::messageBox(ui::withErrorText, 1, {"Can't open ", name, ": "});
    // The size of the file itself: beyond 2 GiB, and as it is now.
    std::int64_t size = dos::seek64(handle, 0, SEEK_END);
    if (size < 0) size = entry.size;
    if (size == 0) {
        // Closed before the message, because the message box abandons the command and the handle
        // would stay open.
        dos::close(handle);
        ui::messageBox(0, 1, {"This file is empty!"});
    }
    try {
        ui::saveScreen();
    } catch (...) {
        // The screen is not saved yet, so only the handle is given back here; leaveViewerMode
        // would restore a screen that was never stored.
        dos::close(handle);
        throw;
    }
    view = ViewState{};
    view.viewFileSize = size;
    view.viewMask = config::settings.view7Bit ? 127 : 255;
    // Both flags are set before viewOpen, so that leaveViewerMode can undo the whole opening if it
    // throws.
    views.viewerActive = true;
    views.anotherView = true;
    try {
        viewOpen(handle);
    } catch (...) {
        leaveViewerMode();
        throw;
    }
    filewin::drawTitleLine(titleRow, path, 2);
    // detectMode leaves the read position at 0, which is where drawPage starts.
    view.viewMode = detectMode();
    drawPage();
    ui::drawStatusLine(false);
    showViewerStatus();
    ui::drawBar(ui::viewerBar);
}

void closeViewer() {
    // Leaving twice would close the handle and restore the screen a second time.
    if (!views.viewerActive) return;
    leaveViewerMode();
    ui::drawBar(ui::mainBar);
}

void viewerMovement(runtime::KeyCode k) {
    switch (k) {
        case key::Down:
            command<nextLine>();
            break;
        case key::Up:
            command<previousLine>();
            break;
        case key::PgDn:
            nextPage();
            break;
        case key::PgUp:
            command<previousPage>();
            break;
        case key::Home:
            command<topOfFile>();
            break;
        case key::End:
            command<endOfFile>();
            break;
        case key::Right:
            command<scrollRight>();
            break;
        case key::Left:
            command<scrollLeft>();
            break;
        default:
            break;
    }
}

void nextPage() {
    // No seek is needed, as the read position already stands at the first line below the page.
    command<drawPage>();
}

void findForward() {
    command<findForwardAction>();
}

void findBackward() {
    command<findBackwardAction>();
}

void installViewerCommands() {
    using ui::viewerBar;
    ui::setMenuAction(ui::filesMenu, "View File            Alt-V", openViewer);
    // clang-format off
    const struct {
        const char* text;
        ui::MenuAction action;
    } titles[] = {
        {"Down", nextPage},
        {"Up",   command<previousPage>},
        {"Next", command<nextLine>},
        {"Prev", command<previousLine>},
        {"Rght", command<scrollRight>},
        {"Left", command<scrollLeft>},
        {"TOF",  command<topOfFile>},
        {"EOF",  command<endOfFile>},
        {"Set",  [] { bookmarkTitle = 'S'; }},
        {"Go",   [] { bookmarkTitle = 'G'; }},
        {"Quit", closeViewer},
        {"Next Occurrence   F5", findForward},
        {"Prior Occurrence  F6", findBackward},
        {"String to Find",       askFindString},
        {"Ascii",                optionCommand},
        {"Hexadecimal",          optionCommand},
        {"7 bit",                optionCommand},
        {"8 bit",                optionCommand},
    };
    // clang-format on
    for (const auto& title : titles)
        ui::setMenuAction(viewerBar, title.text, title.action);
    // One handler serves the five digits: "Set" and "Go" only record which list was opened, and
    // bookmarkCommand then stores or jumps accordingly.
    for (const char* digit : {"1", "2", "3", "4", "5"})
        ui::setMenuAction(viewerBar, digit, bookmarkCommand);
}

}  // namespace viewer
