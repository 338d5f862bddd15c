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
    // Nothing longer than its version's layout is taken for an old file.
    if (convertible && size > zlmigr::oldLayoutSize(data[0])) std::abort();
    // The old layout's fields land where they belong (old offsets: snow
    // check 1, point-and-go table 16 in entries of 48 bytes, user keys 496).
    if (convertible) {
        if (size > 1 && settings.snowCheck != data[1]) std::abort();
        for (int i = 0; i < config::pointAndGoCount; ++i) {
            const std::size_t old = 16 + 48 * static_cast<std::size_t>(i);
            const config::PointAndGoEntry& entry = settings.pointAndGo[i];
            if (size >= old + 48 &&
                (std::memcmp(entry.extensions, data + old, 4) != 0 ||
                 std::memcmp(entry.command, data + old + 4, sizeof entry.command) != 0 ||
                 entry.defined != data[old + 45] || entry.read != data[old + 47]))
                std::abort();
            for (std::size_t k = 4; k < sizeof entry.extensions; ++k)
                if (entry.extensions[k] != 0) std::abort();
        }
        if (size >= 936 && std::memcmp(settings.userKeys, data + 496, 440) != 0) std::abort();
    }
    // Fields that no old layout holds keep their defaults.
    if (settings.soundEffects != defaults.soundEffects || settings.sortKey != defaults.sortKey ||
        std::memcmp(settings.treeDrives, defaults.treeDrives, sizeof settings.treeDrives) != 0)
        std::abort();
    return 0;
}
