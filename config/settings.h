// The Settings record: byte for byte the body of ZL.CFG (1052 bytes, version 8),
// with the built-in defaults. Shared with zlmigr, which uses nothing else of
// zelvaran, so this header stands alone.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace config {

static_assert(std::endian::native == std::endian::little,
              "the record's 16-bit fields are stored little-endian");

constexpr std::uint8_t settingsVersion = 8;
constexpr std::size_t settingsSize = 1052;
constexpr int colorSlotCount = 10;
constexpr int pointAndGoCount = 10;
constexpr int userKeyCount = 10;

#pragma pack(push, 1)

// One extension association: "extensions" holds one or more extensions
// separated by blanks; an entry whose "defined" is 0 is an empty slot.
struct PointAndGoEntry {
    char extensions[12];
    char command[41];
    std::uint8_t defined;
    std::uint8_t pause;
    std::uint8_t read;
};

// The command of the user-defined key Alt-F(i+1).
struct UserKeyEntry {
    char command[41];
    std::uint8_t defined;
    std::uint8_t pause;
    std::uint8_t read;
};

struct Settings {
    std::uint8_t version;
    std::uint8_t snowCheck;
    std::uint8_t monoColors[colorSlotCount];
    std::uint8_t colorColors[colorSlotCount];
    std::uint16_t filesPerWindow;
    std::uint16_t reservedWord;
    std::uint8_t dosVerify;
    std::uint8_t reservedByte;
    std::uint8_t overwriteCheck;
    std::uint8_t caseMatch;
    std::uint8_t useEms;
    std::uint8_t selNormal;
    std::uint8_t selArchive;
    std::uint8_t selDirectory;
    std::uint8_t selHidden;
    std::uint8_t selReadOnly;
    std::uint8_t selSystem;
    std::uint8_t soundEffects;
    std::uint8_t view7Bit;
    std::uint8_t treeWritePrompt;
    char treeDrives[6];
    PointAndGoEntry pointAndGo[pointAndGoCount];
    UserKeyEntry userKeys[userKeyCount];
    std::uint8_t updateExistingOnly;
    std::uint8_t nameExtColumns;
    std::uint8_t bypassStartupWait;
    std::uint8_t sortKey;
    std::uint8_t sortDescending;
    std::uint8_t extraInfoMode;
};

#pragma pack(pop)

static_assert(sizeof(PointAndGoEntry) == 56);
static_assert(sizeof(UserKeyEntry) == 44);
static_assert(sizeof(Settings) == settingsSize);
static_assert(offsetof(Settings, filesPerWindow) == 22);
static_assert(offsetof(Settings, dosVerify) == 26);
static_assert(offsetof(Settings, treeDrives) == 40);
static_assert(offsetof(Settings, pointAndGo) == 46);
static_assert(offsetof(Settings, userKeys) == 606);
static_assert(offsetof(Settings, updateExistingOnly) == 1046);
static_assert(offsetof(Settings, extraInfoMode) == 1051);

// clang-format off
constexpr std::uint8_t defaultMonoColors[colorSlotCount] =
    {0x07, 0x70, 0x0F, 0x70, 0x70, 0x07, 0x0F, 0x07, 0x0F, 0x70};
constexpr std::uint8_t defaultColorColors[colorSlotCount] =
    {0x0F, 0x4E, 0x1E, 0x6F, 0x17, 0x1A, 0x0A, 0x70, 0x71, 0x60};
// clang-format on

// The record as it stands when no configuration file is read.
constexpr Settings defaultSettings() {
    Settings s{};
    s.version = settingsVersion;
    s.snowCheck = 1;
    for (int i = 0; i < colorSlotCount; ++i) {
        s.monoColors[i] = defaultMonoColors[i];
        s.colorColors[i] = defaultColorColors[i];
    }
    s.filesPerWindow = 1000;
    s.overwriteCheck = 1;
    s.useEms = 1;
    s.selNormal = 1;
    s.selArchive = 1;
    s.selDirectory = 1;
    s.selReadOnly = 1;
    s.soundEffects = 1;
    return s;
}

// The selection attributes of the start-up flags, as a window holds them:
// 40h none of the others, 20h archive, 10h directory, 04h system, 02h
// hidden, 01h read-only.
inline std::uint8_t selectionAttributesOf(const Settings& s) {
    // clang-format off
    return static_cast<std::uint8_t>((s.selNormal    ? 0x40 : 0) |
                                     (s.selArchive   ? 0x20 : 0) |
                                     (s.selDirectory ? 0x10 : 0) |
                                     (s.selHidden    ? 0x02 : 0) |
                                     (s.selReadOnly  ? 0x01 : 0) |
                                     (s.selSystem    ? 0x04 : 0));
    // clang-format on
}

// The one record of the file manager, read directly by every subsystem.
extern Settings settings;

// The ten attributes the screen is drawn with, by ColorSlot: a copy of the
// monochrome or the colour set, edited by the colour setup.
extern std::uint8_t liveColors[colorSlotCount];

}  // namespace config
