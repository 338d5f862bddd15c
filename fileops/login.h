// The per-drive records the header shows, and logging the current window
// into another directory or drive.
#pragma once

#include <string_view>

#include "filewin/file_window.h"

namespace fileops {

// The record of a drive letter, appended on first use and kept for the run.
filewin::DriveInfo* driveInfoFor(char letter);
// Makes the letter's record the current window's drive and reads the DOS
// current drive's volume label and the letter's disk space into it.
void refreshDriveInfo(char letter);
void refreshFreeSpace(filewin::DriveInfo& info);
// Forgets every record (tests start each machine afresh).
void resetDriveInfo();

// Makes path current and the current window's directory; 0, or -1 after the
// message "Can't change to <path> - <error>" with the window unchanged.
int logInto(std::string_view path);
void loginNewDirectory();  // "Login New Directory     Alt-L"
void loginNewDrive();      // "Login New Drive         Alt-G"
void installLoginCommands();

}  // namespace fileops
