// The entry forms of the date and time commands: a box with its labels and
// text fields, each field shown at its place and edited once, in order.
#pragma once

#include <span>
#include <string_view>

#include "ui/box.h"

namespace fileops {

struct FormLabel {
    const char* text;
    int row;  // inside the box
    int column;
};

// A field edits a NUL-terminated buffer of `length` characters in place.
struct FormField {
    char* buffer;
    int length;
    int row;  // inside the box
    int column;
};

// Opens the box (first inner cell at row, column; the screen beneath saved)
// in WINDOW TEXT with the title and the labels.
void openForm(ui::ScreenBox& box, int row, int column, int height, int width,
              std::string_view title, std::span<const FormLabel> labels);
// Writes every field's buffer at its place in the field colour.
void showFormFields(const ui::ScreenBox& box, std::span<const FormField> fields);
// Edits each field once in order. A field left with Esc or given an empty
// text ends the editing: false, and the buffers edited so far keep their new
// texts. Each answer replaces its buffer, blank padded to the field.
bool editFormFields(const ui::ScreenBox& box, std::span<const FormField> fields);
// Gives the screen under the form back; NORMAL TEXT is selected.
void closeForm(ui::ScreenBox& box);

}  // namespace fileops
