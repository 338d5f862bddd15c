// Logging a directory of 2,515 files into a window (read, sort, draw) under
// several sort keys and listing orders, and the bytes the terminal frontend
// writes for one cursor move down, read back from a pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "config/settings.h"
#include "dos/bios.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "dos/memory.h"
#include "dos/scripted_frontend.h"
#include "dos/terminal_frontend.h"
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

constexpr int fileCount = 2515;
constexpr int rounds = 30;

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
    filewin::current.compare = c.compare;
    filewin::current.sortOrder = c.order;
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        auto start = std::chrono::steady_clock::now();
        filewin::changeToPath(std::string("C:\\") + c.directory);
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

// The terminal frontend on a pseudo-terminal of 80 x 25 as its standard
// input and output; a thread counts what it writes.
class PtyTerminal {
  public:
    bool open() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return false;
        int slave = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave < 0) return false;
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ioctl(slave, TIOCSWINSZ, &size);
        std::fflush(stdout);
        savedIn_ = dup(STDIN_FILENO);
        savedOut_ = dup(STDOUT_FILENO);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        ::close(slave);
        reader_ = std::thread([this] {
            char buffer[4096];
            while (!stop_) {
                pollfd fd{master_, POLLIN, 0};
                if (poll(&fd, 1, 10) <= 0) continue;
                ssize_t n = read(master_, buffer, sizeof buffer);
                if (n > 0) bytes_ += static_cast<std::size_t>(n);
            }
        });
        return true;
    }

    // Waits until the terminal has been quiet for a while; gives the bytes
    // written since the last call.
    std::size_t settle() {
        std::fflush(stdout);
        std::size_t last = bytes_;
        for (int quiet = 0; quiet < 10;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::size_t now = bytes_;
            quiet = now == last ? quiet + 1 : 0;
            last = now;
        }
        std::size_t written = last - counted_;
        counted_ = last;
        return written;
    }

    void close() {
        settle();
        stop_ = true;
        reader_.join();
        std::fflush(stdout);
        dup2(savedIn_, STDIN_FILENO);
        dup2(savedOut_, STDOUT_FILENO);
        ::close(savedIn_);
        ::close(savedOut_);
        ::close(master_);
    }

  private:
    int master_ = -1, savedIn_ = -1, savedOut_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> bytes_{0};
    std::size_t counted_ = 0;
};

int changedCells(const std::vector<std::uint8_t>& before, const std::uint8_t* after) {
    int cells = 0;
    for (int i = 0; i < dos::screenBytes; i += 2)
        cells += before[i] != after[i] || before[i + 1] != after[i + 1];
    return cells;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/zlbench.XXXXXX";
    std::string root = mkdtemp(pattern);
    mkdir((root + "/c").c_str(), 0755);
    makeNamed(root + "/c/lower", false);
    makeNamed(root + "/c/mixed", true);
    makeSeries(root + "/c/series");

    static dos::ScriptedFrontend scripted;
    dos::setFrontend(&scripted);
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
    filewin::refreshDriveInfo('C');
    ui::statusOutput = true;
    filewin::drawHeaderFrame();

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
        filewin::sortCounters = {};
        double ms = logMs(c);
        slowest = std::max(slowest, ms);
        std::printf("  %-34s %7.2f ms  (%d listed; quicksort %u, insertion %u per %d logs)\n",
                    c.label, ms, filewin::current.count, filewin::sortCounters.quickSorts,
                    filewin::sortCounters.insertionSorts, rounds);
    }

    // The window as the last case left it: by date, two series.
    PtyTerminal pty;
    if (!pty.open()) {
        std::printf("one cursor move down: no pseudo-terminal to measure on\n");
    } else {
        setenv("TERM", "xterm-256color", 1);
        unsetenv("LINES");
        unsetenv("COLUMNS");
        std::unique_ptr<dos::Frontend> terminal = dos::makeTerminalFrontend();
        dos::setFrontend(terminal.get());
        terminal->present();
        std::size_t fullScreen = pty.settle();
        std::vector<std::uint8_t> before(ui::screenCells(), ui::screenCells() + dos::screenBytes);
        filewin::moveCursor(runtime::key::Down);
        int cells = changedCells(before, ui::screenCells());
        terminal->present();
        std::size_t move = pty.settle();
        dos::setFrontend(&scripted);
        terminal.reset();
        pty.close();
        std::printf("terminal (TERM=xterm-256color, 80 x 25): whole screen %zu bytes\n",
                    fullScreen);
        std::printf("one cursor move down: %d cells changed, %zu bytes to the terminal\n", cells,
                    move);
    }
    std::printf("goal: under 20 ms (slowest %.2f ms) and under 100 bytes\n", slowest);

    chdir("/");
    std::string command = "rm -rf '" + root + "'";
    return std::system(command.c_str()) == 0 ? 0 : 1;
}
