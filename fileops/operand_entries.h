// The entries a command on several files works through: those of the
// operand range as they were when the command began, so that files the
// command itself adds to or removes from the current window (when it lists
// the target directory too) neither become operands nor shift the walk.
#pragma once

#include <vector>

#include "filewin/file_entry.h"

namespace fileops {

// Copies of the entries of the operand range in list order; in tagged mode
// only the tagged ones.
std::vector<filewin::FileEntry> operandEntries();
// Copies of every entry of the current window that is not a directory.
std::vector<filewin::FileEntry> fileEntries();

// The current window's entry with the same name and directory as the copy,
// or nullptr when the window no longer lists it.
filewin::FileEntry* listedEntry(const filewin::FileEntry& copy);

// Whether two directory paths are the same (compared ignoring case).
bool sameDirectory(const char* a, const char* b);

}  // namespace fileops
