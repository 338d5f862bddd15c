// "Set File Date/Time": the "Set File(s) Date/Time" form, filled with the
// current date and time each time it opens, and dating the current or the
// tagged files through a file opened for reading, read-only files included.
#pragma once

#include <cstdint>

namespace fileops {

// "Current file" and "Tagged files" of "Set File Date/Time".
void setFileDateTime();
// Dates entry `index` of the current window on disk and then in the entry;
// a file that cannot be opened or dated is reported and keeps its date.
void dateEntry(int index, std::uint16_t date, std::uint16_t time);

void installFileDateCommands();

}  // namespace fileops
