// The window set: up to six file windows stacked in rows 7 to 23, a ring of
// records swapped in and out of the current window record, refreshes, the
// updates file operations report, rereads and the show-dirs modes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "filewin/file_window.h"

namespace filewin {

constexpr int maxWindows = 6;

struct WindowSet {
    int windowCount = 1;
    FileWindow* head = nullptr;         // node of the top window; none with one window
    FileWindow* currentNode = nullptr;  // node of the current window (stale while current)
    int extraInfoCount = 0;             // open windows with extraInfo 1
    int showDirsCount = 0;              // open windows with showDirs set
    std::int16_t refreshRequest = 0;    // 1 changed windows, negative every window
};
extern WindowSet windows;

// Start-up state: one window, no ring (tests run several machines).
void resetWindows();

void openWindow();    // "Open     F7"
void closeWindow();   // "Close    F8"
void expandWindow();  // "Expand"
void switchWindow(FileWindow* target);
void nextWindow();  // "Next     F9"
void prevWindow();  // "Prev     F10"

// Runs the operation once per open window, each made current and mapped;
// the current window is current and mapped again afterwards.
void forEachWindow(const std::function<void()>& operation);
void refreshWindows(int onlyChanged);
void rereadCurrent();
void rereadAll();  // "Reread Current Dir      Alt-N"
void saveCurrentWindow();
void layoutWindows();
void toggleShowDirs(std::uint8_t bit);
void showAllDirsCommand();  // "Show All Dirs"
void showSubDirsCommand();  // "Show Sub Dirs"
// Switches the current window's show-dirs mode off (before a login reread).
void showDirsOff();
void releaseDirList(DirNameList* list);
// Whether the window being visited (the current record) shows the directory.
bool showsDirectory(const char* directory);

// Reports of file operations: a file created or gone as directory\name.
void noteFileAdded(const char* directory, const char* name, const FileEntry& entry);
void noteFileRemoved(const char* directory, const char* name);
void removeFromTotals(FileEntry& entry);

// The extra-info heading row: a window entering (or leaving) extraInfo 1.
void joinExtraInfo();
void leaveExtraInfo();

// The paths of the open windows from the current one on in ring order
// (the field editor's PgUp/PgDn source): index 0 the current window.
const char* windowPathAt(int index);
// The field editor's source of window paths (ui::setWindowPathSource).
std::string windowRingPath(int& walker, int direction);

}  // namespace filewin
