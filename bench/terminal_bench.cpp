// The bytes the terminal frontend writes, read back from a pseudo-terminal of
// 80 x 25, for each terminal type users commonly run: the whole screen at
// start, a redraw after a resize, one cursor move down, and a cursor move down
// that scrolls the window by one line (one column of extra file information)
// or by one entry (names in columns). ZLBENCH_DUMP=dir keeps each output.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "bench_machine.h"
#include "config/settings.h"
#include "dos/bios.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "dos/scripted_frontend.h"
#include "dos/terminal_frontend.h"
#include "filewin/cursor.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/drive_info.h"
#include "filewin/entry_store.h"
#include "filewin/windows.h"
#include "ui/screen.h"
#include "ui/status_line.h"

namespace {

// Points the process's own standard input and output at a pseudo-terminal, drives the file window
// through a terminal frontend and counts the bytes each action produces. main makes a temporary
// directory of files and starts the machine once, then measures each terminal type in turn. A
// measurement is a chain of steps, each of which changes the screen, presents it and waits for the
// output to go quiet. The steps share the one current window, so each starts from the cursor and
// layout the step before it left. A table row is printed only once standard output is back in
// place.
constexpr int fileCount = 300;

// The frontend on a pseudo-terminal as its standard input and output; a
// thread keeps what it writes.
class PtyTerminal {
  public:
    bool open() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return false;
        int slave = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave < 0) return false;
        setSize(slave, 25, 80);
        // Text still buffered for the old standard output has to leave before the descriptor
        // changes, or it would be counted as terminal output.
        std::fflush(stdout);
        savedIn_ = dup(STDIN_FILENO);
        savedOut_ = dup(STDOUT_FILENO);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        ::close(slave);
        // Reading on a thread keeps a large redraw from blocking once the pseudo-terminal's buffer
        // is full.
        reader_ = std::thread([this] {
            char buffer[4096];
            while (!stop_) {
                pollfd fd{master_, POLLIN, 0};
                // The 10 ms timeout lets the loop notice stop_ even when no output arrives.
                if (poll(&fd, 1, 10) <= 0) continue;
                ssize_t n = read(master_, buffer, sizeof buffer);
                if (n <= 0) continue;
                std::lock_guard<std::mutex> lock(mutex_);
                written_.append(buffer, static_cast<std::size_t>(n));
            }
        });
        return true;
    }

    static void setSize(int fd, int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(fd, TIOCSWINSZ, &size);
    }

    // Waits until the terminal has been quiet for a while; gives what was
    // written since the last call.
    std::string settle() {
        std::fflush(stdout);
        std::size_t last = size();
        // Ten checks in a row without growth, about 100 ms, count as quiet; new bytes set the
        // count back to 0.
        for (int quiet = 0; quiet < 10;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::size_t now = size();
            quiet = now == last ? quiet + 1 : 0;
            last = now;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // counted_ marks where the previous call ended: with 5000 bytes counted and 5300 written,
        // this gives the last 300.
        std::string text = written_.substr(counted_);
        counted_ = written_.size();
        return text;
    }

    void close() {
        settle();
        // The reader uses master_ until it is joined, so the descriptor is closed only after that.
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
    // Takes the lock because the reader may be growing the string at this moment.
    std::size_t size() {
        std::lock_guard<std::mutex> lock(mutex_);
        return written_.size();
    }

    int master_ = -1, savedIn_ = -1, savedOut_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string written_;
    std::size_t counted_ = 0;
};

void keep(const char* term, const char* what, const std::string& bytes) {
    const char* directory = std::getenv("ZLBENCH_DUMP");
    if (!directory) return;
    std::string path = std::string(directory) + "/" + term + "." + what;
    // The second "prepare" step of a terminal type overwrites the file of the first.
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// The window with the cursor on its last visible entry, so that the next
// Down scrolls.
void cursorToLastVisible() {
    filewin::FileWindow& w = filewin::current;
    w.topIndex = 0;
    // With topIndex 0 this is a zero-based entry index: 20 rows in 5 columns would give 99.
    w.cursor = static_cast<std::int16_t>(w.listRows * w.columns - 1);
    filewin::drawWindow(1);
}

struct Figures {
    std::size_t start = 0, resize = 0, move = 0, scrollLine = 0, scrollEntry = 0;
};

Figures measure(const char* term) {
    Figures f;
    PtyTerminal pty;
    // Without a pseudo-terminal the row shows zeros, and standard output has not been touched.
    if (!pty.open()) return f;
    setenv("TERM", term, 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    std::unique_ptr<dos::Frontend> terminal = dos::makeTerminalFrontend();
    dos::setFrontend(terminal.get());
    // A figure holds all that was written since the previous settle, so "start" also takes in
    // anything the frontend writes while it is being made.
    auto step = [&](const char* what, auto&& change) {
        change();
        terminal->present();
        std::string bytes = pty.settle();
        keep(term, what, bytes);
        return bytes.size();
    };

    filewin::current.extraInfo = 0;
    filewin::layoutWindow();
    f.start = step("start", [] {
        filewin::drawHeaderFrame();
        filewin::drawHeaderFields();
        filewin::drawWindow(1);
    });
    f.resize = step("resize", [&] {
        PtyTerminal::setSize(STDOUT_FILENO, 30, 100);
        // The pseudo-terminal was opened with O_NOCTTY and is not the controlling terminal, so
        // changing its size sends this process no signal.
        std::raise(SIGWINCH);
        terminal->waitInput(0);
        // Drops the output of growing to 100 x 30, leaving only the return to 80 x 25 in the
        // figure.
        pty.settle();
        PtyTerminal::setSize(STDOUT_FILENO, 25, 80);
        std::raise(SIGWINCH);
        terminal->waitInput(0);
    });
    f.move = step("move", [] { filewin::moveCursor(runtime::key::Down); });
    // The size is ignored; running this as a step keeps its redraw out of the scroll figure that
    // follows.
    step("prepare", cursorToLastVisible);
    f.scrollEntry = step("scroll-entry", [] { filewin::moveCursor(runtime::key::Down); });
    step("prepare", [] {
        filewin::current.extraInfo = 1;
        filewin::joinExtraInfo();
        filewin::layoutWindow();
        filewin::drawExtraInfoHeading();
        cursorToLastVisible();
    });
    f.scrollLine = step("scroll-line", [] { filewin::moveCursor(runtime::key::Down); });
    filewin::leaveExtraInfo();

    // The global frontend is switched before the terminal one is destroyed, so it never points at
    // a dead object. The pseudo-terminal closes last, so that whatever the destructor writes still
    // goes there.
    dos::setFrontend(&bench::scriptedFrontend());
    terminal.reset();
    pty.close();
    return f;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/zlbench.XXXXXX";
    std::string root = mkdtemp(pattern);
    mkdir((root + "/c").c_str(), 0755);
    for (int i = 0; i < fileCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s/c/file%04d.%s", root.c_str(), i,
                      i % 3 ? "txt" : "dat");
        if (std::FILE* f = std::fopen(name, "w")) {
            // Pads a 0 to i % 97 digits, giving sizes of 1 to 96 bytes: file 5 gets 5, and file
            // 97, with width 0, still gets 1.
            std::fprintf(f, "%0*d", i % 97, 0);
            std::fclose(f);
        }
    }

    bench::startMachine(root + "/c", "video=color", fileCount + 10);
    std::strcpy(filewin::current.path, "C:\\");
    filewin::readDirectory();

    std::printf("bytes to an 80 x 25 terminal (%d files listed):\n", fileCount);
    std::printf("  %-16s %8s %8s %8s %12s %12s\n", "TERM", "start", "resize", "move", "scroll line",
                "scroll entry");
    for (const char* term : {"xterm-256color", "tmux-256color", "screen-256color"}) {
        Figures f = measure(term);
        std::printf("  %-16s %8zu %8zu %8zu %12zu %12zu\n", term, f.start, f.resize, f.move,
                    f.scrollLine, f.scrollEntry);
    }
    std::printf("goals: scroll line at most 135 bytes, a redraw (resize) under 4096\n");

    if (chdir("/") != 0) return 1;
    std::string command = "rm -rf '" + root + "'";
    return std::system(command.c_str()) == 0 ? 0 : 1;
}
