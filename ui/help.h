// The help screens: full-screen pages of zl.hlp with a menu bar of links,
// "Prev" and "Quit", opened by F1 wherever a key is awaited and by the main
// bar's "Help" title.
#pragma once

#include "ui/help_file.h"

namespace ui {

constexpr const char* helpFileName = "zl.hlp";
constexpr int helpHistorySize = 10;

// Shows help and returns when it closes; does nothing while help is open. A
// page that cannot be read closes help and abandons the running command.
void openHelp();

// F1 and the "Help" title of the main bar open help.
void installHelp();

}  // namespace ui
