// ZL.CFG: finding the program's files, loading the Settings record at start-up
// with the run-time state derived from it, and writing it back on request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "config/settings.h"

namespace config {

constexpr const char* settingsFileName = "ZL.CFG";
// A PATH entry joined with a name must fit this buffer, terminator included;
// longer entries are skipped.
constexpr std::size_t composedPathSize = 144;

// Opens a file that belongs to the program: in the ZLFILES directory, then the
// current directory, then each PATH directory in turn. The caller closes the
// stream; nullptr when it opens nowhere (no message).
std::FILE* locateProgramFile(const char* name, const char* mode);

enum class LoadResult { Loaded, Unsupported };

// Lays the bytes of a ZL.CFG over the record: a first byte of 7 or 8 takes the
// fields present (a short file keeps the others), the version stays 8 and
// out-of-range start-up values fall back to their defaults; any other first
// byte, or no byte at all, leaves the record as it is.
LoadResult applySettingsBytes(Settings& record, const std::uint8_t* bytes, std::size_t size);

// sortKey above 4, sortDescending above 1, extraInfoMode above 2 and
// filesPerWindow outside 100..2515 take their defaults; a text that fills its
// field without a terminator loses its last byte to one.
void clampSettings(Settings& record);

constexpr std::uint16_t minFilesPerWindow = 100;
constexpr std::uint16_t maxFilesPerWindow = 2515;

// Start-up: reads ZL.CFG into `settings` (a refused version shows a message and
// keeps the defaults), then derives the run-time state.
void loadSettings();

// liveColors from the set of the display mode, the current window's selection
// attributes, sort and extra information, and the Startup Defaults marks.
void deriveRunTimeState();

// "Write changed parameters to disk? (y/N): "; Y or y writes.
void offerWriteSettings();

// Writes the record in place where ZL.CFG is found, or creates it in a
// directory the user names; liveColors go back into the set of the display.
void writeSettings();

// Gives the menu items of this module their actions ("Write Setup To Disk").
void installConfigCommands();

}  // namespace config
