/*
 * Checks the binary form of the settings record and how bytes from a file are merged into a record
 * that already holds defaults. The tests build a record, view it as raw bytes, alter or shorten
 * these and pass them to applySettingsBytes, then compare the outcome with an expected record. The
 * first test fixes the byte layout, on which the others rely when they cut an image or compare
 * records with memcmp. No files are touched: everything happens in memory.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "config/config_file.h"

namespace {

using config::LoadResult;
using config::Settings;

std::vector<std::uint8_t> imageOf(const Settings& record) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return {bytes, bytes + sizeof record};
}

// A record that differs from the defaults in every field the tests look at.
Settings changedRecord(std::uint8_t version) {
    Settings s = config::defaultSettings();
    s.version = version;
    // The changed fields lie on both sides of byte 24, where a later test cuts the image, so that
    // it can tell loaded fields from kept ones.
    s.snowCheck = 0;
    s.monoColors[3] = 0x17;
    s.colorColors[9] = 0x2C;
    s.filesPerWindow = 2000;
    s.selHidden = 1;
    std::strcpy(s.treeDrives, "CD");
    std::strcpy(s.userKeys[9].command, "ECHO $c");
    s.userKeys[9].defined = 1;
    s.sortKey = 2;
    s.sortDescending = 1;
    s.extraInfoMode = 2;
    return s;
}

// ZL.CFG as other programs see it: where each field lies and the bytes the
// built-in record holds there. Together the rows cover all 1052 bytes.
TEST(SettingsImage, EveryFieldLiesAtItsOffsetWithItsDefault) {
    struct Field {
        // A row gives either the default bytes or, for the long text tables, just a count of
        // zeros. Words are stored low byte first: 0xE8, 0x03 for filesPerWindow is 0x03E8 = 1000.
        const char* name;
        std::size_t offset;
        std::vector<std::uint8_t> defaults;  // one byte each; a size of zeros below
        std::size_t zeros = 0;
    };
    // clang-format off
    const Field fields[] = {
        {"version",            0,    {8}},
        {"snowCheck",          1,    {1}},
        {"monoColors",         2,    {0x07, 0x70, 0x0F, 0x70, 0x70, 0x07, 0x0F, 0x07, 0x0F, 0x70}},
        {"colorColors",        12,   {0x0F, 0x4E, 0x1E, 0x6F, 0x17, 0x1A, 0x0A, 0x70, 0x71, 0x60}},
        {"filesPerWindow",     22,   {0xE8, 0x03}},
        {"reservedWord",       24,   {0, 0}},
        {"dosVerify",          26,   {0}},
        {"reservedByte",       27,   {0}},
        {"overwriteCheck",     28,   {1}},
        {"caseMatch",          29,   {0}},
        {"useEms",             30,   {1}},
        {"selNormal",          31,   {1}},
        {"selArchive",         32,   {1}},
        {"selDirectory",       33,   {1}},
        {"selHidden",          34,   {0}},
        {"selReadOnly",        35,   {1}},
        {"selSystem",          36,   {0}},
        {"soundEffects",       37,   {1}},
        {"view7Bit",           38,   {0}},
        {"treeWritePrompt",    39,   {0}},
        {"treeDrives",         40,   {}, 6},
        {"pointAndGo",         46,   {}, 560},
        {"userKeys",           606,  {}, 440},
        {"updateExistingOnly", 1046, {0}},
        {"nameExtColumns",     1047, {0}},
        {"bypassStartupWait",  1048, {0}},
        {"sortKey",            1049, {0}},
        {"sortDescending",     1050, {0}},
        {"extraInfoMode",      1051, {0}},
    };
    // clang-format on
    const std::vector<std::uint8_t> image = imageOf(config::defaultSettings());
    ASSERT_EQ(image.size(), 1052u);
    // The running end of the rows so far. monoColors starts at 2 and has 10 bytes, so colorColors
    // must start at 12; a gap or overlap shows at the next row.
    std::size_t next = 0;
    for (const Field& f : fields) {
        std::vector<std::uint8_t> expected = f.defaults;
        expected.resize(f.defaults.size() + f.zeros, 0);
        EXPECT_EQ(f.offset, next) << f.name << ": the rows leave no gap";
        // The iterators below must not pass the end of the image, so a row that is too long stops
        // the test.
        ASSERT_LE(f.offset + expected.size(), image.size()) << f.name;
        EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + f.offset,
                                            image.begin() + f.offset + expected.size()),
                  expected)
            << f.name;
        next = f.offset + expected.size();
    }
    EXPECT_EQ(next, image.size());

    // The entries of the two command tables.
    Settings record{};
    record.pointAndGo[1] = {"COM BAT", "RUN $f", 1, 1, 0};
    record.userKeys[2] = {"DIR", 1, 0, 1};
    const std::vector<std::uint8_t> bytes = imageOf(record);
    // An entry of pointAndGo has 12 + 41 + 3 = 56 bytes: extensions, command and three flags. One
    // of userKeys has 41 + 3 = 44. Entry 1 of the first table thus starts at 102 and entry 2 of
    // the second at 694.
    const std::size_t go = 46 + 56, user = 606 + 2 * 44;
    // The explicit length keeps the final NUL in the expected string, so the terminator is
    // compared too.
    EXPECT_EQ(std::string(bytes.begin() + go, bytes.begin() + go + 8), std::string("COM BAT\0", 8));
    EXPECT_EQ(std::string(bytes.begin() + go + 12, bytes.begin() + go + 19),
              std::string("RUN $f\0", 7));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + go + 53, bytes.begin() + go + 56),
              (std::vector<std::uint8_t>{1, 1, 0}));
    EXPECT_EQ(std::string(bytes.begin() + user, bytes.begin() + user + 4), std::string("DIR\0", 4));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + user + 41, bytes.begin() + user + 44),
              (std::vector<std::uint8_t>{1, 0, 1}));
}

TEST(SettingsImage, Versions7And8LoadAllFieldsAndTheVersionStays8) {
    for (std::uint8_t version : {7, 8}) {
        Settings record = config::defaultSettings();
        auto bytes = imageOf(changedRecord(version));
        ASSERT_EQ(config::applySettingsBytes(record, bytes.data(), bytes.size()),
                  LoadResult::Loaded);
        Settings expected = changedRecord(8);
        // Comparing raw memory is sound because the fields fill the record without padding, as the
        // offset table above shows.
        EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0) << int(version);
    }
}

TEST(SettingsImage, OtherFirstBytesAndEmptyFilesLeaveTheRecordAlone) {
    // 6 and 9 are the direct neighbours of the accepted versions 7 and 8; 0 and 255 are the ends
    // of the byte's range.
    for (std::uint8_t version : {0, 1, 6, 9, 255}) {
        Settings record = config::defaultSettings();
        record.snowCheck = 0;  // what the display set-up may have done already
        Settings before = record;
        auto bytes = imageOf(changedRecord(version));
        EXPECT_EQ(config::applySettingsBytes(record, bytes.data(), bytes.size()),
                  LoadResult::Unsupported);
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << int(version);
    }
    Settings record = config::defaultSettings();
    // The length has to be tested before the version byte is read, since there is no byte behind
    // the null pointer.
    EXPECT_EQ(config::applySettingsBytes(record, nullptr, 0), LoadResult::Unsupported);
}

TEST(SettingsImage, AShortFileReplacesOnlyTheFieldsItHolds) {
    auto bytes = imageOf(changedRecord(8));
    // filesPerWindow takes bytes 22 and 23, so 24 bytes end exactly behind it.
    bytes.resize(24);  // through filesPerWindow
    Settings record = config::defaultSettings();
    ASSERT_EQ(config::applySettingsBytes(record, bytes.data(), bytes.size()), LoadResult::Loaded);
    EXPECT_EQ(record.snowCheck, 0);
    EXPECT_EQ(record.colorColors[9], 0x2C);
    EXPECT_EQ(record.filesPerWindow, 2000);
    // The full image had 1 here, at byte 34. The 0 is the default, which stays because the cut
    // image ends earlier.
    EXPECT_EQ(record.selHidden, 0);
    EXPECT_EQ(record.sortKey, 0);
    EXPECT_EQ(record.treeDrives[0], '\0');

    // The shortest file that loads is one byte long. It changes nothing, not even the version,
    // which stays 8.
    std::uint8_t versionOnly = 7;
    Settings untouched = config::defaultSettings();
    ASSERT_EQ(config::applySettingsBytes(untouched, &versionOnly, 1), LoadResult::Loaded);
    Settings defaults = config::defaultSettings();
    EXPECT_EQ(std::memcmp(&untouched, &defaults, sizeof defaults), 0);
}

// Accepted are sort keys up to 4, sortDescending up to 1, extraInfoMode up to 2, and 100 to 2515
// files. Other values are replaced by the default and not moved to the nearest limit: 2516 gives
// 1000. The fields are judged separately, so the second row keeps its 2515 while the other three
// fall back to 0.
TEST(SettingsImage, OutOfRangeStartUpValuesTakeTheirDefaults) {
    struct Case {
        std::uint8_t sortKey, sortDescending, extraInfoMode;
        std::uint16_t filesPerWindow;
        std::uint8_t wantKey, wantDescending, wantExtra;
        std::uint16_t wantFiles;
    };
    // clang-format off
    const Case cases[] = {
        {4, 1, 2, 100,   4, 1, 2, 100},
        {5, 2, 3, 2515,  0, 0, 0, 2515},
        {255, 255, 255, 99,  0, 0, 0, 1000},
        {1, 0, 1, 2516,  1, 0, 1, 1000},
        {3, 1, 0, 0,     3, 1, 0, 1000},
    };
    // clang-format on
    for (const Case& c : cases) {
        Settings file = changedRecord(8);
        file.sortKey = c.sortKey;
        file.sortDescending = c.sortDescending;
        file.extraInfoMode = c.extraInfoMode;
        file.filesPerWindow = c.filesPerWindow;
        auto bytes = imageOf(file);
        Settings record = config::defaultSettings();
        config::applySettingsBytes(record, bytes.data(), bytes.size());
        EXPECT_EQ(record.sortKey, c.wantKey);
        EXPECT_EQ(record.sortDescending, c.wantDescending);
        EXPECT_EQ(record.extraInfoMode, c.wantExtra);
        EXPECT_EQ(record.filesPerWindow, c.wantFiles);
    }
}

// A file may hold texts that fill their fields to the last byte; read as C
// strings they would run on into the next fields and, for the last user key,
// past the record.
TEST(SettingsImage, TextsThatFillTheirFieldsEndAtItsLastByte) {
    Settings file = changedRecord(8);
    std::memset(file.treeDrives, 'C', sizeof file.treeDrives);
    std::memset(file.pointAndGo[4].extensions, 'X', sizeof file.pointAndGo[4].extensions);
    std::memset(file.pointAndGo[4].command, 'P', sizeof file.pointAndGo[4].command);
    std::memset(file.userKeys[9].command, 'K', sizeof file.userKeys[9].command);
    // No zero byte after the last command either, up to the record's end.
    constexpr std::size_t tail = offsetof(Settings, userKeys) + sizeof file.userKeys;
    // tail is 606 + 440 = 1046. Starting three bytes earlier covers the flags of the last key, so
    // 9 bytes from 1043 to the end become 1 and no zero can stop a string by chance.
    std::memset(reinterpret_cast<std::uint8_t*>(&file) + tail - 3, 1, sizeof file - tail + 3);
    std::strcpy(file.userKeys[0].command, "DIR");  // ends early: kept as it is
    // This is the last byte of the 41 in the field, behind the NUL after "DIR". Only a text
    // without a terminator may have its last byte replaced, so the Z has to survive.
    file.userKeys[0].command[40] = 'Z';
    auto bytes = imageOf(file);
    Settings record = config::defaultSettings();
    ASSERT_EQ(config::applySettingsBytes(record, bytes.data(), bytes.size()), LoadResult::Loaded);
    // Six bytes were filled; the last one gives way to the NUL and five letters remain. In the
    // same way 12 bytes leave 11 and 41 leave 40 below.
    EXPECT_STREQ(record.treeDrives, "CCCCC");
    EXPECT_EQ(std::string(record.pointAndGo[4].extensions), std::string(11, 'X'));
    EXPECT_EQ(std::string(record.pointAndGo[4].command), std::string(40, 'P'));
    EXPECT_EQ(std::string(record.userKeys[9].command), std::string(40, 'K'));
    EXPECT_STREQ(record.userKeys[0].command, "DIR");
    EXPECT_EQ(record.userKeys[0].command[40], 'Z');
    // The entry before the filled one must be unchanged, which would show a terminator put in the
    // wrong entry at this place.
    EXPECT_EQ(record.pointAndGo[3].command[0], file.pointAndGo[3].command[0]);
}

}  // namespace
