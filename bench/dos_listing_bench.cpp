// Listing directories of 2,515 and 10,000 files through find first / find
// next against `ls -f` of the same directory, and resolving a path five
// directories deep. Then the whole program started in directories of 2,515
// and 100,000 files (a fresh process each time, as a user starts it): the
// time to its first screen, each Alt-N reread and its peak memory, against
// `ls -f` of the same directory in the same run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_timing.h"
#include "config/settings.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "dos/find.h"
#include "dos/scripted_frontend.h"
#include "shell/shell.h"

// Measures directory work at two levels, each against `ls -f`. In this process, listOnce walks
// find first / find next and compare sets the medians side by side, followed by path resolution
// and opens. For the whole program, the executable starts itself again with --program: main enters
// the directory and calls runProgram, which stamps every wait for a key and writes the stamps to a
// pipe, and startProgram in the parent turns them into times. Settings and drives reach the child
// through the environment, which measureLargeDirectories sets before the first start.
extern char** environ;

namespace {

using bench::Clock;
using bench::median;
using bench::since;

// Odd numbers give names such as F0000001.TXT, even ones such as "document number 2.text". The
// open loop in main relies on this split. The files are empty.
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
    // The mask 0x16 adds hidden (0x02), system (0x04) and directory (0x10) entries to the plain
    // files, so the "." and ".." of a subdirectory are counted. That is why main expects 2,517 for
    // 2,515 files.
    dos::FindRecord record;
    int count = 0;
    for (bool found = dos::findFirst(pattern.c_str(), 0x16, record); found;
         found = dos::findNext(record))
        ++count;
    return count;
}

// The time runs from before the spawn until ls has been reaped, so process start is part of it.
// With -f ls doesn't sort, and its output goes to /dev/null, which leaves mostly the reading of
// the directory.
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
        // The restart is done before the clock starts, so only the listing that has to read the
        // directory afresh is timed.
        if (uncached) dos::startDrives();  // forgets every directory read so far
        auto start = Clock::now();
        listed = listOnce(dosPattern);
        ours.push_back(since(start));
        ls.push_back(lsOnce(hostDirectory));
    }
    // Fifteen runs give a true middle value, the eighth. A ratio below 1 means find was faster
    // than ls. The count comes from the last run only.
    double a = median(ours), b = median(ls);
    std::printf("%-34s %6d entries  find %7.2f ms  ls -f %7.2f ms  ratio %.2f%s\n", label.c_str(),
                listed, a, b, a / b, listed == expected ? "" : "  (count differs!)");
}

// ---- The whole program, one process per start ----

std::int64_t monotonicNs() {
    // On Linux the steady clock counts from one origin for all processes, so a stamp taken in the
    // child can be subtracted from one taken in the parent.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

constexpr int rereads = 9;

// In the child: the program on the scripted PC, started in the current
// directory; every wait for a key is timed. The first wait shows the window
// (ZL.CFG bypasses the start-up wait), each Alt-N rereads, Esc ends it.
[[noreturn]] void runProgram(int reportFd) {
    static dos::ScriptedFrontend frontend;
    static std::vector<std::int64_t> waits;
    // Room is taken up front, so that storing a stamp does not have to move the vector during the
    // measurement.
    waits.reserve(rereads + 2);
    frontend.onWait = [] { waits.push_back(monotonicNs()); };
    // Sends the stamps as decimal numbers, each followed by a space. A dozen of them are far below
    // the size a pipe takes in one piece, so a single write is enough. _Exit then ends the child
    // without running destructors, which closes the pipe and lets the parent's read loop finish.
    auto report = [reportFd] {
        std::string text;
        for (std::int64_t t : waits)
            text += std::to_string(t) + " ";
        ssize_t ignored = ::write(reportFd, text.data(), text.size());
        (void)ignored;
        std::_Exit(0);
    };
    // Whichever comes first reports: the program's normal end after Esc, or a wait with no key
    // left in the script.
    frontend.onShutdown = [report](int) { report(); };
    frontend.onExhausted = [report] { report(); };
    for (int i = 0; i < rereads; ++i)
        frontend.script.push_back({0, 0x31});  // Alt-N
    frontend.script.push_back({27, 1});
    dos::setFrontend(&frontend);
    char name[] = "ZELVARAN";
    char* argv[] = {name, nullptr};
    shell::programEntry(1, argv);
}

// The defaults stand for a start that gave nothing: no rereads and zero for the times and memory.
struct ProgramRun {
    double startMs = 0;             // spawn to the first screen
    std::vector<double> rereadsMs;  // between the screens of the rereads
    long peakKb = 0;
};

ProgramRun startProgram(const std::string& directory) {
    ProgramRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return run;
    // The descriptor is passed as text in the arguments. pipe() sets no close-on-exec flag, so the
    // child inherits it under the same number.
    std::string fd = std::to_string(pipeFds[1]);
    char self[] = "/proc/self/exe";
    std::string dir = directory;
    char* argv[] = {self, const_cast<char*>("--program"), fd.data(), dir.data(), nullptr};
    // Taken before the spawn, so the start time includes creating the process and loading the
    // executable.
    std::int64_t spawned = monotonicNs();
    pid_t pid;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) return run;
    ::close(pipeFds[1]);
    std::string text;
    char buffer[512];
    ssize_t got;
    // Reads until end of file, which arrives only when no process holds the writing end any more;
    // that is why the parent has closed its own copy above.
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status;
    struct rusage usage {};
    // wait4 gives the usage of this one child, where getrusage for children would mix in the ls
    // processes. On Linux ru_maxrss is in kilobytes.
    wait4(pid, &status, 0, &usage);
    run.peakKb = usage.ru_maxrss;
    std::vector<std::int64_t> waits;
    for (char* p = text.data(); *p;) {
        char* end;
        long long value = std::strtoll(p, &end, 10);
        // After the last number only a space is left; strtoll then converts nothing, leaves end at
        // p and the loop stops.
        if (end == p) break;
        waits.push_back(value);
        p = end;
    }
    if (waits.empty()) return run;
    // The stamps are nanoseconds. With a spawn at 1,000,000 and waits at 41,000,000 and
    // 53,000,000, the start took 40 ms and the first reread 12 ms.
    run.startMs = (waits[0] - spawned) / 1e6;
    for (std::size_t i = 1; i < waits.size(); ++i)
        run.rereadsMs.push_back((waits[i] - waits[i - 1]) / 1e6);
    return run;
}

// ZL.CFG for the runs: the largest window, no start-up wait.
void writeSettings(const std::string& directory) {
    // The file is the bytes of the settings structure itself, so it has to be written by a build
    // with the same layout as the one that reads it.
    config::Settings settings = config::defaultSettings();
    settings.filesPerWindow = 2515;
    settings.bypassStartupWait = 1;
    std::FILE* file = std::fopen((directory + "/ZL.CFG").c_str(), "wb");
    if (!file) return;
    std::fwrite(&settings, 1, sizeof settings, file);
    std::fclose(file);
}

// The format must hold exactly one conversion for an unsigned number. Scrambled, it gets a
// pseudo-random value, the first name being 2b1f4d63_report.text; otherwise it gets the index, so
// file_000000.dat to file_099999.dat all begin alike.
void makeNamed(const std::string& directory, int count, const char* format, bool scrambled) {
    std::filesystem::create_directories(directory);
    char name[64];
    unsigned seed = 2463534242u;
    for (int i = 0; i < count; ++i) {
        // A 32-bit xorshift step. From a seed other than zero it does not repeat a value within
        // 100,000 steps, so the names are distinct and the directory gets its full count.
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        std::snprintf(name, sizeof name, format, scrambled ? seed : static_cast<unsigned>(i));
        int fd = ::open((directory + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd >= 0) ::close(fd);
    }
}

struct ProgramFigures {
    double startMs, rereadMs, lsMs;
    long peakKb;
};

ProgramFigures measureProgram(const std::string& label, const std::string& directory) {
    std::vector<double> starts, rereadTimes, ls;
    long peak = 0;
    for (int run = 0; run < 5; ++run) {
        ProgramRun r = startProgram(directory);
        starts.push_back(r.startMs);
        // The rereads of all five starts are pooled, normally 45 values, while the peak kept is
        // the largest of any start.
        rereadTimes.insert(rereadTimes.end(), r.rereadsMs.begin(), r.rereadsMs.end());
        peak = std::max(peak, r.peakKb);
        ls.push_back(lsOnce(directory));
    }
    // median reads an element even from an empty list, so a directory without a single reread gets
    // a zero here.
    if (rereadTimes.empty()) rereadTimes.push_back(0);
    ProgramFigures f{median(starts), median(rereadTimes), median(ls), peak};
    std::printf(
        "%-30s start %7.2f ms (%.2f x ls)  reread %7.2f ms (%.2f x ls)  ls -f %6.2f ms"
        "  peak %6.1f MB\n",
        label.c_str(), f.startMs, f.startMs / f.lsMs, f.rereadMs, f.rereadMs / f.lsMs, f.lsMs,
        f.peakKb / 1024.0);
    return f;
}

void measureLargeDirectories(const std::string& root) {
    std::string files = root + "/files";
    std::filesystem::create_directories(files);
    writeSettings(files);
    setenv("ZLFILES", files.c_str(), 1);
    setenv("ZLPC", "video=color", 1);
    // Replaces the drive main had set: C: is now the directory that holds the three test
    // directories. The children inherit it.
    setenv("ZLDRIVES", ("C=" + root).c_str(), 1);
    makeNamed(root + "/p2515", 2515, "%08x_report.text", true);
    makeNamed(root + "/p100000", 100000, "%08x_report.text", true);
    makeNamed(root + "/s100000", 100000, "file_%06u.dat", false);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // let them settle
    std::printf("the program started in a directory (median of 5 starts, %d rereads each):\n",
                rereads);
    ProgramFigures small = measureProgram("2515 long names", root + "/p2515");
    ProgramFigures plain = measureProgram("100000 long names", root + "/p100000");
    ProgramFigures shared = measureProgram("100000 names, one stem", root + "/s100000");
    std::printf(
        "goals: start and reread of 100000 at most 1.5 x ls -f: start %.2f x, reread "
        "%.2f x\n",
        plain.startMs / plain.lsMs, plain.rereadMs / plain.lsMs);
    std::printf("       peak with 100000 at most 2 x that with 2515: %.2f x\n",
                static_cast<double>(plain.peakKb) / small.peakKb);
    std::printf("       one stem at most 2 x the time of long names: start %.2f x\n",
                shared.startMs / plain.startMs);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The child's mode is handled before anything else, because the code below deletes and
    // rebuilds the tree the parent is measuring.
    if (argc == 4 && std::strcmp(argv[1], "--program") == 0) {
        if (chdir(argv[3]) != 0) return 1;
        runProgram(std::atoi(argv[2]));
    }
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
    // The same two directories are listed under three conditions: soon after their files were
    // made, after a pause, and with the drives restarted before each run.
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
    // Only successful lookups are counted, so the printed number should equal the rounds. A total
    // of 40 ms over 20,000 lookups is 2 us each.
    for (int i = 0; i < rounds; ++i)
        found += dos::getAttributes("C:\\A1\\B2\\C3\\D4\\E5\\FILE.TXT") >= 0;
    std::printf("resolve 5 directories deep         %6.2f us per path (%d found)\n",
                since(start) * 1000 / rounds, found);
    start = Clock::now();
    found = 0;
    char name[32];
    for (int i = 0; i < 2000; ++i) {
        // Setting the lowest bit makes the number odd, and the remainder by 10,000 keeps it odd,
        // so the name is always one makeFiles created in 8.3 form. For i = 2, 14 becomes 15 and
        // the name F0000015.TXT.
        std::snprintf(name, sizeof name, "C:\\D10000\\F%07d.TXT", (i * 7 | 1) % 10000);
        int fd = dos::open(name, O_RDONLY);
        found += fd >= 0;
        dos::close(fd);
    }
    std::printf("open in the 10000-file directory   %6.2f us per open (%d found)\n",
                since(start) * 1000 / 2000, found);
    measureLargeDirectories(root + "/large");
    std::filesystem::remove_all(root);
    return 0;
}
