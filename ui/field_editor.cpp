/*
 * Edits one line of text in place on the screen, with a history of earlier answers. editField sets
 * up the shared edit state, fills editBuffer and feeds keys to editKey until Enter or Esc. During
 * the edit the buffer stays padded with blanks to the full field length, so moving, deleting and
 * redrawing work on a fixed size; the blanks come off at the end. The caller must set the output
 * position to the field's first cell beforehand.
 */
#include "ui/field_editor.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "runtime/keys.h"
#include "ui/screen.h"

namespace ui {

char editBuffer[editBufferLength + 1] = {};

namespace {

// Oldest text first. While an edit runs, the last used slot holds its initial text; afterwards it
// holds the answer or is given up.
struct History {
    std::array<std::string, historySlots> texts;
    int count = 0;
};

// What one edit works on; the history and the buffer outlive it.
struct Edit {
    int length = 0;
    int cursor = 0;
    int fieldStart = 0;  // output position of the field's first cell
    bool insert = false;
    int historyIndex = 0;
    int walker = -1;
};

History history;
Edit edit;

// Without a source (before the file windows set theirs) the field keeps its text.
std::string noWindowPath(int&, int) {
    return std::string(editBuffer, strnlen(editBuffer, editBufferLength));
}
WindowPathSource installedSource = noWindowPath;

// Needs edit.length to be set already, as it decides both the padding and the place of the
// terminator.
void fillBuffer(std::string_view text) {
    copyIntoField(editBuffer, text, edit.length, ' ');
    editBuffer[edit.length] = '\0';
}

std::string_view bufferFrom(int index) {
    return std::string_view(editBuffer + index, static_cast<std::size_t>(edit.length - index));
}

void placeEditCursor() {
    // Output positions count two bytes for each screen cell.
    setOutputPosition(edit.fieldStart + 2 * edit.cursor);
    placeCursor();
}

// Rewrites the field from the cursor on; the cursor stays.
void rewriteRest() {
    placeEditCursor();
    putTextInPlace(bufferFrom(edit.cursor));
}

void showModeCursor() {
    if (edit.insert)
        insertCursor();
    else
        normalCursor();
}

// When all slots are in use, the rotation brings the oldest text to the end, where it is
// overwritten. Keeping the initial text there lets Down return to it after Up, though not to what
// was typed meanwhile.
void pushHistory(std::string_view initial) {
    if (history.count == historySlots) {
        std::rotate(history.texts.begin(), history.texts.begin() + 1, history.texts.end());
    } else {
        ++history.count;
    }
    history.texts[history.count - 1] = std::string(initial);
    edit.historyIndex = history.count - 1;
}

// An empty answer, which Esc also produces, and a repeat of the answer just before it are not
// kept. The slot is cleared first, so that it is empty when given up.
void recordAnswer(std::string_view answer) {
    int last = history.count - 1;
    history.texts[last].clear();
    if (answer.empty() || (last > 0 && history.texts[last - 1] == answer)) {
        --history.count;
        return;
    }
    history.texts[last] = std::string(answer);
}

void typeCharacter(std::uint8_t character) {
    if (edit.cursor == edit.length) {
        errorBeep();
        return;
    }
    if (edit.insert) {
        // Makes room by pushing the last character out. In a field of 8 with the cursor at 2, the
        // five characters at 2 to 6 move to 3 to 7, and the old one at 7 is lost.
        std::memmove(editBuffer + edit.cursor + 1, editBuffer + edit.cursor,
                     static_cast<std::size_t>(edit.length - edit.cursor - 1));
    }
    editBuffer[edit.cursor] = static_cast<char>(character);
    placeEditCursor();
    echoChar(character);
    ++edit.cursor;
    if (edit.insert) rewriteRest();
}

// Drops the character at `index`, a blank entering at the end.
void dropCharacter(int index) {
    // The index must be below the length, or the byte count would go negative; both callers check
    // the cursor for this.
    std::memmove(editBuffer + index, editBuffer + index + 1,
                 static_cast<std::size_t>(edit.length - index - 1));
    editBuffer[edit.length - 1] = ' ';
}

void backspace() {
    if (edit.cursor == 0) {
        errorBeep();
        return;
    }
    --edit.cursor;
    dropCharacter(edit.cursor);
    rewriteRest();
}

void deleteCharacter() {
    if (edit.cursor == edit.length) {
        errorBeep();
        return;
    }
    dropCharacter(edit.cursor);
    rewriteRest();
}

void moveCursorTo(int index) {
    edit.cursor = index;
    placeEditCursor();
}

void endOfText() {
    int end = edit.length;
    while (end > 0 && editBuffer[end - 1] == ' ')
        --end;
    moveCursorTo(end);
}

void stepHistory(int direction) {
    int index = edit.historyIndex + direction;
    if (index < 0 || index >= history.count) {
        errorBeep();
        return;
    }
    edit.historyIndex = index;
    replaceField(history.texts[index]);
}

void fetchWindowPath(int direction) {
    // The walker is passed by reference, so the source can keep its place from one press to the
    // next; each edit starts it at -1.
    replaceField(installedSource(edit.walker, direction));
}

// One key of the edit; true when it finishes the edit.
bool editKey(runtime::KeyCode key) {
    namespace k = runtime::key;
    // These codes are taken as text before the switch, so a named key must lie outside the range
    // to have its effect.
    if (key >= 32 && key <= 127) {
        typeCharacter(static_cast<std::uint8_t>(key));
        return false;
    }
    switch (key) {
        case k::Enter:
        case k::Esc:
            return true;
        case k::Backspace:
            backspace();
            break;
        case k::Del:
            deleteCharacter();
            break;
        case k::Left:
            if (edit.cursor == 0)
                errorBeep();
            else
                moveCursorTo(edit.cursor - 1);
            break;
        case k::Right:
            if (edit.cursor == edit.length)
                errorBeep();
            else
                moveCursorTo(edit.cursor + 1);
            break;
        case k::Home:
            moveCursorTo(0);
            break;
        case k::End:
            endOfText();
            break;
        case k::Ins:
            edit.insert = !edit.insert;
            showModeCursor();
            break;
        case k::Up:
            stepHistory(-1);
            break;
        case k::Down:
            stepHistory(+1);
            break;
        case k::PgUp:
            fetchWindowPath(-1);
            break;
        case k::PgDn:
            fetchWindowPath(+1);
            break;
        default:
            errorBeep();
            break;
    }
    return false;
}

}  // namespace

std::optional<std::string> editField(int length, std::optional<std::string_view> initial,
                                     int advance) {
    // The initial text may be the edit buffer itself (the input box).
    std::string start(initial.value_or(std::string_view()));
    edit = Edit{};
    edit.length = std::clamp(length, 0, editBufferLength);
    edit.fieldStart = outputPosition();
    fillBuffer(start);
    pushHistory(start);

    placeAndShowCursor();
    putTextInPlace(bufferFrom(0));
    // Echoing the first characters again moves the cursor past them, so typing can begin after a
    // given prefix; it stops at the field's end.
    for (int i = 0; i < advance && edit.cursor < edit.length; ++i) {
        echoChar(static_cast<std::uint8_t>(editBuffer[edit.cursor]));
        ++edit.cursor;
    }

    runtime::KeyCode key;
    do
        key = runtime::readKeyCode();
    while (!editKey(key));

    hideCursor();
    if (key == runtime::key::Esc) {
        editBuffer[0] = '\0';
    } else {
        int end = edit.length;
        while (end > 0 && editBuffer[end - 1] == ' ')
            --end;
        editBuffer[end] = '\0';
    }
    recordAnswer(editBuffer);
    // Keeps Esc apart from Enter on a blank field, which returns an empty string.
    if (key == runtime::key::Esc) return std::nullopt;
    return std::string(editBuffer);
}

// Uses the length and start of the latest edit, so it is meant for calls while one is running. The
// cursor goes back to the first cell.
void replaceField(std::string_view text) {
    fillBuffer(text);
    edit.cursor = 0;
    placeEditCursor();
    putTextInPlace(bufferFrom(0));
}

int historyCount() {
    return history.count;
}
const std::string& historyText(int slot) {
    return history.texts[slot];
}

void clearHistory() {
    for (auto& text : history.texts)
        text.clear();
    history.count = 0;
}

void setWindowPathSource(WindowPathSource source) {
    // A null source brings back the fallback, so fetchWindowPath can call the pointer without a
    // test.
    installedSource = source ? source : noWindowPath;
}

}  // namespace ui
