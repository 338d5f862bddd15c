// Logging the current window into another directory or drive.
#pragma once

#include <string_view>

#include "filewin/file_window.h"

namespace fileops {

// Makes path current and the current window's directory; 0, or -1 after the
// message "Can't change to <path> - <error>" with the window unchanged.
int logInto(std::string_view path);
void loginNewDirectory();  // "Login New Directory     Alt-L"
void loginNewDrive();      // "Login New Drive         Alt-G"
void installLoginCommands();

}  // namespace fileops
