// "Set Volume Label": the label of the current drive, written through DOS
// and shown in the header at once.
#pragma once

namespace fileops {

void setVolumeLabel();  // "Set Volume Label"
void installVolumeLabelCommand();

}  // namespace fileops
