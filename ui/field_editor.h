// The one-line field editor every dialog types into: a shared edit buffer, a
// shared history of the last answers (Up, Down), the logged paths of the file
// windows (PgUp, PgDn). A form is a ScreenBox with several InputFields that
// its command edits one after another with editFieldInBox (ui/box.h), reading
// each answer from editBuffer before the next field.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui {

constexpr int editBufferLength = 77;
// While a field is edited: the field's length in characters, blank padded,
// then a NUL. After Enter: the answer without trailing blanks.
extern char editBuffer[editBufferLength + 1];

// Edits in place from the output position, in the current colour, a field
// of `length` (at most 77) characters holding `initial` (none: empty); the
// edit cursor starts after `advance` characters. The answer without its
// trailing blanks after Enter, nothing after Esc.
std::optional<std::string> editField(int length, std::optional<std::string_view> initial,
                                     int advance);
// Puts the text into the field being edited, the edit cursor at its start.
void replaceField(std::string_view text);

// The answers kept for Up and Down, oldest first, shared by every field.
constexpr int historySlots = 11;
int historyCount();
const std::string& historyText(int slot);
void clearHistory();

// Where PgUp (-1) and PgDn (+1) fetch a window path from: the file windows
// set the window ring; without a source the field keeps its text. `walker` is
// -1 at the first use in an edit; the source keeps its place in it.
using WindowPathSource = std::string (*)(int& walker, int direction);
void setWindowPathSource(WindowPathSource source);

}  // namespace ui
