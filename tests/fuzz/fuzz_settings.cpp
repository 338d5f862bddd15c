// Fuzzes the ZL.CFG loader: any bytes give a record that the rest of the
// program can use (version 8, start-up values in range) or leave it untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "config/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    config::Settings record = config::defaultSettings();
    const config::Settings defaults = record;
    config::LoadResult result = config::applySettingsBytes(record, data, size);
    if (result == config::LoadResult::Unsupported) {
        if (std::memcmp(&record, &defaults, sizeof record) != 0) std::abort();
        return 0;
    }
    if (record.version != config::settingsVersion || record.sortKey > 4 ||
        record.sortDescending > 1 || record.extraInfoMode > 2 ||
        record.filesPerWindow < config::minFilesPerWindow ||
        record.filesPerWindow > config::maxFilesPerWindow)
        std::abort();
    // Bytes beyond the ones the file holds keep their defaults.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    const auto* builtIn = reinterpret_cast<const std::uint8_t*>(&defaults);
    for (std::size_t i = size; i < config::settingsSize; ++i)
        if (bytes[i] != builtIn[i]) std::abort();
    return 0;
}
