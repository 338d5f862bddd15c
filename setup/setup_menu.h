// The setup submenu's commands: the start-up sort and extra-information
// choices with their marks, "Display files as NAME    EXT", the
// files-per-window and drives dialogs, and the wiring of every setup item
// (the colour setup and the table dialogs included) to its action.
#pragma once

namespace setup {

// "by Name" .. "Unsorted", "Ascending", "Descending" of Sort Options: the
// start-up sort key or order; exactly one mark of each stays set.
void sortOptionCommand();
// "Extra File Info (1 col)" and "(2 col)": at most one is marked.
void extraInfoCommand();
// "Display files as NAME    EXT": flips the flag and redraws every window.
void nameExtCommand();
// "# Files per Window".
void filesPerWindowDialog();
// "Select Drives to Always Write" (also under the tree window's Options).
void treeDrivesDialog();

// Gives every item of the setup submenus its action.
void installSetupCommands();

}  // namespace setup
