#include "zlmigr/old_config.h"

#include <algorithm>
#include <cstring>

namespace zlmigr {

namespace {

using config::Settings;

// Old point-and-go entry: extension (4), command (41), defined, pause, read.
constexpr std::size_t oldEntrySize = 48;
constexpr std::size_t oldExtensionSize = 4;
constexpr std::size_t oldTableSize = config::pointAndGoCount * oldEntrySize;

// Where an old field goes: an offset in the record, or the scratch copy of
// the old point-and-go table, which is widened afterwards.
constexpr std::size_t toOldTable = SIZE_MAX;

struct OldField {
    std::uint8_t sinceVersion;
    std::size_t size;
    std::size_t target;
};

// The old fields in file order from offset 1 (old offsets in the comments).
// clang-format off
constexpr OldField oldFields[] = {
    {1,   1, offsetof(Settings, snowCheck)},        //   1
    {1,   7, offsetof(Settings, monoColors)},       //   2 slots 0..6
    {1,   7, offsetof(Settings, colorColors)},      //   9 slots 0..6
    {1, 480, toOldTable},                           //  16
    {1, 440, offsetof(Settings, userKeys)},         // 496
    {3,   2, offsetof(Settings, filesPerWindow)},   // 936
    {4,   2, offsetof(Settings, reservedWord)},     // 938
    {5,   3, offsetof(Settings, dosVerify)},        // 940 verify, reserved, overwrite check
    {5,   1, offsetof(Settings, caseMatch)},        // 943
    {5,   3, offsetof(Settings, monoColors) + 7},   // 944 slots 7..9
    {5,   3, offsetof(Settings, colorColors) + 7},  // 947 slots 7..9
    {5,   1, offsetof(Settings, useEms)},           // 950
    {5,   6, offsetof(Settings, selNormal)},        // 951 Normal .. System
};
// clang-format on

static_assert(offsetof(Settings, overwriteCheck) == offsetof(Settings, dosVerify) + 2);
static_assert(offsetof(Settings, selSystem) == offsetof(Settings, selNormal) + 5);
static_assert(sizeof(Settings::userKeys) == 440);

constexpr std::size_t layoutSize(std::uint8_t version) {
    std::size_t size = 1;
    for (const OldField& f : oldFields)
        if (version >= f.sinceVersion) size += f.size;
    return size;
}
static_assert(layoutSize(6) == oldConfigMaxSize);

void widenPointAndGo(const std::uint8_t* oldTable, config::PointAndGoEntry* entries) {
    for (int i = 0; i < config::pointAndGoCount; ++i) {
        const std::uint8_t* old = oldTable + i * oldEntrySize;
        config::PointAndGoEntry& entry = entries[i];
        std::memset(entry.extensions, 0, sizeof entry.extensions);
        std::memcpy(entry.extensions, old, oldExtensionSize);
        std::memcpy(entry.command, old + oldExtensionSize, sizeof entry.command);
        const std::uint8_t* flags = old + oldExtensionSize + sizeof entry.command;
        entry.defined = flags[0];
        entry.pause = flags[1];
        entry.read = flags[2];
    }
}

}  // namespace

std::size_t oldLayoutSize(std::uint8_t version) {
    return layoutSize(version);
}

OldFileKind classifyOldFile(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return OldFileKind::invalid;
    const std::uint8_t version = bytes[0];
    if (version == 7) return OldFileKind::alreadyConverted;
    if (version == 0 || version > 7) return OldFileKind::invalid;
    // Whatever is longer than the record it claims to be is something else.
    if (bytes.size() > layoutSize(version)) return OldFileKind::invalid;
    return OldFileKind::convertible;
}

config::Settings convertOldConfig(std::span<const std::uint8_t> bytes) {
    Settings settings = config::defaultSettings();
    if (classifyOldFile(bytes) != OldFileKind::convertible) return settings;
    const std::uint8_t version = bytes[0];
    auto* record = reinterpret_cast<std::uint8_t*>(&settings);
    std::uint8_t oldTable[oldTableSize] = {};  // all zero: the default table
    std::size_t at = 1;
    for (const OldField& field : oldFields) {
        if (version < field.sinceVersion) continue;
        const std::size_t count = std::min(field.size, bytes.size() - at);
        std::uint8_t* to = field.target == toOldTable ? oldTable : record + field.target;
        std::memcpy(to, bytes.data() + at, count);
        at += count;
    }
    widenPointAndGo(oldTable, settings.pointAndGo);
    return settings;
}

}  // namespace zlmigr
