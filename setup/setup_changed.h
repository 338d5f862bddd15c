// Whether the setup dialog that runs has changed a setting: cleared when a
// dialog starts, set by every change inside it; a dialog that changed
// something ends by offering to write ZL.CFG.
#pragma once

namespace setup {

extern bool setupChanged;

// offerWriteSettings when setupChanged is set.
void offerWriteIfChanged();

}  // namespace setup
