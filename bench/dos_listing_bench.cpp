// Listing directories of 2,515 and 10,000 files through find first / find
// next against `ls -f` of the same directory, and resolving a path five
// directories deep.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "dos/drives.h"
#include "dos/files.h"
#include "dos/find.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void makeFiles(const std::string& directory, int count) {
    std::filesystem::create_directories(directory);
    char name[64];
    for (int i = 0; i < count; ++i) {
        // Half valid 8.3 names, half long names that need aliases.
        if (i % 2)
            std::snprintf(name, sizeof name, "/F%07d.TXT", i);
        else
            std::snprintf(name, sizeof name, "/document number %d.text", i);
        int fd = ::open((directory + name).c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd >= 0) ::close(fd);
    }
}

int listOnce(const std::string& pattern) {
    dos::FindRecord record;
    int count = 0;
    for (bool found = dos::findFirst(pattern.c_str(), 0x16, record); found;
         found = dos::findNext(record))
        ++count;
    return count;
}

double lsOnce(const std::string& directory) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string dir = directory;
    char* argv[] = {const_cast<char*>("ls"), const_cast<char*>("-f"), dir.data(), nullptr};
    auto start = Clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, "ls", &actions, nullptr, argv, environ) != 0) return -1;
    int status;
    waitpid(pid, &status, 0);
    double ms = since(start);
    posix_spawn_file_actions_destroy(&actions);
    return ms;
}

void compare(const std::string& label, const std::string& hostDirectory,
             const std::string& dosPattern, int expected, bool uncached = false) {
    std::vector<double> ours, ls;
    int listed = 0;
    for (int run = 0; run < 15; ++run) {
        if (uncached) dos::startDrives();  // forgets every directory read so far
        auto start = Clock::now();
        listed = listOnce(dosPattern);
        ours.push_back(since(start));
        ls.push_back(lsOnce(hostDirectory));
    }
    double a = median(ours), b = median(ls);
    std::printf("%-34s %6d entries  find %7.2f ms  ls -f %7.2f ms  ratio %.2f%s\n", label.c_str(),
                listed, a, b, a / b, listed == expected ? "" : "  (count differs!)");
}

}  // namespace

int main() {
    std::string root = std::filesystem::temp_directory_path() / "zl_listing_bench";
    std::filesystem::remove_all(root);
    makeFiles(root + "/d2515", 2515);
    makeFiles(root + "/d10000", 10000);
    std::filesystem::create_directories(root + "/a1/b2/c3/d4/e5");
    ::close(::open((root + "/a1/b2/c3/d4/e5/file.txt").c_str(), O_WRONLY | O_CREAT, 0644));
    setenv("ZLDRIVES", ("C=" + root).c_str(), 1);
    if (chdir(root.c_str()) != 0) return 1;
    dos::startDrives();

    auto start = Clock::now();
    int cold = listOnce("C:\\D2515\\*.*");
    std::printf("first listing, 2515 files (cold)   %6d entries  find %7.2f ms\n", cold,
                since(start));
    start = Clock::now();
    cold = listOnce("C:\\D10000\\*.*");
    std::printf("first listing, 10000 files (cold)  %6d entries  find %7.2f ms\n", cold,
                since(start));
    compare("2515 files, just changed", root + "/d2515", "C:\\D2515\\*.*", 2517);
    compare("10000 files, just changed", root + "/d10000", "C:\\D10000\\*.*", 10002);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // let the directories settle
    compare("2515 files", root + "/d2515", "C:\\D2515\\*.*", 2517);
    compare("10000 files", root + "/d10000", "C:\\D10000\\*.*", 10002);
    compare("2515 files, nothing cached", root + "/d2515", "C:\\D2515\\*.*", 2517, true);
    compare("10000 files, nothing cached", root + "/d10000", "C:\\D10000\\*.*", 10002, true);

    const int rounds = 20000;
    start = Clock::now();
    int found = 0;
    for (int i = 0; i < rounds; ++i)
        found += dos::getAttributes("C:\\A1\\B2\\C3\\D4\\E5\\FILE.TXT") >= 0;
    std::printf("resolve 5 directories deep         %6.2f us per path (%d found)\n",
                since(start) * 1000 / rounds, found);
    start = Clock::now();
    found = 0;
    char name[32];
    for (int i = 0; i < 2000; ++i) {
        std::snprintf(name, sizeof name, "C:\\D10000\\F%07d.TXT", (i * 7 | 1) % 10000);
        int fd = dos::open(name, O_RDONLY);
        found += fd >= 0;
        dos::close(fd);
    }
    std::printf("open in the 10000-file directory   %6.2f us per open (%d found)\n",
                since(start) * 1000 / 2000, found);
    std::filesystem::remove_all(root);
    return 0;
}
