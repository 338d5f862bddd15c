/*
 * Turns the menu item's hot letter into a range of window indexes and bounds the walk over it.
 */
#include "fileops/operands.h"

#include "filewin/file_window.h"
#include "ui/box.h"
#include "ui/menu.h"

namespace fileops {

OperandRange operands;

int beginOperands() {
    const filewin::FileWindow& window = filewin::current;
    if (window.count < 1) return 0;
    if (ui::currentHotLetter() == 'C') {
        operands = {OperandMode::CurrentFile, window.cursor, window.cursor};
        return 1;
    }
    if (window.taggedCount == 0) ui::messageBox(0, 1, {"There are NO tagged files."});
    operands = {OperandMode::TaggedFiles, 0, static_cast<std::int16_t>(window.count - 1)};
    return 1;
}

bool inOperands(int i) {
    // The live count is tested instead of operands.last, so a list that shrinks during the walk is
    // not overrun.
    if (operands.mode == OperandMode::TaggedFiles) return i < filewin::current.count;
    return i <= operands.last;
}

}  // namespace fileops
