// Scenarios of the program running children: a ZL.CFG with the command tables
// a test needs, the window in C:\WORK, /bin/sh as the interpreter.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "config/settings.h"
#include "harness/scenario.h"

namespace exectest {

struct Command {
    const char* text;
    bool pause = false;
    bool read = false;
};

inline config::Settings recordWithoutWait() {
    config::Settings record = config::defaultSettings();
    record.bypassStartupWait = 1;
    return record;
}

inline void setUserKey(config::Settings& record, int index, const Command& command) {
    config::UserKeyEntry& entry = record.userKeys[index];
    std::snprintf(entry.command, sizeof entry.command, "%s", command.text);
    entry.defined = 1;
    entry.pause = command.pause ? 1 : 0;
    entry.read = command.read ? 1 : 0;
}

inline void setPointAndGo(config::Settings& record, int index, const char* extensions,
                          const Command& command, bool defined = true) {
    config::PointAndGoEntry& entry = record.pointAndGo[index];
    std::snprintf(entry.extensions, sizeof entry.extensions, "%s", extensions);
    std::snprintf(entry.command, sizeof entry.command, "%s", command.text);
    entry.defined = defined ? 1 : 0;
    entry.pause = command.pause ? 1 : 0;
    entry.read = command.read ? 1 : 0;
}

// `files` are relative to C:\WORK, where the program starts.
inline zltest::Scenario inWork(const std::map<std::string, std::string>& files,
                               const config::Settings& record, std::vector<zltest::Key> keys) {
    zltest::Scenario s;
    for (const auto& [name, contents] : files)
        s.files["c/work/" + name] = contents;
    s.files["c/ZL.CFG"] = std::string(reinterpret_cast<const char*>(&record), sizeof record);
    s.startDirectory = "c/work";
    s.env["COMSPEC"] = "/bin/sh";
    s.keys = std::move(keys);
    return s;
}

// Makes host files under the scenario's root executable (in its setup).
inline void makeExecutable(const std::string& root, const std::vector<std::string>& relative) {
    for (const std::string& path : relative)
        ::chmod((root + "/" + path).c_str(), 0755);
}

inline bool blankScreen(const zltest::Snapshot& screen) {
    for (const std::string& row : screen.rows)
        if (row.find_first_not_of(' ') != std::string::npos) return false;
    return true;
}

}  // namespace exectest
