// A drive C: of a few files with chosen sizes, dates and attributes for the
// file-operation scenarios, and probes that read the current window back.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "dos/files.h"
#include "filewin/directory.h"
#include "filewin/entry_store.h"
#include "filewin/file_window.h"
#include "harness/scenario.h"
#include "harness/temp_tree.h"

namespace fileops_test {

using zltest::Key;

struct DiskFile {
    std::string path;  // below the test root, "c/A.TXT"; ending in "/" a directory
    long size = 0;
    const char* stamp = "1988-09-20 10:00:00";  // local time (the scenarios run in UTC)
    int dosAttributes = -1;                     // hidden, system, archive; -1 none stored
    bool readOnly = false;
};

using harness::utcTime;

// Packed DOS date and time of a stamp.
inline std::uint16_t packedDate(int year, int month, int day) {
    return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}
inline std::uint16_t packedTime(int hour, int minute, int second) {
    return static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
}

// The scenario's clock: 20 September 1988, 10:00:00.
inline std::uint16_t today() {
    return packedDate(1988, 9, 20);
}

// Files first, then their dates, attributes and permissions; directories
// are dated last so that making their contents does not move them.
inline zltest::Scenario diskScenario(const std::vector<DiskFile>& files, std::vector<Key> keys) {
    zltest::Scenario s;
    s.files.clear();
    s.files["c/"] = "";
    for (const DiskFile& f : files)
        s.files[f.path] =
            f.path.back() == '/' ? "" : std::string(static_cast<std::size_t>(f.size), 'x');
    s.setup = [files](const std::string& root) {
        for (int pass = 0; pass < 2; ++pass) {
            for (const DiskFile& f : files) {
                bool directory = f.path.back() == '/';
                if (directory != (pass == 1)) continue;
                std::string host = root + "/" + f.path;
                if (f.dosAttributes >= 0) {
                    char text[8];
                    int n = std::snprintf(text, sizeof text, "0x%x", f.dosAttributes);
                    setxattr(host.c_str(), "user.DOSATTRIB", text, static_cast<std::size_t>(n) + 1,
                             0);
                }
                timespec times[2] = {{utcTime(f.stamp), 0}, {utcTime(f.stamp), 0}};
                utimensat(AT_FDCWD, host.c_str(), times, 0);
                if (f.readOnly) chmod(host.c_str(), 0444);
            }
        }
    };
    s.keys = std::move(keys);
    return s;
}

// Whether some screen of the run showed the text.
inline bool shown(const zltest::Result& result, std::string_view text) {
    for (const zltest::Snapshot& s : result.screens)
        if (s.contains(text)) return true;
    return false;
}

// Whether user extended attributes can be set where the scenarios make their
// drives.
inline bool extendedAttributesWork() {
    std::string root = zltest::makeTempDirectory();
    std::string path = root + "/probe";
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f) std::fclose(f);
    bool works = setxattr(path.c_str(), "user.test", "1", 1, 0) == 0;
    zltest::removeTree(root);
    return works;
}

// The tagged entries of the current window and its figures, and whether the
// TAGGED figures are those of the tag bits:
// "A.TXT B.TXT | tagged 2 300 | listed 5 1000 | cursor 1".
inline std::string tagState() {
    const filewin::FileWindow& w = filewin::current;
    std::string names;
    int count = 0;
    std::uint32_t bytes = 0;
    for (int i = 0; i < w.count; ++i) {
        const filewin::FileEntry& e = filewin::entryAt(i);
        if (!filewin::isTagged(e)) continue;
        names += std::string(e.name) + " ";
        ++count;
        bytes += static_cast<std::uint32_t>(e.size);
    }
    std::string state = names + "| tagged " + std::to_string(w.taggedCount) + " " +
                        std::to_string(w.taggedBytes) + " | listed " +
                        std::to_string(w.listedCount) + " " + std::to_string(w.listedBytes) +
                        " | cursor " + std::to_string(w.cursor);
    if (count != w.taggedCount || bytes != w.taggedBytes) state += " | OUT OF STEP";
    return state;
}

// Every entry's name, its attributes in the window and on disk (through
// DOS), its date and time: "A.TXT 21/21 1185 5000".
inline std::string entryState() {
    const filewin::FileWindow& w = filewin::current;
    std::string out;
    for (int i = 0; i < w.count; ++i) {
        const filewin::FileEntry& e = filewin::entryAt(i);
        int onDisk = dos::getAttributes(filewin::entryPath(e).c_str());
        char line[64];
        std::snprintf(line, sizeof line, "%s %x/%x %u %u\n", e.name, e.attributes, onDisk, e.date,
                      e.time);
        out += line;
    }
    return out;
}

}  // namespace fileops_test
