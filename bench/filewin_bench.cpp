// Logging a directory of 2,515 files into a window (read, sort, draw) and the
// terminal output of one cursor move down.
//
// The terminal frontend has no byte counter, so the output is modelled from
// the video memory cells the move changed, the way a curses refresh sends
// them: per run of changed cells one cursor move (8 bytes), one attribute
// change per attribute switch (12 bytes), and each cell's glyph in UTF-8.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/settings.h"
#include "dos/bios.h"
#include "dos/cp437.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "dos/memory.h"
#include "dos/scripted_frontend.h"
#include "fileops/login.h"
#include "filewin/cursor.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/paths.h"
#include "filewin/entry_store.h"
#include "filewin/sorting.h"
#include "filewin/windows.h"
#include "ui/screen.h"

namespace {

constexpr int fileCount = 2515;
constexpr int rounds = 30;

std::string makeDirectory(const std::string& root, const char* name, bool mixedCase) {
    std::string directory = root + "/c/" + name;
    mkdir(directory.c_str(), 0755);
    unsigned seed = 12345;
    for (int i = 0; i < fileCount; ++i) {
        seed = seed * 1103515245u + 12345u;
        char file[32];
        // Mixed case: host order (capitals first) differs from the DOS order.
        std::snprintf(file, sizeof file, "%c%05u%02d.%s", mixedCase && (seed >> 16) % 2 ? 'R' : 'r',
                      (seed >> 8) % 100000, i % 100, i % 3 == 0 ? "txt" : "dat");
        std::FILE* f = std::fopen((directory + "/" + file).c_str(), "w");
        if (f) std::fclose(f);
    }
    return directory;
}

double logMs(const std::string& directory) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        auto start = std::chrono::steady_clock::now();
        filewin::changeToPath(std::string("C:\\") + directory);
        std::string path = dos::currentDirectory();
        std::strcpy(filewin::current.path, path.c_str());
        filewin::readDirectory();
        filewin::layoutWindow();
        filewin::drawWindow(1);
        auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::size_t utf8Length(std::uint8_t c) {
    char32_t u = dos::cp437ToUnicode(c);
    return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

std::size_t modelledBytes(const std::vector<std::uint8_t>& before, const std::uint8_t* after,
                          int& changedCells) {
    std::size_t bytes = 0;
    changedCells = 0;
    int lastAttribute = -1;
    for (int row = 0; row < 25; ++row) {
        bool inRun = false;
        for (int column = 0; column < 80; ++column) {
            int at = (row * 80 + column) * 2;
            bool changed = before[at] != after[at] || before[at + 1] != after[at + 1];
            if (!changed) {
                inRun = false;
                continue;
            }
            ++changedCells;
            if (!inRun) bytes += 8;
            inRun = true;
            if (after[at + 1] != lastAttribute) bytes += 12;
            lastAttribute = after[at + 1];
            bytes += utf8Length(after[at]);
        }
    }
    return bytes;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/zlbench.XXXXXX";
    std::string root = mkdtemp(pattern);
    mkdir((root + "/c").c_str(), 0755);
    makeDirectory(root, "lower", false);
    makeDirectory(root, "mixed", true);

    static dos::ScriptedFrontend frontend;
    dos::setFrontend(&frontend);
    setenv("ZLPC", "video=color", 1);
    setenv("ZLDRIVES", ("C=" + root + "/c").c_str(), 1);
    chdir((root + "/c").c_str());
    dos::startMachine();
    dos::startDrives();
    config::settings = config::defaultSettings();
    config::settings.filesPerWindow = fileCount;
    std::memcpy(config::liveColors, config::settings.colorColors, sizeof config::liveColors);
    ui::setVideoSegment(dos::colorSegment);

    filewin::current = filewin::initialWindow();
    filewin::current.selectionAttributes = 0x40 | 0x20 | 0x10 | 0x01;
    filewin::allocateEntryArea(filewin::current, fileCount);
    filewin::mapEntryArea(filewin::current);
    fileops::refreshDriveInfo('C');
    filewin::statusOutput = true;
    filewin::drawHeaderFrame();

    double lower = logMs("LOWER");
    filewin::sortCounters = {};
    double mixed = logMs("MIXED");
    std::printf("log a directory of %d files (read, sort, draw), median of %d:\n", fileCount,
                rounds);
    std::printf("  names in DOS order      %7.2f ms  (%d entries listed)\n", lower,
                filewin::current.count);
    std::printf("  names needing a sort    %7.2f ms  (quicksort %u, insertion %u per %d logs)\n",
                mixed, filewin::sortCounters.quickSorts, filewin::sortCounters.insertionSorts,
                rounds);

    std::vector<std::uint8_t> before(ui::screenCells(), ui::screenCells() + dos::screenBytes);
    filewin::moveCursor(shell::key::Down);
    int cells = 0;
    std::size_t bytes = modelledBytes(before, ui::screenCells(), cells);
    std::printf(
        "one cursor move down: %d cells changed, about %zu bytes to the terminal"
        " (modelled: 8 per run, 12 per attribute switch, UTF-8 glyphs)\n",
        cells, bytes);
    std::printf("goal: under 20 ms and under 100 bytes\n");

    chdir("/");
    std::string command = "rm -rf '" + root + "'";
    return std::system(command.c_str()) == 0 ? 0 : 1;
}
