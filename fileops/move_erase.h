// Renaming or moving the current file, moving the tagged files to another
// directory of the same drive, and erasing the current or the tagged files
// (asking before a read-only one goes); the windows follow without a reread.
#pragma once

#include "filewin/file_entry.h"

namespace fileops {

void renameOrMoveFiles();  // "Current File  Alt-R", "Tagged Files  Alt-M"
void eraseFiles();         // "Current File  Alt-E", "Tagged Files  Alt-Y"
// Erases one entry of the current window (a copy taken at the start of the
// command): asks first when it is read-only, removes a directory, reports a
// failure. Whether it is gone.
bool eraseEntry(const filewin::FileEntry& entry);
void installMoveEraseCommands();

}  // namespace fileops
