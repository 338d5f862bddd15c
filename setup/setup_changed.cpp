/*
 * Holds the dialogs' shared change flag, which gates the write offer.
 */
#include "setup/setup_changed.h"

#include "setup/settings_io.h"

namespace setup {

bool setupChanged = false;

void offerWriteIfChanged() {
    if (setupChanged) offerWriteSettings();
}

}  // namespace setup
