// The settings reaching the running program and the disk: the start-up
// values taken into the first window and the menu marks, the write offer,
// the ZL.CFG write dialog and "Write Setup To Disk".
#pragma once

namespace setup {

// Start-up: loads ZL.CFG (a refused version says so and keeps the defaults),
// then applies the settings.
void loadSettings();

// The live colours of the display, the current window's selection
// attributes, sort and extra information, and the Startup Defaults marks,
// all from `config::settings`.
void applySettings();

// Exactly the Sort Options marks of `sortKey` and `sortDescending`, and the
// Extra File Info mark of `extraInfoMode`.
void setStartupMarks();

// "Write changed parameters to disk? (y/N): "; Y or y writes.
void offerWriteSettings();

// Writes the record in place where ZL.CFG is found, or creates it in a
// directory the user names; the windows showing that directory list the file.
void writeSettings();

// Gives the menu items of this module their actions ("Write Setup To Disk").
void installSettingsCommands();

}  // namespace setup
