/*
 * Connects the menu items of the file-window commands to their handlers and gives the field editor
 * its source of window paths.
 */
#include "filewin/window_commands.h"

#include "filewin/display.h"
#include "filewin/sorting.h"
#include "filewin/windows.h"
#include "ui/field_editor.h"
#include "ui/menu_tables.h"

namespace filewin {

void installWindowCommands() {
    using ui::mainBar;
    ui::setWindowPathSource(windowRingPath);
    ui::setMenuAction(mainBar, "Open     F7", openWindow);
    ui::setMenuAction(mainBar, "Close    F8", closeWindow);
    ui::setMenuAction(mainBar, "Expand", expandWindow);
    ui::setMenuAction(mainBar, "Next     F9", nextWindow);
    ui::setMenuAction(mainBar, "Prev     F10", prevWindow);
    ui::setMenuAction(mainBar, "Reread Current Dir      Alt-N", rereadAll);
    ui::setMenuAction(mainBar, "Show All Dirs", showAllDirsCommand);
    ui::setMenuAction(mainBar, "Show Sub Dirs", showSubDirsCommand);
    ui::setMenuAction(mainBar, "Extra File Info      Alt-I", cycleExtraInfo);
    // All seven items share one handler. It takes no argument, so it has to find out for itself
    // which item was chosen.
    for (const char* item :
         {"by Name", "by Ext", "by Date", "by Size", "Unsorted", "Ascending", "Descending"})
        ui::setMenuAction(ui::sortMenu, item, sortCommand);
}

}  // namespace filewin
