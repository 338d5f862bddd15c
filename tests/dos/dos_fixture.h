// A fixture that maps drives C: and D: to two fresh temporary directories
// and starts the drive layer there.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "dos/bios.h"
#include "dos/drives.h"
#include "dos/faults.h"
#include "dos/find.h"
#include "dos/host_attributes.h"
#include "harness/temp_tree.h"

namespace dostest {

struct Listed {
    std::string name;
    std::uint8_t attributes;
    std::uint32_t size;
    std::uint16_t date, time;
};

// Collects all matches by findFirst and then findNext until one fails; no match gives an empty
// vector. The default mask 0x16 is hidden (0x02), system (0x04) and directory (0x10), so such
// entries are listed beside ordinary files.
inline std::vector<Listed> list(const std::string& pattern = "*.*", std::uint8_t mask = 0x16) {
    std::vector<Listed> out;
    dos::FindRecord record;
    for (bool found = dos::findFirst(pattern.c_str(), mask, record); found;
         found = dos::findNext(record))
        out.push_back({record.name, record.attributes, record.size, record.date, record.time});
    return out;
}

inline std::vector<std::string> names(const std::vector<Listed>& listed) {
    std::vector<std::string> out;
    for (const Listed& entry : listed)
        out.push_back(entry.name);
    return out;
}

class DriveFixture : public ::testing::Test {
  protected:
    harness::TempTree tree;
    // The working directory before the test, or "/" if it could not be read.
    std::string saved;

    void SetUp() override {
        char buffer[PATH_MAX];
        saved = getcwd(buffer, sizeof buffer) ? buffer : "/";
        tree.dir("c");
        tree.dir("d");
        mapDrives("C=" + (tree / "c") + ";D=" + (tree / "d"), tree / "c");
    }

    // Faults, handler, environment and working directory belong to the process and would leak into
    // the next test. Going back also leaves the tree before its destructor runs.
    void TearDown() override {
        dos::clearFaults();
        dos::setCriticalErrorHandler(nullptr);
        dos::forgetExtendedAttributeSupport();
        unsetenv("ZLDRIVES");
        if (chdir(saved.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << saved;
    }

    // Sets the map and the working directory before startDrives, which starts the layer from them.
    // A test may call it again to remap; leftover faults are cleared first so that they cannot hit
    // the start.
    void mapDrives(const std::string& map, const std::string& startIn) {
        setenv("ZLDRIVES", map.c_str(), 1);
        ASSERT_EQ(chdir(startIn.c_str()), 0) << startIn;
        dos::clearFaults();
        dos::setCriticalErrorHandler(nullptr);
        dos::forgetExtendedAttributeSupport();
        dos::startDrives();
    }

    std::string hostCwd() {
        char buffer[PATH_MAX];
        return getcwd(buffer, sizeof buffer) ? buffer : "";
    }
};

}  // namespace dostest
