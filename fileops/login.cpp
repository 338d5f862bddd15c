#include "fileops/login.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "dos/drives.h"
#include "filewin/entry_store.h"
#include "filewin/paths.h"
#include "filewin/windows.h"
#include "ui/box.h"
#include "ui/menu_tables.h"

namespace fileops {

namespace {

filewin::DriveInfo* driveList = nullptr;

void reportCannotChange(std::string_view path) {
    std::string text(path);
    ui::messageBox(ui::withErrorText, 0, {"Can't change to ", text, " - "});
}

}  // namespace

filewin::DriveInfo* driveInfoFor(char letter) {
    filewin::DriveInfo** link = &driveList;
    for (; *link != nullptr; link = &(*link)->next)
        if ((*link)->letter == letter) return *link;
    auto* info = new filewin::DriveInfo{};
    info->letter = letter;
    *link = info;
    return info;
}

void refreshFreeSpace(filewin::DriveInfo& info) {
    dos::DiskSpace space = dos::diskSpace(info.letter);
    info.totalBytes = space.totalBytes;
    info.freeBytes = space.freeBytes;
    info.bytesPerCluster = space.bytesPerCluster;
}

void refreshDriveInfo(char letter) {
    filewin::DriveInfo* info = driveInfoFor(letter);
    filewin::current.drive = info;
    std::string label = dos::readVolumeLabel();
    std::size_t n = std::min<std::size_t>(label.size(), sizeof info->volumeLabel - 1);
    std::memcpy(info->volumeLabel, label.data(), n);
    info->volumeLabel[n] = 0;
    refreshFreeSpace(*info);
}

void resetDriveInfo() {
    while (driveList != nullptr) {
        filewin::DriveInfo* next = driveList->next;
        delete driveList;
        driveList = next;
    }
}

int logInto(std::string_view path) {
    if (filewin::changeToPath(path) != 0) {
        reportCannotChange(path);
        return -1;
    }
    filewin::showDirsOff();
    filewin::rereadCurrent();
    filewin::saveCurrentWindow();
    return 0;
}

void loginNewDirectory() {
    std::optional<std::string> answer = ui::inputBox("", "Login to which directory? ", "", 0, 76);
    if (!answer || answer->empty()) return;
    std::string target = *answer;
    filewin::FileWindow& w = filewin::current;
    if (w.showDirs != 0 && w.cursor < w.count) {
        std::string resolved;
        filewin::resolveTarget(filewin::directoryText(filewin::entryAt(w.cursor).directory), "",
                               target, true, &resolved);
        // Above the root or too long: no directory to change to. An empty
        // path would "succeed" without leaving the current directory.
        if (resolved.empty()) {
            errno = ENOENT;
            reportCannotChange(target);
            return;
        }
        target = resolved;
    }
    logInto(target);
}

void loginNewDrive() {
    shell::KeyCode key = ui::yesNoPrompt("Login to which drive? ");
    if (key >= 'a' && key <= 'z') key = static_cast<shell::KeyCode>(key - 32);
    if (key < 'A' || key > 'Z') return;
    logInto(std::string{static_cast<char>(key), ':'});
}

void installLoginCommands() {
    ui::setMenuAction(ui::mainBar, "Login New Directory     Alt-L", loginNewDirectory);
    ui::setMenuAction(ui::mainBar, "Login New Drive         Alt-G", loginNewDrive);
}

}  // namespace fileops
