/*
 * Lays out framed boxes over the screen and runs short dialogs in them. Each dialog has layOutBox
 * measure its texts, save the cells beneath and draw, then reads keys and calls closeBox to put
 * the cells back. The saved cells belong to the ScreenBox, so a box must be closed with the
 * position and size it was opened with. The interrupt poll opens no box itself but asks through a
 * function it is given.
 */
#include "ui/box.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "dos/bios.h"
#include "dos/hooks.h"
#include "runtime/control.h"
#include "runtime/heap.h"
#include "ui/field_editor.h"
#include "ui/screen.h"

namespace ui {

namespace {

// With a blank and a frame column on either side, 76 characters fill an 80-column screen exactly.
constexpr std::size_t messageLimit = 76;
constexpr int dialogRow = 11;

// The outer rectangle: the frame around the inner cells.
int outerRow(const ScreenBox& box) {
    return box.row - 1;
}
int outerColumn(const ScreenBox& box) {
    return box.column - 1;
}
int outerHeight(const ScreenBox& box) {
    return box.height + 2;
}
int outerWidth(const ScreenBox& box) {
    return box.width + 2;
}

int textLength(std::string_view text) {
    return static_cast<int>(text.size());
}

bool namesAPath(std::string_view text) {
    return text.find_first_of("\\/:") != std::string_view::npos;
}

// The path in `length` characters: its start (the drive) and more of its end
// (the name) around "...".
std::string shortenedInMiddle(std::string_view path, std::size_t length) {
    constexpr std::string_view ellipsis = "...";
    // For a length of 66, 63 characters are kept: 21 from the start and 42 from the end.
    std::size_t kept = length - ellipsis.size();
    std::size_t head = kept / 3;
    return std::string(path.substr(0, head)) + std::string(ellipsis) +
           std::string(path.substr(path.size() - (kept - head)));
}

// The texts of a message joined into one line of at most 76 characters. When
// they would be cut, the longest that names a path gives up its middle first,
// so that what follows it (the reason) shows; only what still does not fit
// is cut.
std::string joinMessage(std::vector<std::string> texts, std::size_t given) {
    std::size_t total = 0;
    for (const std::string& text : texts)
        total += text.size();
    std::string* path = nullptr;
    for (std::size_t i = 0; i < given; ++i)
        if (namesAPath(texts[i]) && (!path || texts[i].size() > path->size())) path = &texts[i];
    constexpr std::size_t shortest = 5;  // a character, "...", a character
    // Testing the total first keeps the unsigned subtraction from wrapping. A total of 100 with a
    // path of 90 is 24 over, so the path shrinks to 66 and the line to 76.
    if (total > messageLimit && path && path->size() >= total - messageLimit + shortest)
        *path = shortenedInMiddle(*path, path->size() - (total - messageLimit));
    std::string line;
    for (const std::string& text : texts)
        appendBounded(line, text, messageLimit);
    return line;
}

}  // namespace

void openBox(ScreenBox& box) {
    // No heap for the cells ends the program ("Zelvaran ran out of memory!").
    if (box.flags & boxSavesScreen) {
        // Two bytes per cell, frame included: 3 by 40 inner cells need 5 * 42 * 2 = 420 bytes.
        std::size_t bytes = static_cast<std::size_t>(outerHeight(box) * outerWidth(box) * 2);
        box.saved.reset(static_cast<std::uint8_t*>(runtime::mustAlloc(bytes)));
    }
    openRegion(outerRow(box), outerColumn(box), outerHeight(box), outerWidth(box), box.saved.get());
    if (!box.title.empty()) {
        setPosition(outerRow(box), box.column + 1);
        putChar(' ');
        putText(box.title);
        putChar(' ');
    }
}

void closeBox(ScreenBox& box) {
    // A box opened without boxSavesScreen has no saved cells, so closing it leaves it on the
    // screen. A second close does nothing either.
    if (!box.saved) return;
    restoreRegion(outerRow(box), outerColumn(box), outerHeight(box), outerWidth(box),
                  box.saved.get());
    box.saved.reset();
}

void putTextInBox(const ScreenBox& box, std::string_view text, int innerRow, int innerColumn) {
    setPositionInBox(box, innerRow, innerColumn);
    putText(text);
}

void setPositionInBox(const ScreenBox& box, int innerRow, int innerColumn) {
    setPosition(box.row + innerRow, box.column + innerColumn);
}

std::optional<std::string> editFieldInBox(const ScreenBox& box, const InputField& field) {
    setPositionInBox(box, field.row, field.column);
    return editField(field.length, field.text, field.advance);
}

void layOutBox(ScreenBox& box, InputField* field, std::string_view title, std::string_view message,
               std::string_view bottom, int row, int column) {
    int w = field ? field->length : 0;
    box.row = row;
    box.title = std::string(title);
    box.flags = boxSavesScreen;
    box.height = 3;

    int c = textLength(message);
    int textWidth;
    // Message and field share inner row 1 if they fit together: a prompt of 20 characters puts the
    // field at column 21. Otherwise the box grows by two rows and the field moves to row 3.
    if (c + w <= static_cast<int>(messageLimit)) {
        if (field) {
            field->row = 1;
            field->column = c + 1;
        }
        textWidth = c + w;
    } else {
        box.height += 2;
        if (field) {
            field->row = 3;
            field->column = 1;
        }
        textWidth = std::max(c, w);
    }
    int h = textLength(bottom);
    if (h > 0) {
        box.height += 2;
        textWidth = std::max(textWidth, h);
    }
    box.width = textWidth + 2;
    // This is the first inner column, not the frame's: a width of 22 gives 29, with the frame at
    // 28.
    box.column = column != 0 ? column : (80 - box.width) / 2;

    selectColor(WindowText);
    openBox(box);
    putTextInBox(box, message, 1, 1);
    if (h > 0) putTextInBox(box, bottom, box.height - 1, (box.width - h) / 2);
}

void messageBox(int flags, int abandonCode, std::initializer_list<std::string_view> texts) {
    // Taken before anything else, because the allocations and screen calls below may change errno.
    int error = errno;
    std::vector<std::string> parts(texts.begin(), texts.end());
    if ((flags & withErrorText) && error != 0) parts.emplace_back(std::strerror(error));
    std::string line = joinMessage(std::move(parts), texts.size());

    ColorSlot previous = currentColorSlot();
    ScreenBox box;
    layOutBox(box, nullptr, {}, line, "Press ESC to continue", dialogRow, 0);
    if (!(flags & withoutAlert)) alertTone();
    while (runtime::readKeyCode() != runtime::key::Esc) {
    }
    closeBox(box);
    selectColor(previous);
    // Comes last, so that the screen and colour are already restored when the command is
    // abandoned.
    if (abandonCode != 0) runtime::abandonCommand(abandonCode);
}

runtime::KeyCode yesNoPrompt(std::string_view text) {
    return yesNoPromptAt(text, dialogRow, 0);
}

// Returns whatever key was pressed, so the caller decides what counts as yes. The colour is left
// at NormalText, not at what was selected before.
runtime::KeyCode yesNoPromptAt(std::string_view text, int row, int column) {
    ScreenBox box;
    InputField field;
    field.length = 1;
    layOutBox(box, &field, {}, text, {}, row, column);
    selectColor(HighlightedWindowText);
    setPositionInBox(box, field.row, field.column);
    putTextInPlace(" ");
    placeAndShowCursor();
    runtime::KeyCode key = runtime::readKeyCode();
    hideCursor();
    selectColor(NormalText);
    closeBox(box);
    return key;
}

std::optional<std::string> inputBox(std::string_view title, std::string_view prompt,
                                    std::string_view initial, int advance, int length) {
    ScreenBox box;
    InputField field;
    field.length = length;
    field.advance = advance;
    layOutBox(box, &field, title, prompt, "Press ESC to quit", dialogRow, 0);
    selectColor(HighlightedWindowText);
    // Cut to the buffer's length, which leaves room for the terminator written below.
    std::string_view start = initial.substr(0, editBufferLength);
    std::memcpy(editBuffer, start.data(), start.size());
    editBuffer[start.size()] = '\0';
    field.text = editBuffer;
    std::optional<std::string> answer = editFieldInBox(box, field);
    selectColor(NormalText);
    closeBox(box);
    return answer;
}

// A waiting key with one of the three codes is taken off the keyboard and counted as a break, and
// a break already counted leads to the same question. The counter is cleared before asking, so one
// break asks once, and the flush keeps keys typed ahead from answering. Only N or n goes on; Enter
// or Esc stops.
int interruptPoll(AskQuestion ask) {
    std::uint8_t waiting = dos::keyWaiting();
    if (waiting == 3 || waiting == 21 || waiting == 27) {
        runtime::readKeyCode();
        dos::breakCounter = 1;
    }
    if (dos::breakCounter == 0) return 0;
    dos::breakCounter = 0;
    runtime::flushKeyboard();
    runtime::KeyCode answer = ask("Interrupt? (Y/n): ");
    return (answer == 'N' || answer == 'n') ? 0 : 1;
}

}  // namespace ui
