// "Set File Attributes": the attribute submenu for the current file or the
// tagged files, and setting the read-only, hidden, system and archive
// attributes on disk and in the entries.
#pragma once

#include <cstdint>

namespace fileops {

// "Current File  Alt-A" and "Tagged Files  Alt-B", before the submenu opens:
// the mode from the item's hot letter, the apply item's text, the toggles
// loaded from the current entry (current file) or cleared (tagged files).
void prepareAttributes();
// "Change Attrib's for " and the name: the attributes as the toggles show.
void changeAttributes();

// Sets the attributes (0x01, 0x02, 0x04, 0x20 as given; the others cleared)
// of entry `index` of the current window on disk and then in the entry,
// whose tag and directory bits stay. A failure on disk is reported, and the
// entry then shows what the disk holds.
void setEntryAttributes(int index, std::uint8_t attributes);

void installAttributeCommands();

}  // namespace fileops
