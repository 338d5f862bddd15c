// Logging a directory of 2,515 files into a window (read, sort, draw) under
// several sort keys and listing orders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench_machine.h"
#include "config/settings.h"
#include "dos/bios.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "dos/memory.h"
#include "dos/scripted_frontend.h"
#include "fileops/login.h"
#include "filewin/cursor.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/drive_info.h"
#include "filewin/entry_store.h"
#include "filewin/paths.h"
#include "filewin/sorting.h"
#include "filewin/windows.h"
#include "ui/screen.h"
#include "ui/status_line.h"

namespace {

// Measures how long a window takes to log a directory of 2,515 files, from changing to it until it
// is drawn, for several sort keys and orders. main builds three directories whose names and dates
// put different demands on the sort, starts the virtual PC with their parent as drive C:, and runs
// each case through logMs. The sort key and order go through the shared filewin::current window,
// and filewin::sortCounters shows which sorting method did the work.
constexpr int fileCount = 2515;
constexpr int rounds = 30;

// The times are set after the file is closed, so nothing done to it later changes them. Access and
// modification time get the same whole second.
void touch(const std::string& path, std::time_t modified) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f) std::fclose(f);
    timespec times[2] = {{modified, 0}, {modified, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Pseudo-random 8.3 names; with mixedCase about half begin with a capital,
// so the host's byte order of the names is not the order of their DOS names.
void makeNamed(const std::string& directory, bool mixedCase) {
    mkdir(directory.c_str(), 0755);
    unsigned seed = 12345;
    for (int i = 0; i < fileCount; ++i) {
        // The name takes its five digits and its capital from the generator and two digits from
        // the index: with the first letter that is eight characters, a valid 8.3 name. Every third
        // file is a txt.
        seed = seed * 1103515245u + 12345u;
        char file[32];
        std::snprintf(file, sizeof file, "%c%05u%02d.%s", mixedCase && (seed >> 16) % 2 ? 'R' : 'r',
                      (seed >> 8) % 100000, i % 100, i % 3 == 0 ? "txt" : "dat");
        touch(directory + "/" + file, 1'500'000'000 + i * 60);
    }
}

// Two series of pictures, each dated in the order of its names, the later
// series first by name: by date the list is two ascending runs.
void makeSeries(const std::string& directory) {
    mkdir(directory.c_str(), 0755);
    for (int i = 0; i < fileCount; ++i) {
        bool first = i % 2 == 0;
        char file[32];
        // Files 0 and 1 are img00000.jpg and pic00000.jpg. The img series starts 100,000,000
        // seconds later, while the last file adds only 150,840, so the two ranges of dates never
        // overlap.
        std::snprintf(file, sizeof file, "%s%05d.jpg", first ? "img" : "pic", i / 2);
        touch(directory + "/" + file, (first ? 1'600'000'000 : 1'500'000'000) + i * 60);
    }
}

struct Case {
    const char* label;
    const char* directory;
    filewin::CompareOperation compare;
    std::int16_t order;
};

double logMs(const Case& c) {
    // The key and order are set before the first read, so every round sorts the same way.
    filewin::current.compare = c.compare;
    filewin::current.sortOrder = c.order;
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        auto start = std::chrono::steady_clock::now();
        filewin::changeToPath(std::string("C:\\") + c.directory);
        std::string path = dos::currentDirectory();
        // The window's path is renewed from the drive's current directory before the entries are
        // read.
        std::strcpy(filewin::current.path, path.c_str());
        filewin::readDirectory();
        filewin::layoutWindow();
        filewin::drawWindow(1);
        auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    // With 30 rounds this is the 16th fastest, the upper of the two middle values.
    return times[times.size() / 2];
}

}  // namespace

int main() {
    char pattern[] = "/tmp/zlbench.XXXXXX";
    std::string root = mkdtemp(pattern);
    mkdir((root + "/c").c_str(), 0755);
    makeNamed(root + "/c/lower", false);
    makeNamed(root + "/c/mixed", true);
    makeSeries(root + "/c/series");

    bench::startMachine(root + "/c", "video=color", fileCount);

    using filewin::sortAscending, filewin::sortDescending;
    const Case cases[] = {
        {"by name, host names lower case", "LOWER", filewin::compareByName, sortAscending},
        {"by name, host names mixed case", "MIXED", filewin::compareByName, sortAscending},
        {"by name, descending", "LOWER", filewin::compareByName, sortDescending},
        {"by extension", "LOWER", filewin::compareByExt, sortAscending},
        {"by date, two series of pictures", "SERIES", filewin::compareByDate, sortAscending},
    };
    std::printf("log a directory of %d files (read, sort, draw), median of %d:\n", fileCount,
                rounds);
    double slowest = 0;
    for (const Case& c : cases) {
        // Cleared for each case and then added up over its 30 rounds, so a printed 30 means one
        // such sort per log.
        filewin::sortCounters = {};
        double ms = logMs(c);
        slowest = std::max(slowest, ms);
        std::printf("  %-34s %7.2f ms  (%d listed; quicksort %u, insertion %u per %d logs)\n",
                    c.label, ms, filewin::current.count, filewin::sortCounters.quickSorts,
                    filewin::sortCounters.insertionSorts, rounds);
    }

    // The goal is only printed next to the slowest median; missing it does not change the exit
    // status.
    std::printf("goal: under 20 ms (slowest %.2f ms); the bytes to the terminal: terminal_bench\n",
                slowest);

    // startMachine made the tree the current directory, so the process leaves it before rm takes
    // it away.
    chdir("/");
    std::string command = "rm -rf '" + root + "'";
    return std::system(command.c_str()) == 0 ? 0 : 1;
}
