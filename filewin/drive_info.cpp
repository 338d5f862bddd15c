/*
 * Keeps a linked list of drive records, searched by letter and extended at its tail.
 * refreshDriveInfo finds or makes the record, attaches it to the current window, then fills in
 * label and space.
 */
#include "filewin/drive_info.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dos/drives.h"

namespace filewin {

namespace {

DriveInfo* driveList = nullptr;

}  // namespace

DriveInfo* driveInfoFor(char letter) {
    DriveInfo** link = &driveList;
    // link holds the address of the pointer to follow, so after a failed search it is the last
    // next field, or driveList itself when the list is empty.
    for (; *link != nullptr; link = &(*link)->next)
        if ((*link)->letter == letter) return *link;
    auto* info = new DriveInfo{};
    info->letter = letter;
    *link = info;
    return info;
}

void refreshFreeSpace(DriveInfo& info) {
    dos::DiskSpace space = dos::diskSpace(info.letter);
    info.totalBytes = space.totalBytes;
    info.freeBytes = space.freeBytes;
    info.bytesPerCluster = space.bytesPerCluster;
}

void refreshVolumeLabel(DriveInfo& info) {
    std::string label = dos::readVolumeLabel();
    // At most 11 characters are kept, leaving the twelfth byte for the terminator.
    std::size_t n = std::min<std::size_t>(label.size(), sizeof info.volumeLabel - 1);
    std::memcpy(info.volumeLabel, label.data(), n);
    info.volumeLabel[n] = 0;
}

void refreshDriveInfo(char letter) {
    DriveInfo* info = driveInfoFor(letter);
    current.drive = info;
    refreshVolumeLabel(*info);
    refreshFreeSpace(*info);
}

void resetDriveInfo() {
    while (driveList != nullptr) {
        DriveInfo* next = driveList->next;
        delete driveList;
        driveList = next;
    }
}

}  // namespace filewin
