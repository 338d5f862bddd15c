// The operand range every command on several files shares: the current file
// or the tagged files of the current window, chosen by the menu item that
// started the command. One for the program, set at the start of each command.
#pragma once

#include <cstdint>

namespace fileops {

enum class OperandMode : std::uint8_t { CurrentFile = 0, TaggedFiles = 1 };

struct OperandRange {
    OperandMode mode = OperandMode::CurrentFile;
    std::int16_t first = 0;  // both the cursor in current-file mode
    std::int16_t last = 0;   // 0 and count - 1 in tagged mode
};
extern OperandRange operands;

// Sets the range from the hot letter of the item running ("C" current file,
// any other tagged files): 0 and nothing set when the window has no entries;
// in tagged mode without tags "There are NO tagged files." abandons the
// command; otherwise 1.
int beginOperands();

// Whether index i, walked upward from operands.first, still lies in the
// range. In tagged mode the caller skips entries without the tag bit.
bool inOperands(int i);

}  // namespace fileops
