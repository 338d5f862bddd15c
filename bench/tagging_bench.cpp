// Tagging a directory of 10,000 files: listing it into one window (read,
// sort, draw), then tagging every file by the name pattern "*.*", and
// inverting the tags, each drawn as the commands draw them.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_machine.h"
#include "dos/bios.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "dos/scripted_frontend.h"
#include "fileops/tagging.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/drive_info.h"
#include "filewin/entry_store.h"
#include "filewin/paths.h"
#include "ui/screen.h"
#include "ui/status_line.h"

namespace {

// More than the 2,515 entries the setup lets a window hold: the window here
// takes them all from DOS memory, so every command meets the whole directory.
constexpr int fileCount = 10000;
constexpr int rounds = 30;

void makeFiles(const std::string& directory) {
    mkdir(directory.c_str(), 0755);
    // Unique names in an order that is not the order of their making.
    unsigned seed = 4711;
    for (int i = 0; i < fileCount; ++i) {
        seed = seed * 1103515245u + 12345u;
        char file[32];
        std::snprintf(file, sizeof file, "%03u%05d.%s", (seed >> 8) % 1000, i,
                      i % 2 ? "txt" : "dat");
        std::FILE* f = std::fopen((directory + "/" + file).c_str(), "w");
        if (f) std::fclose(f);
    }
}

// The median of the rounds, each prepared (untimed) and then measured.
double medianMs(const std::function<void()>& prepare, const std::function<void()>& measured) {
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        prepare();
        auto start = std::chrono::steady_clock::now();
        measured();
        auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void list() {
    filewin::changeToPath("C:\\MANY");
    std::strcpy(filewin::current.path, dos::currentDirectory().c_str());
    filewin::readDirectory();
    filewin::layoutWindow();
    filewin::drawWindow(1);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/zlbench.XXXXXX";
    std::string root = mkdtemp(pattern);
    mkdir((root + "/c").c_str(), 0755);
    makeFiles(root + "/c/many");

    bench::startMachine(root + "/c", "video=color ems=0", fileCount, false);

    std::printf("a directory of %d files, median of %d:\n", fileCount, rounds);
    double listing = medianMs([] {}, list);
    std::printf("  %-30s %8.2f ms  (%d listed)\n", "list (read, sort, draw)", listing,
                filewin::current.count);

    std::strcpy(fileops::tagCriteria.namePattern, "*.*");
    double byName = medianMs(fileops::untagAll, [] { fileops::tagMatching(fileops::nameTest); });
    std::printf("  %-30s %8.2f ms  (%d tagged)\n", "tag by name \"*.*\"", byName,
                filewin::current.taggedCount);

    double inverting = medianMs([] {}, fileops::invertTags);
    // An even number of rounds gives the tags back: every file tagged.
    std::printf("  %-30s %8.2f ms  (%d tagged after %d inversions)\n", "invert", inverting,
                filewin::current.taggedCount, rounds);
    std::printf("goal: tagging and inverting each well under the listing (%.2f ms)\n", listing);

    chdir("/");
    std::string command = "rm -rf '" + root + "'";
    return std::system(command.c_str()) == 0 ? 0 : 1;
}
