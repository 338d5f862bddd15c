/*
 * Carries settings, paths and commands between the DOS side and the host. Lookups translate the
 * variables that hold paths and hand out pointers into a map kept here; other helpers resolve DOS
 * paths and quote them for a shell. runCommand and runShell both go through runChild, which picks
 * the directory and hands over the display, and runChildIn, which forks, waits and restores
 * signals and terminal modes. A shared flag records that the display is given, so a caller that
 * gave it beforehand keeps it given across several children.
 */
#include "dos/environment.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "dos/files.h"
#include "dos/frontend.h"
#include "dos/host_paths.h"

namespace dos {

namespace {

std::map<std::string, std::string, std::less<>> values;
bool displayIsGiven = false;

// The map owns the text, and its nodes do not move when other names are added. A returned pointer
// therefore holds until the same name is kept again.
const char* keep(const char* name, std::string value) {
    std::string& slot = values[name];
    slot = std::move(value);
    return slot.c_str();
}

// Turns a colon list into a semicolon list in the same order. Empty entries and directories
// without a DOS path are left out, so the result may be empty.
std::string dosSearchPath(const char* hostList) {
    std::string out;
    std::string_view list(hostList);
    std::size_t pos = 0;
    while (pos <= list.size()) {
        std::size_t end = list.find(':', pos);
        if (end == std::string_view::npos) end = list.size();
        std::string entry(list.substr(pos, end - pos));
        pos = end + 1;
        if (entry.empty()) continue;
        std::string dos = dosPathOfHost(entry);
        if (dos.empty()) continue;
        if (!out.empty()) out += ';';
        out += dos;
    }
    return out;
}

std::string executableDirectory() {
    char buffer[PATH_MAX];
    // readlink writes no closing NUL, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    std::string path(buffer, static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    // A program directly under the root, such as "/prog", gives "/" and not an empty string.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// strchr also finds the terminating NUL of its list, hence the separate test for 0.
bool isPlainShellCharacter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != 0 && std::strchr("_./-+:,@%=", c) != nullptr);
}

// The terminal's modes as a child found them, put back when it ends: a child
// killed in raw mode would leave the next child and the user without echo.
class TerminalModesKept {
  public:
    TerminalModesKept() : kept_(isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &modes_) == 0) {}
    ~TerminalModesKept() {
        if (kept_) tcsetattr(STDIN_FILENO, TCSANOW, &modes_);
    }
    TerminalModesKept(const TerminalModesKept&) = delete;
    TerminalModesKept& operator=(const TerminalModesKept&) = delete;

  private:
    // Must stay declared before kept_: members are initialised in this order, and the other way
    // round this would wipe the modes tcgetattr had just stored.
    termios modes_{};
    bool kept_;
};

// Runs argv in a child with the default signal dispositions and waits,
// ignoring the terminal's interrupt and quit keys meanwhile as system() does.
// The child starts in `directory` (when not empty) or not at all.
int runChildIn(const std::vector<std::string>& arguments, const std::string& directory) {
    TerminalModesKept modes;
    // The pointers borrow from arguments, which outlives the exec; execvp does not alter the
    // strings.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int report[2];
    // A successful exec closes the write end and the parent reads end of file; a failure sends
    // errno instead. That tells a program exiting with 127 from one that never started.
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    // Text still buffered goes out now, ahead of anything the child prints.
    std::fflush(nullptr);
    struct sigaction ignore {
    }, oldInterrupt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Set before the fork, so no key press can reach the parent in between with its old
    // disposition.
    sigaction(SIGINT, &ignore, &oldInterrupt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    pid_t child = fork();
    if (child == 0) {
        // Ignored signals and the signal mask survive an exec, so the child resets both or the
        // program would inherit them.
        for (int sig = 1; sig < NSIG; ++sig)
            if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        ::close(report[0]);
        if (directory.empty() || chdir(directory.c_str()) == 0) execvp(argv[0], argv.data());
        int error = errno;
        ssize_t ignored = ::write(report[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    ::close(report[1]);
    int status = -1;
    if (child > 0) {
        int error = 0;
        ssize_t got;
        // Waits until the child has started its program or failed. The parent's write end is
        // already closed, otherwise end of file would never come.
        do
            got = ::read(report[0], &error, sizeof error);
        while (got < 0 && errno == EINTR);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // A full error number means nothing was started: -1. Otherwise exit code 3 gives 3, and
        // death by signal 9 gives 137, as shells report it.
        if (got == static_cast<ssize_t>(sizeof error))
            status = -1;
        else if (WIFEXITED(status))
            status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            status = 128 + WTERMSIG(status);
    }
    ::close(report[0]);
    sigaction(SIGINT, &oldInterrupt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return child > 0 ? status : -1;
}

// A child of the program: in the DOS current directory, with the display.
int runChild(const std::vector<std::string>& arguments) {
    const Drive& drive = driveAt(currentDriveIndex());
    // With no mapped current drive the directory is empty and the child inherits the process's
    // own.
    std::string directory = drive.mapped ? drive.currentHost : std::string();
    // Only a display given here is taken back here.
    bool handOver = !displayIsGiven;
    if (handOver) giveDisplay();
    int status = runChildIn(arguments, directory);
    if (handOver) takeDisplay();
    return status;
}

}  // namespace

// Path variables come back in DOS form, or null when they have none; any other name returns the
// host's own pointer. PATH, if set, is never null but may be empty.
const char* getEnv(const char* name) {
    std::string_view key(name);
    if (key == "PATH") {
        const char* host = std::getenv("PATH");
        return host ? keep(name, dosSearchPath(host)) : nullptr;
    }
    if (key == "ZLFILES") {
        const char* host = std::getenv("ZLFILES");
        // Unset or empty falls back to the directory of the running executable.
        std::string dos = dosPathOfHost(host && *host ? host : executableDirectory());
        return dos.empty() ? nullptr : keep(name, dos);
    }
    if (key == "COMSPEC") {
        const char* host = std::getenv("COMSPEC");
        if (!host || !*host) return nullptr;
        std::string dos = dosPathOfHost(host);
        return dos.empty() ? nullptr : keep(name, dos);
    }
    return std::getenv(name);
}

std::string hostPath(const char* path) {
    Resolved target;
    if (resolveDosPath(path, target) != 0) return {};
    return target.host();
}

std::string dosPath(const char* path) {
    return dosPathOfHost(path);
}

std::string quoteForShell(std::string_view text) {
    // Empty text is not plain, so it becomes '' and still counts as an argument.
    bool plain = !text.empty();
    for (char c : text)
        plain = plain && isPlainShellCharacter(static_cast<unsigned char>(c));
    if (plain) return std::string(text);
    std::string out = "'";
    for (char c : text) {
        // A quote cannot stand inside single quotes, so they are closed, an escaped quote added
        // and reopened: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += '\'';
    return out;
}

bool hostExecutable(const char* dosPath) {
    Resolved target;
    if (resolveDosPath(dosPath, target) != 0 || !target.exists || target.isRoot()) return false;
    struct stat st;
    // stat follows links, so a link to a program counts. Any one execute bit is enough, even if
    // this user may not run the file.
    return stat(target.host().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

std::string programCommand(const char* dosPath) {
    Resolved target;
    if (resolveDosPath(dosPath, target) != 0 || target.isRoot()) return {};
    const Drive& drive = driveAt(currentDriveIndex());
    // A bare name would make the shell search PATH; "./" names the file in the current directory,
    // where runChild starts its children.
    bool here = target.drive == currentDriveIndex() && target.directory == drive.currentHost;
    return quoteForShell(here ? "./" + target.name : target.host());
}

void recordLastDirectory() {
    const char* file = std::getenv("ZLLASTDIR");
    if (file == nullptr || *file == 0) return;
    // Resolved before the file is opened, so a failure here leaves its old contents alone.
    std::string path = hostPath(currentDirectory().c_str());
    if (path.empty()) return;
    path += '\n';
    int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const char* rest = path.data();
    std::size_t left = path.size();
    // A write may take only part of the text, so the rest is offered again; an interrupted one is
    // repeated.
    while (left > 0) {
        ssize_t n = ::write(fd, rest, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        rest += n;
        left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::string commandInterpreter() {
    // Reads the host values directly, since getEnv would give COMSPEC in DOS form, which cannot be
    // executed.
    for (const char* name : {"COMSPEC", "SHELL"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "/bin/sh";
}

void giveDisplay() {
    if (displayIsGiven) return;
    // Set even without a frontend, so calls do not nest: after two gives, one take reclaims the
    // display.
    displayIsGiven = true;
    if (hasFrontend()) frontend().releaseDisplay();
}

void takeDisplay() {
    if (!displayIsGiven) return;
    displayIsGiven = false;
    if (hasFrontend()) frontend().reclaimDisplay();
}

bool displayGiven() {
    return displayIsGiven;
}

int runCommand(const std::string& commandText) {
    return runChild({commandInterpreter(), "-c", commandText});
}

int runShell() {
    return runChild({commandInterpreter()});
}

}  // namespace dos
