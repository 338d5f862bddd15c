#include "dos/terminal_frontend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dos/bios.h"
#include "dos/key_decoder.h"
#include "dos/terminal_screen.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
// Last: term.h defines macros with short names (lines, columns, ...).
#include <ncursesw/term.h>

namespace dos {

namespace {

constexpr const char* enlargeRequest = "Please enlarge the terminal to 80 x 25";
constexpr int defaultEscDelayMs = 25;
constexpr std::uint64_t presentIntervalMs = 50;
constexpr int maxReadsPerLook = 64;  // 256 KB of input at most each time

// ---- Signals ------------------------------------------------------------------
// Every signal whose default would end the process ends it with the terminal
// given back. Those that ask it to end (SIGTERM, SIGHUP and their kind) only
// set a flag and wake the input wait through a pipe: the program acts on the
// flag the next time it looks at its input, at every wait for a key and now
// and then during long work, and runs its exit clean-up. Should it not look
// within half a second, a watchdog thread gives the terminal back and ends
// the process itself. A crash restores the terminal from precomputed text.

constexpr int exitGraceMs = 500;
constexpr int orderlyExitGraceMs = 2000;

volatile std::sig_atomic_t pendingInterrupt = 0;
volatile std::sig_atomic_t pendingExitSignal = 0;
volatile std::sig_atomic_t pendingResize = 0;
volatile std::sig_atomic_t pendingContinue = 0;
volatile std::sig_atomic_t screenActive = 0;
std::atomic<bool> leaving{false};  // the program's own way out has begun
int wakePipe[2] = {-1, -1};
int watchdogPipe[2] = {-1, -1};

// The terminal: standard input and output, or the controlling terminal for
// whichever of them is redirected (`make run | tee log`).
int terminalIn = STDIN_FILENO;
int terminalOut = STDOUT_FILENO;

termios savedTermios{};
volatile std::sig_atomic_t haveSavedTermios = 0;
char restoreText[512];
std::size_t restoreLength = 0;

void restoreTerminalFromSignal() {
    if (screenActive && restoreLength > 0) {
        ssize_t ignored = write(terminalOut, restoreText, restoreLength);
        (void)ignored;
    }
    if (haveSavedTermios) tcsetattr(terminalIn, TCSANOW, &savedTermios);
}

void wake(int fd) {
    if (fd < 0) return;
    char byte = 0;
    ssize_t ignored = write(fd, &byte, 1);
    (void)ignored;
}

void onSignal(int signal) {
    int savedErrno = errno;
    switch (signal) {
        case SIGINT:
            pendingInterrupt = 1;
            break;
        case SIGWINCH:
            pendingResize = 1;
            break;
        case SIGCONT:
            pendingContinue = 1;
            break;
        default:
            if (pendingExitSignal == 0) pendingExitSignal = signal;
            wake(watchdogPipe[1]);
            break;
    }
    wake(wakePipe[1]);
    errno = savedErrno;
}

void onCrash(int signal) {
    restoreTerminalFromSignal();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Waits for a request to end; gives the program its grace to act on it, then
// ends the process as the request's signal would have.
void watchdog() {
    char byte;
    while (read(watchdogPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(exitGraceMs));
    if (leaving)
        std::this_thread::sleep_for(std::chrono::milliseconds(orderlyExitGraceMs));
    else
        restoreTerminalFromSignal();
    _exit(128 + pendingExitSignal);
}

std::vector<int> endingSignals() {
    std::vector<int> signals = {SIGTERM,   SIGHUP,  SIGUSR1, SIGUSR2, SIGPIPE,  SIGALRM,
                                SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back(signal);
    return signals;
}

void makePipe(int (&ends)[2]) {
    if (pipe(ends) != 0) return;
    for (int fd : ends)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// The crash handlers run on a stack of their own, so that even the overflow
// of the program's stack gives the terminal back.
void giveCrashesAStack() {
    static std::vector<char> stack(std::max<std::size_t>(SIGSTKSZ, 64 * 1024));
    stack_t alternate{};
    alternate.ss_sp = stack.data();
    alternate.ss_size = stack.size();
    sigaltstack(&alternate, nullptr);
}

void startWatchdog() {
    makePipe(watchdogPipe);
    if (watchdogPipe[0] < 0) return;
    // The thread takes no signals: the handlers run on the program's threads.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    std::thread(watchdog).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void installSignalHandlers() {
    makePipe(wakePipe);
    for (int fd : wakePipe)
        if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    startWatchdog();
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGWINCH, SIGCONT})
        sigaction(signal, &action, nullptr);
    for (int signal : endingSignals())
        sigaction(signal, &action, nullptr);
    giveCrashesAStack();
    action.sa_handler = onCrash;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU})
        sigaction(signal, &action, nullptr);
}

// The terminal is gone (end of input, a read error): as a hang-up.
void terminalGone() {
    if (pendingExitSignal == 0) pendingExitSignal = SIGHUP;
    leaving = true;
    exitRequested(SIGHUP);
}

void drainWakePipe() {
    char buffer[64];
    while (wakePipe[0] >= 0 && read(wakePipe[0], buffer, sizeof buffer) > 0) {
    }
}

// ---- Helpers --------------------------------------------------------------------

std::uint64_t steadyMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void writeAll(const char* text, std::size_t length) {
    while (length > 0) {
        ssize_t n = write(terminalOut, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

int escDelayFromEnvironment() {
    if (const char* text = std::getenv("ESCDELAY")) {
        char* end = nullptr;
        long value = std::strtol(text, &end, 10);
        if (end != text && value >= 0 && value <= 10000) return static_cast<int>(value);
    }
    return defaultEscDelayMs;
}

class TerminalFrontend final : public Frontend {
  public:
    TerminalFrontend() : escDelayMs_(escDelayFromEnvironment()) {
        installSignalHandlers();
        instance_ = this;
        std::atexit([] {
            if (instance_) instance_->restoreTerminal();
        });
    }
    ~TerminalFrontend() override {
        restoreTerminal();
        instance_ = nullptr;
    }

    void waitInput(int timeoutMs) override;
    void takeArrivals() override;
    void present() override;
    void speakerOn(unsigned hertz) override;
    void speakerOff() override {}
    std::uint64_t monotonicMs() override { return steadyMs(); }
    void sleepUntilMs(std::uint64_t ms) override;
    std::time_t wallClock() override { return std::time(nullptr); }
    void printText(std::string_view text) override;
    void releaseDisplay() override;
    void reclaimDisplay() override;
    bool hasColors() override;
    [[noreturn]] void shutdown(int exitCode) override;

  private:
    void startScreen();
    void setLineModesForKeys();
    void restoreTerminal();
    void fullRedraw();
    bool processSignals();
    bool decodePending(bool expired);
    void readInput();
    void teletype(std::uint8_t character);

    static TerminalFrontend* instance_;

    TerminalScreen screen_;
    bool started_ = false;
    bool released_ = false;
    bool restored_ = false;
    int colorsKnown_ = -1;
    int shownMode_ = -1;

    std::string input_;
    std::uint64_t inputSinceMs_ = 0;
    int escDelayMs_;
    std::uint64_t lastPresentMs_ = 0;
};

TerminalFrontend* TerminalFrontend::instance_ = nullptr;

void TerminalFrontend::startScreen() {
    if (started_) return;
    if (!isatty(terminalOut)) {
        std::fprintf(stderr,
                     "Zelvaran needs a terminal: its output is redirected and it has no "
                     "controlling terminal to draw on.\n");
        std::exit(1);
    }
    if (tcgetattr(terminalIn, &savedTermios) == 0) haveSavedTermios = 1;
    std::fflush(stdout);
    if (!screen_.describe(terminalOut)) {
        const char* term = std::getenv("TERM");
        std::fprintf(stderr, "Zelvaran cannot use the terminal type \"%s\".\n", term ? term : "");
        std::exit(1);
    }
    started_ = true;
    setLineModesForKeys();
    screen_.enter();
    std::string text = screen_.leaveText();
    restoreLength = std::min(text.size(), sizeof restoreText);
    std::memcpy(restoreText, text.data(), restoreLength);
    screenActive = 1;
}

// Keys one at a time, unechoed, with no signals from them and no
// translation of input or output.
void TerminalFrontend::setLineModesForKeys() {
    if (!haveSavedTermios) return;
    termios modes = savedTermios;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(terminalIn, TCSADRAIN, &modes);
}

void TerminalFrontend::restoreTerminal() {
    if (restored_) return;
    restored_ = true;
    leaving = true;
    if (started_ && !released_) screen_.leave();
    screenActive = 0;
    std::fflush(stdout);
    if (haveSavedTermios) tcsetattr(terminalIn, TCSADRAIN, &savedTermios);
}

void TerminalFrontend::present() {
    if (released_) return;
    startScreen();
    lastPresentMs_ = steadyMs();
    int mode = getVideoMode().mode;
    if (mode != shownMode_) screen_.invalidate();
    shownMode_ = mode;
    CursorInfo cursor = readCursor(0);
    TerminalScreen::Cursor shown;
    shown.visible = !cursorHidden() && cursor.row >= 0 && cursor.row < screenRows &&
                    cursor.column >= 0 && cursor.column < screenColumns;
    shown.insert = insertShapedCursor();
    shown.row = cursor.row;
    shown.column = cursor.column;
    screen_.present(displayedMemory(), mode == 7, shown, enlargeRequest);
}

void TerminalFrontend::fullRedraw() {
    screen_.invalidate();
    present();
}

// Acts on signals that arrived; true when a Ctrl-Break entered the buffer.
bool TerminalFrontend::processSignals() {
    drainWakePipe();
    if (pendingResize) {
        pendingResize = 0;
        if (started_ && !released_) fullRedraw();
    }
    if (pendingContinue) {
        pendingContinue = 0;
        if (started_ && !released_) {
            setLineModesForKeys();
            fullRedraw();
        }
    }
    if (int signal = pendingExitSignal) {
        leaving = true;
        exitRequested(signal);
    }
    if (pendingInterrupt) {
        pendingInterrupt = 0;
        if (getVector(0x1B) == nullptr) exitRequested(SIGINT);
        ctrlBreak();
        return true;
    }
    return false;
}

// Hands every whole key in the input to the BIOS; true when one went in.
bool TerminalFrontend::decodePending(bool expired) {
    bool delivered = false;
    std::size_t used = 0;
    while (used < input_.size()) {
        DecodedInput decoded = decodeKey(std::string_view(input_).substr(used), expired);
        if (decoded.kind == DecodedInput::Partial) break;
        used += decoded.length;
        if (decoded.kind == DecodedInput::Key) {
            pushKeystroke(decoded.key);
            delivered = true;
        } else if (decoded.kind == DecodedInput::CtrlBreak) {
            ctrlBreak();
            delivered = true;
        }
    }
    input_.erase(0, used);
    return delivered;
}

void TerminalFrontend::readInput() {
    char buffer[4096];
    ssize_t n = read(terminalIn, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) terminalGone();
    input_.append(buffer, static_cast<std::size_t>(n));
    inputSinceMs_ = steadyMs();
}

// While the display is given away the terminal is in the user's line mode;
// a key wait between two children (a pause) still takes single keys, so the
// terminal leaves that mode for the wait and returns to it afterwards.
class SingleKeysForTheWait {
  public:
    explicit SingleKeysForTheWait(bool released) {
        if (!released || tcgetattr(terminalIn, &lineModes_) != 0) return;
        termios keys = lineModes_;
        keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        keys.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        switched_ = tcsetattr(terminalIn, TCSANOW, &keys) == 0;
    }
    ~SingleKeysForTheWait() {
        if (switched_) tcsetattr(terminalIn, TCSANOW, &lineModes_);
    }
    SingleKeysForTheWait(const SingleKeysForTheWait&) = delete;
    SingleKeysForTheWait& operator=(const SingleKeysForTheWait&) = delete;

  private:
    termios lineModes_{};
    bool switched_ = false;
};

void TerminalFrontend::waitInput(int timeoutMs) {
    if (!released_) startScreen();
    SingleKeysForTheWait singleKeys(released_);
    if (processSignals()) return;
    if (timeoutMs != 0 || steadyMs() - lastPresentMs_ >= presentIntervalMs) present();
    std::uint64_t start = steadyMs();
    for (;;) {
        std::uint64_t now = steadyMs();
        bool escapeExpired = !input_.empty() && now - inputSinceMs_ >= std::uint64_t(escDelayMs_);
        if (decodePending(escapeExpired)) return;
        int wait = -1;
        if (timeoutMs >= 0)
            wait =
                static_cast<int>(std::max<std::int64_t>(0, timeoutMs - std::int64_t(now - start)));
        if (!input_.empty()) {
            int left = static_cast<int>(
                std::max<std::int64_t>(0, escDelayMs_ - std::int64_t(now - inputSinceMs_)));
            wait = wait < 0 ? left : std::min(wait, left);
        }
        pollfd fds[2] = {{terminalIn, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        int ready = poll(fds, wakePipe[0] >= 0 ? 2 : 1, wait);
        bool failed = ready < 0 && errno != EINTR && errno != EAGAIN;
        if (processSignals()) return;
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
            readInput();
            continue;
        }
        if (failed) terminalGone();
        if (timeoutMs >= 0 && steadyMs() - start >= std::uint64_t(timeoutMs) && input_.empty())
            return;
        if (timeoutMs == 0) return;
    }
}

// All the terminal holds now is taken, not one read as a wait takes: while
// the keyboard buffer is full, a paste is dropped as fast as it comes.
void TerminalFrontend::takeArrivals() {
    processSignals();
    if (!started_ || released_) return;  // the terminal is in the user's line mode
    for (int reads = 0; reads < maxReadsPerLook; ++reads) {
        pollfd fd{terminalIn, POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) break;
        readInput();
        decodePending(false);
    }
    decodePending(!input_.empty() && steadyMs() - inputSinceMs_ >= std::uint64_t(escDelayMs_));
}

void TerminalFrontend::speakerOn(unsigned) {
    if (started_ && !released_)
        screen_.ringBell();
    else
        writeAll("\a", 1);
}

// A tone's ticks pass here: keys and signals are taken meanwhile, as the
// PC's interrupts run while it waits.
void TerminalFrontend::sleepUntilMs(std::uint64_t ms) {
    if (started_ && !released_ && steadyMs() - lastPresentMs_ >= presentIntervalMs) present();
    for (std::uint64_t now = steadyMs(); now < ms; now = steadyMs()) {
        int input = started_ && !released_ ? terminalIn : -1;
        pollfd fds[2] = {{wakePipe[0], POLLIN, 0}, {input, POLLIN, 0}};
        poll(fds, 2, static_cast<int>(ms - now));
        takeArrivals();
    }
}

// DOS text output while the full-screen display is up goes where the BIOS
// teletype would put it: at the cursor, with line breaks and scrolling.
void TerminalFrontend::teletype(std::uint8_t character) {
    int mode = getVideoMode().mode;
    std::uint8_t* cells = videoMemory(mode == 7 ? monoSegment : colorSegment);
    CursorInfo cursor = readCursor(0);
    int row = cursor.row, column = cursor.column;
    switch (character) {
        case '\r':
            column = 0;
            break;
        case '\n':
            ++row;
            break;
        case '\b':
            if (column > 0) --column;
            break;
        case '\a':
            screen_.ringBell();
            break;
        default: {
            int i = (row * screenColumns + column) * 2;
            cells[i] = character;
            if (++column == screenColumns) {
                column = 0;
                ++row;
            }
        }
    }
    if (row >= screenRows) {
        std::memmove(cells, cells + screenColumns * 2, (screenRows - 1) * screenColumns * 2);
        std::uint8_t attribute = cells[(screenRows - 1) * screenColumns * 2 + 1];
        for (int c = 0; c < screenColumns; ++c) {
            cells[((screenRows - 1) * screenColumns + c) * 2] = ' ';
            cells[((screenRows - 1) * screenColumns + c) * 2 + 1] = attribute;
        }
        row = screenRows - 1;
    }
    setCursorPosition(row, column);
}

void TerminalFrontend::printText(std::string_view text) {
    if (!started_) {  // before the first drawing the text goes out as it is
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return;
    }
    if (released_) {
        writeAll(text.data(), text.size());
        return;
    }
    for (char c : text)
        teletype(static_cast<std::uint8_t>(c));
    present();
}

void TerminalFrontend::releaseDisplay() {
    if (released_) return;
    released_ = true;
    if (!started_) return;  // the terminal is still the user's
    screen_.leave();
    if (haveSavedTermios) tcsetattr(terminalIn, TCSADRAIN, &savedTermios);
    screenActive = 0;
}

void TerminalFrontend::reclaimDisplay() {
    if (!released_) return;
    released_ = false;
    pendingInterrupt = 0;   // a Ctrl-C typed for the child was the child's
    if (!started_) return;  // the screen starts with the next drawing
    setLineModesForKeys();
    screen_.enter();
    screenActive = 1;
    fullRedraw();
}

bool TerminalFrontend::hasColors() {
    if (started_) return screen_.colorLevel() > 0;
    if (colorsKnown_ < 0) {
        int error = 0;
        TERMINAL* previous = cur_term;
        colorsKnown_ = 0;
        if (setupterm(nullptr, terminalOut, &error) == OK) {
            colorsKnown_ = tigetnum("colors") >= 8 ? 1 : 0;
            del_curterm(cur_term);
        }
        set_curterm(previous);
    }
    return colorsKnown_ == 1;
}

// Asked to end from outside, the process ends without the work of exit()
// (static destructors, the sanitizers' leak check), which can hold up its end.
void TerminalFrontend::shutdown(int exitCode) {
    restoreTerminal();
    if (pendingExitSignal != 0) {
        std::fflush(nullptr);
        _exit(exitCode);
    }
    std::exit(exitCode);
}

}  // namespace

std::unique_ptr<Frontend> makeTerminalFrontend() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
        std::fprintf(stderr,
                     "Zelvaran needs a full-screen terminal, but TERM is %s.\n"
                     "Run it in a terminal emulator or set TERM to the terminal's type.\n",
                     term == nullptr || *term == '\0' ? "not set" : "\"dumb\"");
        std::exit(1);
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
        if (tty >= 0) {
            if (!isatty(STDIN_FILENO)) terminalIn = tty;
            if (!isatty(STDOUT_FILENO)) terminalOut = tty;
        }
    }
    return std::make_unique<TerminalFrontend>();
}

}  // namespace dos
