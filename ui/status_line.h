// The status line on row 24: its frame, the help note or the verify state,
// and the left and right status fields that commands write their progress to.
#pragma once

#include <initializer_list>
#include <string_view>

namespace ui {

// Status-field texts (and the file window's extra-info heading) are drawn
// only while on.
extern bool statusOutput;
// The help screens' line for the status line while help is shown; empty
// otherwise.
extern std::string_view helpStatusText;

// The whole line; a speed search's prompt, when given, stands where the
// help note and the verify state go.
void drawStatusLine(bool framed, std::string_view speedSearchPrompt = {});
// Left (side 0, column 3) or right (side 1, column 52) status field of 25.
void showStatus(int side, std::initializer_list<std::string_view> texts);
void showStatus(int side, std::string_view text);
void clearStatus(int side);

}  // namespace ui
