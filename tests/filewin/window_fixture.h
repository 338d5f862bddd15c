// A file window over a local entry area, drawn on the colour screen.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "config/settings.h"
#include "dos/bios.h"
#include "dos/drives.h"
#include "dos/memory.h"
#include "fileops/login.h"
#include "filewin/display.h"
#include "filewin/drive_info.h"
#include "filewin/entry_store.h"
#include "filewin/windows.h"
#include "harness/scenario.h"
#include "ui/screen.h"

namespace filewin {

// A window of `count` entries named E000.. over a local area, on the screen.
class WindowTest : public ::testing::Test {
  protected:
    // Backing store for the entry list. Its 2600 entries match the capacity given to the window in
    // SetUp, so the two numbers must change together.
    std::vector<std::uint8_t> area = std::vector<std::uint8_t>(entryBytes * 2600);
    DriveInfo drive{};

    // The window is taken from initialWindow() first and only then pointed at the local area and
    // drive, because that assignment overwrites the whole structure.
    void SetUp() override {
        zltest::startPc({}, "video=color");
        dos::startMemory();
        resetEntryStore();
        filewin::resetDriveInfo();
        resetWindows();
        current = initialWindow();
        current.entries = area.data();
        current.capacity = 2600;
        drive.bytesPerCluster = 4096;
        current.drive = &drive;
    }

    // Stays empty until startDisk() runs, which is how TearDown knows whether there is a tree to
    // remove.
    std::string root;

    void TearDown() override {
        if (!root.empty()) {
            // The current directory lies inside the fixture tree, so the process steps out before
            // the tree is deleted.
            chdir("/");
            zltest::removeTree(root);
        }
    }

    // Drive C: over a fresh fixture ("c/DOS/A.TXT" -> contents), the current
    // directory at `start` under it.
    void startDisk(const std::map<std::string, std::string>& files,
                   const std::string& start = "c") {
        root = zltest::makeTempDirectory();
        zltest::makeFixture(root, files);
        setenv("ZLDRIVES", ("C=" + root + "/c").c_str(), 1);
        ASSERT_EQ(chdir((root + "/" + start).c_str()), 0);
        dos::startDrives();
    }

    // Entries are reset before they are named, so nothing from an earlier fill remains. Entry 7
    // becomes "E007" with order 7. Only the count is set, not the listed totals.
    void fill(int count) {
        current.count = static_cast<std::int16_t>(count);
        for (int i = 0; i < count; ++i) {
            FileEntry& e = entryAt(i);
            e = FileEntry{};
            char name[13];
            std::snprintf(name, sizeof name, "E%03d", i);
            copyNameIn(e, name);
            e.order = static_cast<std::uint16_t>(i);
        }
    }

    // fill() sets the count and the order values first. The names then replace E000 and so on, so
    // order follows the position in the list.
    void names(std::initializer_list<const char*> list) {
        fill(static_cast<int>(list.size()));
        int i = 0;
        for (const char* name : list)
            copyNameIn(entryAt(i++), name);
    }

    static std::vector<std::uint8_t> screenNow() {
        return {ui::screenCells(), ui::screenCells() + dos::screenBytes};
    }

    // A screen cell is two bytes, character first and attribute second, with 80 cells to a row.
    // Row 7, column 1 has its character at (7 * 80 + 1) * 2 = 1122 and its attribute at 1123.
    static std::string cells(int row, int column, int length) {
        std::string out;
        for (int i = 0; i < length; ++i)
            out += static_cast<char>(ui::screenCells()[(row * 80 + column + i) * 2]);
        return out;
    }
    static std::uint8_t attributeAt(int row, int column) {
        return ui::screenCells()[(row * 80 + column) * 2 + 1];
    }
    // Draws over the start of row 0 and reads back one column's width, so the result depends on
    // the current window's columnWidth.
    std::string line(const FileEntry& entry, int highlight = 0) {
        ui::setPosition(0, 0);
        drawEntryLine(entry, highlight);
        return cells(0, 0, current.columnWidth);
    }
};

}  // namespace filewin
