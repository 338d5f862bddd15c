// Shared pieces of the setup scenarios: ZL.CFG images, a start that goes
// straight to the file window, and reading a written record back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/settings.h"
#include "harness/scenario.h"
#include "runtime/keys.h"

namespace setuptest {

namespace k = runtime::key;
using config::Settings;
using zltest::key;
using zltest::keys;

inline std::string imageOf(const Settings& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// The defaults, without the wait on the startup screen.
inline Settings startRecord() {
    Settings s = config::defaultSettings();
    s.bypassStartupWait = 1;
    return s;
}

// The program on drive C: (the ZLFILES directory) holding the record as
// C:\ZL.CFG and the files given.
inline zltest::Scenario scenarioWith(const Settings& record, std::vector<zltest::Key> script,
                                     std::map<std::string, std::string> files = {}) {
    zltest::Scenario s;
    s.files = std::move(files);
    s.files["c/ZL.CFG"] = imageOf(record);
    s.keys = std::move(script);
    return s;
}

// The record of a written ZL.CFG; a file of another size fails the test.
inline Settings writtenRecord(const zltest::Result& result, const std::string& path = "c/ZL.CFG") {
    std::string bytes = result.file(path);
    Settings s{};
    EXPECT_EQ(bytes.size(), sizeof s) << path;
    std::memcpy(&s, bytes.data(), std::min(bytes.size(), sizeof s));
    return s;
}

// How many of the run's screens show the text.
inline int screensWith(const zltest::Result& result, std::string_view text) {
    int n = 0;
    for (const zltest::Snapshot& s : result.screens)
        n += s.contains(text) ? 1 : 0;
    return n;
}

constexpr const char* writeQuestion = "Write changed parameters to disk? (y/N): ";

inline zltest::Key altS() {
    return key(k::AltS);
}

}  // namespace setuptest
