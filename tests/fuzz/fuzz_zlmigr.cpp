// Fuzzes the reader of old configuration files. zlmigr is a program of its
// own, not part of zlcore, so its reader's source is compiled in here.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "zlmigr/old_config.cpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const config::Settings settings = zlmigr::convertOldConfig(bytes);
    const bool convertible = zlmigr::classifyOldFile(bytes) == zlmigr::OldFileKind::convertible;
    const config::Settings defaults = config::defaultSettings();
    // The version byte is never taken from the file; anything not convertible
    // yields the defaults unchanged.
    if (settings.version != config::settingsVersion) std::abort();
    if (!convertible && std::memcmp(&settings, &defaults, sizeof settings) != 0) std::abort();
    // Fields that no old layout holds keep their defaults.
    if (settings.soundEffects != defaults.soundEffects || settings.sortKey != defaults.sortKey ||
        std::memcmp(settings.treeDrives, defaults.treeDrives, sizeof settings.treeDrives) != 0)
        std::abort();
    return 0;
}
