// The file commands in process: drives C: and D: over a fresh temporary
// tree, the current window logged into C:\, and each command run as its menu
// item runs it, with the keys it reads scripted and the main loop's refresh
// after it. Tags are set directly on the entries.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "dos/bios.h"
#include "dos/drives.h"
#include "dos/faults.h"
#include "dos/files.h"
#include "dos/find.h"
#include "dos/hooks.h"
#include "dos/memory.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/drive_info.h"
#include "filewin/entry_store.h"
#include "filewin/file_window.h"
#include "filewin/paths.h"
#include "filewin/windows.h"
#include "harness/scenario.h"
#include "harness/temp_tree.h"
#include "runtime/control.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"
#include "ui/status_line.h"

namespace copytest {

using zltest::Key;

// A host modification time far from any boundary of the DOS clock.
constexpr std::time_t someTime = 600000000;  // 1989, an even second

class FileOps : public ::testing::Test {
  protected:
    harness::TempTree tree;
    std::string savedDirectory;

    void SetUp() override {
        char buffer[PATH_MAX];
        savedDirectory = getcwd(buffer, sizeof buffer) ? buffer : "/";
        tree.dir("c");
        tree.dir("d");
        zltest::startPc({}, "video=color");
        dos::startMemory();
        dos::breakCounter = 0;
        filewin::resetEntryStore();
        filewin::resetDriveInfo();
        filewin::resetWindows();
        filewin::current = filewin::initialWindow();
        // Normal, archive, directory and read-only files: the default criteria.
        filewin::current.selectionAttributes = 0x40 | 0x20 | 0x10 | 0x01;
        ui::statusOutput = true;
        mapDrives("C=" + (tree / "c") + ";D=" + (tree / "d"));
        ASSERT_EQ(filewin::allocateEntryArea(filewin::current, 1000), 1000u);
        filewin::mapEntryArea(filewin::current);
    }

    void TearDown() override {
        if (filewin::windows.windowCount > 1) filewin::expandWindow();
        filewin::resetWindows();
        filewin::showDirsOff();
        filewin::freeEntryArea(filewin::current);
        dos::clearFaults();
        dos::setCriticalErrorHandler(nullptr);
        unsetenv("ZLDRIVES");
        if (chdir(savedDirectory.c_str()) != 0) ADD_FAILURE() << savedDirectory;
    }

    void mapDrives(const std::string& map) {
        setenv("ZLDRIVES", map.c_str(), 1);
        ASSERT_EQ(chdir((tree / "c").c_str()), 0);
        dos::startDrives();
    }

    // The current window reads the directory, as a login does.
    void login(const std::string& path = "C:\\") {
        ASSERT_EQ(filewin::changeToPath(path), 0) << path;
        std::snprintf(filewin::current.path, sizeof filewin::current.path, "%s",
                      dos::currentDirectory().c_str());
        filewin::refreshDriveInfo(filewin::current.path[0]);
        filewin::readDirectory();
        filewin::layoutWindow();
    }

    filewin::FileEntry* entryNamed(std::string_view name) {
        for (int i = 0; i < filewin::current.count; ++i)
            if (filewin::entryAt(i).name == name) return &filewin::entryAt(i);
        return nullptr;
    }

    void tag(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            filewin::FileEntry* entry = entryNamed(name);
            ASSERT_NE(entry, nullptr) << name;
            entry->attributes |= filewin::tagBit;
            ++filewin::current.taggedCount;
            filewin::current.taggedBytes += static_cast<std::uint32_t>(entry->size);
        }
    }

    void putCursorOn(std::string_view name) {
        for (int i = 0; i < filewin::current.count; ++i)
            if (filewin::entryAt(i).name == name)
                filewin::current.cursor = static_cast<std::int16_t>(i);
    }

    // Runs the action as the menu item with this text runs it; true when the
    // command was abandoned. The script must hold exactly the keys it reads.
    bool run(const char* item, void (*action)(), const std::vector<Key>& keys) {
        ui::menu.currentItem = ui::findMenuItem(ui::mainBar, item);
        EXPECT_NE(ui::menu.currentItem, nullptr) << item;
        zltest::waits().clear();
        zltest::addKeys(keys);
        bool abandoned = false;
        try {
            action();
        } catch (const runtime::Abandon&) {
            abandoned = true;
        } catch (const zltest::ScriptExhausted&) {
            ADD_FAILURE() << item << " waits for a key the script does not hold:\n"
                          << zltest::waits().back().text();
        }
        filewin::refreshWindows(1);
        filewin::windows.refreshRequest = 0;
        return abandoned;
    }

    std::vector<std::string> listed() {
        std::vector<std::string> names;
        for (int i = 0; i < filewin::current.count; ++i)
            names.emplace_back(filewin::entryAt(i).name);
        return names;
    }
    std::vector<std::string> tagged() {
        std::vector<std::string> names;
        for (int i = 0; i < filewin::current.count; ++i)
            if (filewin::isTagged(filewin::entryAt(i)))
                names.emplace_back(filewin::entryAt(i).name);
        return names;
    }

    // Whether some wait for a key showed the text.
    static bool shown(std::string_view text) {
        for (const zltest::Snapshot& s : zltest::waits())
            if (s.contains(text)) return true;
        return false;
    }
    // The message boxes and prompts of the run, by their first inner line.
    static int timesShown(std::string_view text) {
        int n = 0;
        for (const zltest::Snapshot& s : zltest::waits())
            if (s.contains(text)) ++n;
        return n;
    }

    std::string contents(const std::string& relative) {
        return harness::readHostFile(tree / relative);
    }
    bool exists(const std::string& relative) {
        struct stat st;
        return lstat((tree / relative).c_str(), &st) == 0;
    }
    std::vector<std::string> hostNames(const std::string& relative) {
        return tree.entries(relative);
    }
    std::time_t modified(const std::string& relative) {
        struct stat st;
        return stat((tree / relative).c_str(), &st) == 0 ? st.st_mtime : -1;
    }
    void setModified(const std::string& relative, std::time_t when) {
        timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (tree / relative).c_str(), times, 0), 0) << relative;
    }
    // Attributes through DOS, -1 when the file is not there.
    static int attributesOf(const char* dosPath) { return dos::getAttributes(dosPath); }
};

// Bytes that differ from place to place, so that a misplaced block shows.
inline std::string pattern(std::size_t size, unsigned seed = 7) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

}  // namespace copytest
