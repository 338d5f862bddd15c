// The byte image of ZL.CFG laid over the Settings record; no file or screen
// access, so the fuzz target links only this.
#include <algorithm>
#include <cstring>

#include "config/config_file.h"

namespace config {

namespace {

// A text that fills its field without a terminator is cut at the field's last
// byte: every reader takes the fields as C strings.
template <std::size_t N>
void endText(char (&text)[N]) {
    if (std::memchr(text, 0, N) == nullptr) text[N - 1] = 0;
}

}  // namespace

void clampSettings(Settings& record) {
    endText(record.treeDrives);
    for (PointAndGoEntry& entry : record.pointAndGo) {
        endText(entry.extensions);
        endText(entry.command);
    }
    for (UserKeyEntry& entry : record.userKeys)
        endText(entry.command);
    const Settings defaults = defaultSettings();
    if (record.sortKey > 4) record.sortKey = defaults.sortKey;
    if (record.sortDescending > 1) record.sortDescending = defaults.sortDescending;
    if (record.extraInfoMode > 2) record.extraInfoMode = defaults.extraInfoMode;
    if (record.filesPerWindow < minFilesPerWindow || record.filesPerWindow > maxFilesPerWindow)
        record.filesPerWindow = defaults.filesPerWindow;
}

LoadResult applySettingsBytes(Settings& record, const std::uint8_t* bytes, std::size_t size) {
    if (size == 0 || (bytes[0] != 7 && bytes[0] != 8)) return LoadResult::Unsupported;
    std::size_t fields = std::min(size, settingsSize) - 1;
    std::memcpy(reinterpret_cast<std::uint8_t*>(&record) + 1, bytes + 1, fields);
    record.version = settingsVersion;
    clampSettings(record);
    return LoadResult::Loaded;
}

}  // namespace config
