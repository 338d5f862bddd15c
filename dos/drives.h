// Drives of the virtual PC: letters mapped to host directories by ZLDRIVES,
// a current directory per drive, disk space, the volume label, the verify flag.
#pragma once

#include <cstdint>
#include <string>

namespace dos {

// Reads ZLDRIVES (default: C: is "/", H: is $HOME) and makes the drive and
// directory the process was started in current; called once by startMachine
// users before any path is used.
void startDrives();

char currentDrive();            // INT 21h 19h: upper-case letter
void selectDrive(char letter);  // INT 21h 0Eh: an unknown letter changes nothing
bool driveExists(char letter);

// INT 21h 47h: the current directory of a drive (0 the current drive, 1 = A)
// without drive and leading backslash ("DOS\UTIL"); empty on failure or at root.
std::string currentDirectoryOf(int driveNumber);

// Bytes in full: today's disks hold more than a 32-bit count.
struct DiskSpace {
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;
    std::uint16_t bytesPerCluster = 0;
};
DiskSpace diskSpace(char letter);  // all 0 for an invalid drive

// Volume label of the current drive: 11 characters at most; empty when none.
std::string readVolumeLabel();
int writeVolumeLabel(const std::string& label);  // 0, or -1

bool verifyFlag();            // INT 21h 54h
void setVerifyFlag(bool on);  // INT 21h 2Eh

}  // namespace dos
