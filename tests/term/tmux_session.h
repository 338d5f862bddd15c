// A tmux server of its own with one 80 x 25 window running /bin/sh, for the
// terminal tests: type into it, read its screen (with colours) and state.
#pragma once

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace term_test {

// The screen column where `text` starts in `row` (counting characters, not
// bytes), or -1.
inline int columnOf(const std::string& row, const std::string& text) {
    std::size_t at = row.find(text);
    if (at == std::string::npos) return -1;
    int column = 0;
    for (std::size_t i = 0; i < at; ++i)
        if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++column;
    return column;
}

inline std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command; gives its standard output and sets `status` to its
// exit status.
inline std::string runCommand(const std::string& command, int* status = nullptr) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int raw = pclose(pipe);
    if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

inline bool tmuxInstalled() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

// Where the build put its programs (ctest sets ZL_BUILD_DIR).
inline std::string buildDir() {
    const char* dir = std::getenv("ZL_BUILD_DIR");
    return dir ? dir : "build";
}

// Sends SIGKILL to every process of the session `leader` leads.
inline void killSession(pid_t leader) {
    DIR* proc = opendir("/proc");
    if (!proc) return;
    while (dirent* entry = readdir(proc)) {
        pid_t pid = std::atoi(entry->d_name);
        if (pid > 0 && getsid(pid) == leader) kill(pid, SIGKILL);
    }
    closedir(proc);
}

class TmuxSession {
  public:
    explicit TmuxSession(int width = 80, int height = 25,
                         const std::string& terminal = "tmux-256color") {
        static int serial = 0;
        socket_ = "zlterm-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        directory_ = "/tmp/" + socket_;
        runCommand("mkdir -p " + directory_);
        tmux("-f /dev/null new-session -d -x " + std::to_string(width) + " -y " +
             std::to_string(height) + " \\; set -g default-terminal " + terminal +
             " \\; set -g remain-on-exit on \\; respawn-pane -k " +
             shellQuote("env -u NO_COLOR -u ZLPC -u ESCDELAY -u ZLDRIVES PS1='$ ' ENV= "
                        "LC_ALL=C.UTF-8 /bin/sh"));
        waitFor([this] { return screenText().find('$') != std::string::npos; });
    }
    ~TmuxSession() {
        // What still runs in the panes is killed outright rather than left to
        // the hang-up: a sanitized program's exit work without its terminal
        // can spin on and on after the test.
        std::string panes = tmux("list-panes -a -F '#{pane_pid}'");
        std::istringstream lines(panes);
        for (std::string pid; std::getline(lines, pid);)
            if (int leader = std::atoi(pid.c_str()); leader > 0) killSession(leader);
        std::string socketPath = tmux("display-message -p '#{socket_path}'");
        tmux("kill-server");
        // The server leaves its socket behind; one per session adds up.
        if (!socketPath.empty() && socketPath.back() == '\n') socketPath.pop_back();
        if (!socketPath.empty() && socketPath.front() == '/') unlink(socketPath.c_str());
        runCommand("rm -rf " + directory_);
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // A scratch directory that lives as long as the session.
    const std::string& directory() const { return directory_; }

    std::string tmux(const std::string& arguments) const {
        return runCommand("LC_ALL=C.UTF-8 tmux -u -L " + socket_ + " " + arguments + " 2>&1");
    }

    // Types a command line into the shell.
    void typeLine(const std::string& line) const {
        tmux("send-keys -l " + shellQuote(line));
        tmux("send-keys Enter");
    }
    // Presses keys by their tmux names ("M-a", "F5", "Left", ...).
    void keys(const std::string& names) const { tmux("send-keys " + names); }
    void hexKeys(const std::string& hex) const { tmux("send-keys -H " + hex); }
    void literal(const std::string& text) const { tmux("send-keys -l " + shellQuote(text)); }

    std::vector<std::string> screen(bool withEscapes = false) const {
        std::string text = tmux(std::string("capture-pane -p -N") + (withEscapes ? " -e" : ""));
        std::vector<std::string> rows;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            rows.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return rows;
    }
    std::string screenText() const { return tmux("capture-pane -p"); }
    std::string row(int index) const {
        std::vector<std::string> rows = screen();
        return index < int(rows.size()) ? rows[index] : std::string();
    }

    // A format of tmux's, e.g. "#{alternate_on}".
    std::string format(const std::string& text) const {
        std::string value = tmux("display -p " + shellQuote(text));
        while (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    }

    // Polls until `ready` holds or five seconds have passed.
    static bool waitFor(const std::function<bool()>& ready, int milliseconds = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (ready()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ready();
    }
    bool waitForText(const std::string& text, int milliseconds = 5000) const {
        return waitFor([&] { return screenText().find(text) != std::string::npos; }, milliseconds);
    }

  private:
    std::string socket_;
    std::string directory_;
};

}  // namespace term_test
