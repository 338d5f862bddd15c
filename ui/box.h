// Boxes and the dialogs built on them: message box, yes/no prompt, one-line
// input box, interrupt poll.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/keys.h"

namespace ui {

// The cells saved under a box come from mustAlloc and go back to the heap.
struct FreeCells {
    void operator()(std::uint8_t* cells) const { std::free(cells); }
};

// A framed rectangle; row and column are those of the first inner cell, the
// frame lies one row above and one column to the left.
struct ScreenBox {
    int row = 0;
    int column = 0;
    int height = 0;
    int width = 0;
    std::uint8_t flags = 0;                            // bit 0: save the cells under the box
    std::unique_ptr<std::uint8_t[], FreeCells> saved;  // (height + 2) x (width + 2) cells
    std::string title;
};
constexpr std::uint8_t boxSavesScreen = 0x01;

// Where an edit field sits inside a box.
struct InputField {
    int row = 0;
    int column = 0;
    int length = 0;
    int advance = 0;
    std::string text;
};

void openBox(ScreenBox& box);
void closeBox(ScreenBox& box);
void putTextInBox(const ScreenBox& box, std::string_view text, int innerRow, int innerColumn);
void setPositionInBox(const ScreenBox& box, int innerRow, int innerColumn);
// Runs the field editor on the field; the editor's result.
std::optional<std::string> editFieldInBox(const ScreenBox& box, const InputField& field);

// Fits the message, the optional field, title and bottom text into the box,
// selects WINDOW TEXT, opens it (saving the screen) and writes the texts.
// The field's row and column inside the box are set. column 0 centres the box.
void layOutBox(ScreenBox& box, InputField* field, std::string_view title, std::string_view message,
               std::string_view bottom, int row, int column);

// Message box flags.
constexpr int withErrorText = 0x01;  // append strerror(errno)
constexpr int withoutAlert = 0x02;   // no alert tone

// Joins the texts into one line of at most 76 characters and waits for Esc.
// A line too long shortens the longest text that names a path in its middle
// ("C:\\WORK...\\NAME.TXT") before anything is cut, so the texts after it
// and the error text still show. A non-zero abandon code abandons the command
// after the box closes.
void messageBox(int flags, int abandonCode, std::initializer_list<std::string_view> texts);

runtime::KeyCode yesNoPrompt(std::string_view text);
runtime::KeyCode yesNoPromptAt(std::string_view text, int row, int column);

// The edited text with trailing blanks removed, or nothing after Esc.
std::optional<std::string> inputBox(std::string_view title, std::string_view prompt,
                                    std::string_view initial, int advance, int length);

// Between one file and the next of a long operation: 1 stop, 0 go on. The
// question goes through `ask` (a yes/no prompt unless the screen is a
// child's).
using AskQuestion = runtime::KeyCode (*)(std::string_view question);
int interruptPoll(AskQuestion ask = yesNoPrompt);

}  // namespace ui
