/*
 * Paints the whole of row 24, and overwrites its two fixed fields in place. A full draw blanks the
 * row first, so field texts written earlier are lost and must be shown again. Only the field
 * writers obey statusOutput. Both paths put back the colour slot they found.
 */
#include "ui/status_line.h"

#include "dos/drives.h"
#include "ui/screen.h"

namespace ui {

bool statusOutput = false;
std::string_view helpStatusText;

namespace {

constexpr int leftStatusColumn = 3;
constexpr int rightStatusColumn = 52;
constexpr int statusWidth = 25;
constexpr int statusRow = 24;

}  // namespace

void drawStatusLine(bool framed, std::string_view speedSearchPrompt) {
    ColorSlot previous = selectColor(BackgroundText);
    setPosition(statusRow, 0);
    // Either branch fills all 80 columns: framed, 2 + 76 + 2.
    if (framed) {
        putText("\xC8\xB5");
        selectColor(HeadingText);
        putRepeated(' ', 76);
        selectColor(BackgroundText);
        putText("\xC6\xBC");
    } else {
        selectColor(HeadingText);
        putRepeated(' ', 80);
    }
    selectColor(HeadingText);
    if (!helpStatusText.empty()) {
        // Centred on column 40: a note of 20 characters starts at 30.
        putTextAt(statusRow, 40 - static_cast<int>(helpStatusText.size()) / 2, helpStatusText);
    } else if (!speedSearchPrompt.empty()) {
        putTextAt(statusRow, 28, speedSearchPrompt);
    } else {
        putTextAt(statusRow, 30, " Press F1 for Help ");
        // The same column as the right field, so a text shown there replaces the verify state.
        setPosition(statusRow, rightStatusColumn);
        putText("Verify: ");
        putText(dos::verifyFlag() ? "ON" : "OFF");
        putCharAt(statusRow, 28, 0xB3);
        putCharAt(statusRow, 50, 0xB3);
    }
    selectColor(previous);
}

void showStatus(int side, std::initializer_list<std::string_view> texts) {
    if (!statusOutput) return;
    ColorSlot previous = selectColor(HeadingText);
    setPosition(statusRow, side == 0 ? leftStatusColumn : rightStatusColumn);
    int written = 0;
    for (std::string_view text : texts) {
        putText(text);
        written += static_cast<int>(text.size());
    }
    // Blanks wipe the rest of an older, longer text; nothing cuts a text beyond 25.
    if (written < statusWidth) putRepeated(' ', statusWidth - written);
    selectColor(previous);
}

void showStatus(int side, std::string_view text) {
    // The braces select the list overload, so this does not call itself.
    showStatus(side, {text});
}

void clearStatus(int side) {
    // A text of length 0 leaves all 25 columns to the padding.
    showStatus(side, {std::string_view()});
}

}  // namespace ui
