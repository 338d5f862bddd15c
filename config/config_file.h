// ZL.CFG: finding the program's files, loading the Settings record at start-up
// and writing it back. No screen: the dialogs around these are the setup's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "config/settings.h"

namespace config {

constexpr const char* settingsFileName = "ZL.CFG";
// A PATH entry joined with a name must fit this buffer, terminator included;
// longer entries are skipped.
constexpr std::size_t composedPathSize = 144;

// Opens a file that belongs to the program: in the ZLFILES directory, then the
// current directory, then each PATH directory in turn. The caller closes the
// stream; nullptr when it opens nowhere (no message). The path it opened by
// goes to `openedPath` when one is given.
std::FILE* locateProgramFile(const char* name, const char* mode, std::string* openedPath = nullptr);

// Where a ZL.CFG that start-up would refuse is kept when a record is written
// over it: beside it under this name.
constexpr const char* keptSettingsFileName = "ZL.OLD";

enum class LoadResult { Loaded, Unsupported, Missing };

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

// Start-up: reads ZL.CFG into `settings`; a refused version keeps the
// defaults (the caller says so).
LoadResult loadSettings();

// The colour set of the display mode (7 monochrome, else colour) that the
// live colours come from and go back to.
std::uint8_t* displayColors(int displayMode);

struct SettingsWrite {
    bool keptOld = false;  // the file there was one start-up refuses: now ZL.OLD
    std::string keptPath;  // the DOS path of ZL.OLD
    int keepError = 0;     // errno of keeping it: then nothing was written
    int writeError = 0;    // errno of writing the record: the file is as it was
};

// Writes the record, with the live colours in the set of the display mode,
// as the whole ZL.CFG at the DOS path `path` (created when missing), or
// writes nothing; bytes of a longer file beyond the record stay. A file
// there whose first byte start-up refuses (an old version zlmigr converts,
// say) is never written over: its bytes are kept beside it as ZL.OLD first
// (a ZL.OLD of other bytes is not replaced), and the new file is the record
// alone.
SettingsWrite writeSettingsFile(const std::string& path, int displayMode);

}  // namespace config
