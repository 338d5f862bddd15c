// The per-drive records the header shows: volume label, cluster size, total
// and free bytes, one per drive letter used, kept for the run.
#pragma once

#include "filewin/file_window.h"

namespace filewin {

// The record of a drive letter, appended on first use and kept for the run.
DriveInfo* driveInfoFor(char letter);
// Makes the letter's record the current window's drive and reads the DOS
// current drive's volume label and the letter's disk space into it.
void refreshDriveInfo(char letter);
void refreshFreeSpace(DriveInfo& info);
// Reads the volume label of the DOS current drive into the record.
void refreshVolumeLabel(DriveInfo& info);
// Forgets every record (tests start each machine afresh).
void resetDriveInfo();

}  // namespace filewin
