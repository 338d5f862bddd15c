/*
 * Reads the current DOS verify flag, sets its opposite, then redraws the status line, all as one
 * menu action.
 */
#include "fileops/dos_verify.h"

#include "dos/drives.h"
#include "filewin/display.h"
#include "ui/menu_tables.h"

namespace fileops {

void toggleDosVerify() {
    dos::setVerifyFlag(!dos::verifyFlag());
    filewin::drawStatusLine(true);
}

void installDosVerifyCommand() {
    ui::setMenuAction(ui::otherMenu, "Toggle DOS Verify", toggleDosVerify);
}

}  // namespace fileops
