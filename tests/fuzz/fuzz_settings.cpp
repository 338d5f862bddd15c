// Fuzzes the ZL.CFG loader: any bytes give a record that the rest of the
// program can use (version 8, start-up values in range) or leave it untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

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
    // Every text ends within its field, whatever the file held there: the
    // program reads them as C strings.
    auto ends = [](const char* text, std::size_t width) {
        return std::memchr(text, 0, width) != nullptr;
    };
    if (!ends(record.treeDrives, sizeof record.treeDrives)) std::abort();
    for (const config::PointAndGoEntry& entry : record.pointAndGo)
        if (!ends(entry.extensions, sizeof entry.extensions) ||
            !ends(entry.command, sizeof entry.command))
            std::abort();
    for (const config::UserKeyEntry& entry : record.userKeys)
        if (!ends(entry.command, sizeof entry.command)) std::abort();
    // Other bytes are the file's, but for the four clamped numbers and a
    // text's last byte; bytes beyond the ones the file holds keep their
    // defaults.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    const auto* builtIn = reinterpret_cast<const std::uint8_t*>(&defaults);
    std::vector<bool> mayDiffer(config::settingsSize, false);
    auto allow = [&](const void* field, std::size_t width) {
        std::size_t at = static_cast<const std::uint8_t*>(field) - bytes;
        for (std::size_t i = at; i < at + width; ++i)
            mayDiffer[i] = true;
    };
    allow(&record.sortKey, 1);
    allow(&record.sortDescending, 1);
    allow(&record.extraInfoMode, 1);
    allow(&record.filesPerWindow, 2);
    allow(record.treeDrives + sizeof record.treeDrives - 1, 1);
    for (const config::PointAndGoEntry& entry : record.pointAndGo) {
        allow(entry.extensions + sizeof entry.extensions - 1, 1);
        allow(entry.command + sizeof entry.command - 1, 1);
    }
    for (const config::UserKeyEntry& entry : record.userKeys)
        allow(entry.command + sizeof entry.command - 1, 1);
    for (std::size_t i = 1; i < config::settingsSize; ++i) {
        std::uint8_t expected = i < size ? data[i] : builtIn[i];
        if (bytes[i] != expected && !mayDiffer[i]) std::abort();
    }
    return 0;
}
