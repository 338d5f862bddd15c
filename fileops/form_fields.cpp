/*
 * Draws a small entry form and edits its fields in place. The calls go in order: open the box with
 * its labels, show the fields, edit them, close the box. The caller's box object and field buffers
 * carry the state between these steps, and the caller parses the texts afterwards.
 */
#include "fileops/form_fields.h"

#include <optional>
#include <string>

#include "ui/screen.h"

namespace fileops {

void openForm(ui::ScreenBox& box, int row, int column, int height, int width,
              std::string_view title, std::span<const FormLabel> labels) {
    box.row = row;
    box.column = column;
    box.height = height;
    box.width = width;
    box.flags = ui::boxSavesScreen;
    box.title = std::string(title);
    ui::selectColor(ui::WindowText);
    ui::openBox(box);
    for (const FormLabel& label : labels)
        ui::putTextInBox(box, label.text, label.row, label.column);
}

void showFormFields(const ui::ScreenBox& box, std::span<const FormField> fields) {
    ui::ColorSlot previous = ui::selectColor(ui::HighlightedWindowText);
    for (const FormField& field : fields) {
        ui::setPositionInBox(box, field.row, field.column);
        ui::putField(field.buffer, field.length, ' ');
    }
    ui::selectColor(previous);
}

bool editFormFields(const ui::ScreenBox& box, std::span<const FormField> fields) {
    ui::ColorSlot previous = ui::selectColor(ui::HighlightedWindowText);
    bool complete = true;
    for (const FormField& field : fields) {
        ui::InputField input;
        input.row = field.row;
        input.column = field.column;
        input.length = field.length;
        input.text = field.buffer;
        std::optional<std::string> answer = ui::editFieldInBox(box, input);
        // Leaving by break instead of returning lets the previous colour be selected again below.
        if (!answer || answer->empty()) {
            complete = false;
            break;
        }
        ui::copyIntoField(field.buffer, *answer, field.length, ' ');
        // The terminator goes at index length, so a buffer needs length + 1 characters: 9 for an
        // 8-character date.
        field.buffer[field.length] = '\0';
    }
    ui::selectColor(previous);
    return complete;
}

void closeForm(ui::ScreenBox& box) {
    ui::closeBox(box);
    ui::selectColor(ui::NormalText);
}

}  // namespace fileops
