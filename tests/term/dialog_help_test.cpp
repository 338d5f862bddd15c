// build/zelvaran in tmux at 80 x 25: the quit dialog and the help screens
// with real keys, what they leave on the terminal, the exit code, and the
// host working directory the process ends in.
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using term_test::columnOf;
using term_test::TmuxSession;

const char* const quitQuestion = "Quit ZELVARAN and return to DOS? (y/N): ";
const char* const directoryQuestion = "Exit to current directory, or Return to original? (e/R): ";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What the terminal shows, colours included, and its cursor.
struct View {
    std::string cells;
    std::string cursor;  // "flag x y"
    bool operator==(const View&) const = default;
};

enum class HelpFile { shipped, missing, broken };

// zelvaran started from the shell of a tmux session in a fixture: drive C is
// <dir>/c holding the directory SUB, drive H is <dir>/h, the ZLFILES
// directory, holding zl.hlp as asked. The launch directory is C:\ .
// `environment` holds further assignments for the program's command line.
class ZelvaranRun {
  public:
    explicit ZelvaranRun(HelpFile help, const std::string& environment = "") {
        root_ = tmux_.directory();
        fs::create_directories(root_ + "/c/SUB");
        fs::create_directories(root_ + "/h");
        std::string build = fs::absolute(term_test::buildDir());
        std::string shipped = readFile(build + "/zl.hlp");
        if (help != HelpFile::missing) {
            EXPECT_FALSE(shipped.empty()) << "build/zl.hlp is missing";
            if (help == HelpFile::broken && !shipped.empty()) shipped[0] = 'X';
            std::ofstream(root_ + "/h/zl.hlp", std::ios::binary) << shipped;
        }
        tmux_.typeLine("cd " + term_test::shellQuote(root_ + "/c") +
                       " && stty -g > ../modes.before");
        tmux_.typeLine(environment +
                       " ZLDRIVES=" + term_test::shellQuote("C=" + root_ + "/c;H=" + root_ + "/h") +
                       " ZLFILES=" + term_test::shellQuote(root_ + "/h") + " " + build +
                       "/zelvaran; echo \"r\"\"c=$?\"; stty -g > ../modes.after");
        started_ = tmux_.waitForText("Press any key to continue");
    }

    bool started() const { return started_; }
    const TmuxSession& tmux() const { return tmux_; }
    const std::string& root() const { return root_; }

    // Ends the start-up wait; true once the file window and its bar are up.
    bool pastStartup() const {
        tmux_.keys("a");
        return TmuxSession::waitFor([&] {
            return columnOf(tmux_.row(0), " Dir  Files  Help") == 0 &&
                   tmux_.screenText().find("Ready!") != std::string::npos;
        });
    }

    // Where a hidden cursor stands does not show, so it is not compared.
    View view() const {
        std::string cursor = tmux_.format("#{cursor_flag} #{cursor_x} #{cursor_y}");
        return {tmux_.tmux("capture-pane -p -e -N"), cursor[0] == '1' ? cursor : "0"};
    }
    // A view that has stopped changing.
    View settledView() const {
        View last = view();
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            View next = view();
            if (next == last) return next;
            last = next;
        }
        return last;
    }
    ::testing::AssertionResult waitForView(const View& expected) const {
        View now;
        if (TmuxSession::waitFor([&] { return (now = view()) == expected; }))
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        if (now.cursor != expected.cursor)
            failure << "cursor " << now.cursor << ", expected " << expected.cursor << "\n";
        std::istringstream a(now.cells), b(expected.cells);
        std::string rowNow, rowExpected;
        for (int row = 0; std::getline(b, rowExpected); ++row)
            if (!std::getline(a, rowNow) || rowNow != rowExpected)
                failure << "row " << row << ": " << rowNow << "\n  expected: " << rowExpected
                        << "\n";
        return failure;
    }

    // The process zelvaran runs in: the pane shell's child.
    pid_t programPid() const {
        std::string shell = tmux_.format("#{pane_pid}");
        pid_t found = -1;
        TmuxSession::waitFor([&] {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator("/proc", error)) {
                std::string name = entry.path().filename();
                if (name.find_first_not_of("0123456789") != std::string::npos) continue;
                std::string stat = readFile(entry.path() / "stat");
                std::size_t close = stat.rfind(')');
                if (close == std::string::npos || stat.find("(zelvaran)") == std::string::npos)
                    continue;
                std::istringstream rest(stat.substr(close + 1));
                std::string state, parent;
                rest >> state >> parent;
                if (parent == shell) {
                    found = std::atoi(name.c_str());
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // The program's end as the shell saw it: the exit code it printed, or -1.
    int exitCodeShown() const {
        if (!tmux_.waitForText("rc=")) return -1;
        std::string text = tmux_.screenText();
        return std::atoi(text.c_str() + text.find("rc=") + 3);
    }

    // After the end: the shell's normal screen, a visible cursor and the
    // terminal modes the program found.
    void expectTerminalGivenBack() const {
        EXPECT_EQ(tmux_.format("#{alternate_on}"), "0");
        EXPECT_EQ(tmux_.format("#{cursor_flag}"), "1");
        std::string after = root_ + "/modes.after";
        ASSERT_TRUE(TmuxSession::waitFor([&] { return !readFile(after).empty(); }));
        EXPECT_EQ(readFile(root_ + "/modes.before"), readFile(after)) << "terminal modes differ";
    }

  private:
    TmuxSession tmux_;
    std::string root_;
    bool started_ = false;
};

std::string hostDirectoryOf(pid_t pid) {
    char target[PATH_MAX];
    ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/cwd").c_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// Watches a running process through ptrace and catches it on its way out,
// before the kernel lets go of its working directory.
class ExitWatch {
  public:
    explicit ExitWatch(pid_t pid) : pid_(pid) {
        attached_ = pid > 0 && ptrace(PTRACE_SEIZE, pid, nullptr,
                                      reinterpret_cast<void*>(PTRACE_O_TRACEEXIT)) == 0;
        if (!attached_) error_ = std::strerror(errno);
    }
    ~ExitWatch() {
        if (!attached_) return;
        // Not caught at its exit: stop it, so it can be let go.
        if (ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr) == 0) {
            int status;
            waitpid(pid_, &status, __WALL);
        }
        ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
    }
    ExitWatch(const ExitWatch&) = delete;
    ExitWatch& operator=(const ExitWatch&) = delete;

    bool attached() const { return attached_; }
    const std::string& error() const { return error_; }

    // Waits for the exit; true with the host working directory and the exit
    // code the process has at that moment.
    bool awaitExit(std::string* directory, int* exitCode) {
        bool caught = false;
        TmuxSession::waitFor([&] {
            int status;
            while (attached_ && waitpid(pid_, &status, WNOHANG | __WALL) == pid_) {
                if (!WIFSTOPPED(status)) {
                    attached_ = false;  // gone without an exit stop
                    return true;
                }
                if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
                    unsigned long raw = 0;
                    ptrace(PTRACE_GETEVENTMSG, pid_, nullptr, &raw);
                    *exitCode = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
                    *directory = hostDirectoryOf(pid_);
                    ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
                    attached_ = false;
                    caught = true;
                    return true;
                }
                // Another stop: a signal on its way in, which it gets.
                int signal = status >> 16 == PTRACE_EVENT_STOP ? 0 : WSTOPSIG(status);
                ptrace(PTRACE_CONT, pid_, nullptr, reinterpret_cast<void*>(signal));
            }
            return !attached_;
        });
        return caught;
    }

  private:
    pid_t pid_;
    bool attached_ = false;
    std::string error_;
};

TEST(QuitDialogInTerminal, NGoesOnAndYEndsWithCode0AndTheTerminalBack) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    ZelvaranRun run(HelpFile::shipped);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.pastStartup());
    const TmuxSession& tmux = run.tmux();
    View window = run.settledView();

    tmux.keys("M-q");
    ASSERT_TRUE(tmux.waitForText(quitQuestion));
    // The visible cursor sits in the answer field right after the question.
    std::vector<std::string> rows = tmux.screen();
    int row = 0;
    while (row < int(rows.size()) && columnOf(rows[row], quitQuestion) < 0)
        ++row;
    ASSERT_LT(row, int(rows.size()));
    int fieldColumn = columnOf(rows[row], quitQuestion) + int(std::strlen(quitQuestion));
    EXPECT_TRUE(TmuxSession::waitFor([&] {
        return run.view().cursor == "1 " + std::to_string(fieldColumn) + " " + std::to_string(row);
    })) << run.view().cursor;

    tmux.keys("n");
    EXPECT_TRUE(run.waitForView(window)) << "N gives the file window back as it was";

    tmux.keys("M-q");
    ASSERT_TRUE(tmux.waitForText(quitQuestion));
    tmux.keys("y");
    // In the launch directory Y ends at once, without the second question.
    EXPECT_EQ(run.exitCodeShown(), 0);
    run.expectTerminalGivenBack();
}

// After a change of directory the second question decides where the process
// ends: R, Enter (any key but E) go back to the launch directory, E stays.
TEST(QuitDialogInTerminal, AfterAChangeOfDirectoryTheSecondAnswerPicksTheDirectoryToEndIn) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char* change;
        std::vector<std::string> keys;  // tmux key names; "=text" types text
        const char* answer;
        bool staysInSub;
    };
    const Case cases[] = {
        {"Enter on SUB", {"Enter"}, "r", false},
        {"Alt-L SUB", {"M-l", "=SUB", "Enter"}, "Enter", false},
        {"Enter on SUB", {"Enter"}, "E", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.change) + ", answer " + c.answer);
        // A sanitizer build's leak check traces the exiting process itself,
        // which it cannot while this test does.
        ZelvaranRun run(HelpFile::shipped,
                        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"");
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.pastStartup());
        const TmuxSession& tmux = run.tmux();
        for (const std::string& key : c.keys)
            if (key[0] == '=')
                tmux.literal(key.substr(1));
            else
                tmux.keys(key);
        ASSERT_TRUE(tmux.waitForText("C:\\SUB "));
        pid_t pid = run.programPid();
        ASSERT_GT(pid, 0);
        std::string launch = fs::canonical(run.root() + "/c");
        std::string sub = fs::canonical(run.root() + "/c/SUB");
        EXPECT_TRUE(TmuxSession::waitFor([&] { return hostDirectoryOf(pid) == sub; }))
            << "the host directory follows the DOS one: " << hostDirectoryOf(pid);

        tmux.keys("M-q");
        ASSERT_TRUE(tmux.waitForText(quitQuestion));
        tmux.keys("y");
        ASSERT_TRUE(tmux.waitForText(directoryQuestion));
        ExitWatch watch(pid);
        if (!watch.attached()) {
            tmux.keys(c.answer);
            GTEST_SKIP() << "cannot trace the program: " << watch.error();
        }
        tmux.keys(c.answer);
        std::string directory;
        int exitCode = -1;
        ASSERT_TRUE(watch.awaitExit(&directory, &exitCode));
        EXPECT_EQ(directory, c.staysInSub ? sub : launch);
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(run.exitCodeShown(), 0);
        run.expectTerminalGivenBack();
    }
}

// Whether the terminal shows the help page titled `title`, with "Prev" on the bar
// or not.
::testing::AssertionResult showsHelpPage(const ZelvaranRun& run, const std::string& title,
                                         bool prev) {
    bool shown = TmuxSession::waitFor(
        [&] { return run.tmux().row(24).find(" " + title + " ") != std::string::npos; });
    std::string bar = run.tmux().row(0), status = run.tmux().row(24);
    if (!shown) return ::testing::AssertionFailure() << "status line: " << status;
    if ((bar.find(" Prev ") != std::string::npos) != prev)
        return ::testing::AssertionFailure()
               << "Prev " << (prev ? "missing" : "shown") << ": " << bar;
    if (bar.find(" Quit") == std::string::npos)
        return ::testing::AssertionFailure() << "no Quit: " << bar;
    return ::testing::AssertionSuccess();
}

// F1 from the file window, from the quit prompt and from an open pull-down:
// the first page, links and Prev, then Esc gives back exactly the screen and
// cursor of the wait, which goes on.
TEST(HelpInTerminal, F1OpensTheFirstPageAndEscReturnsToTheWaitingDialog) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char* where;
        const char* open;   // tmux key that brings up the wait, or none
        const char* shown;  // a text of that wait
        const char* leave;  // key that the wait answers to get back to the file window
    };
    const Case cases[] = {
        {"file window", nullptr, "Ready!", nullptr},
        {"quit prompt", "M-q", quitQuestion, "n"},
        {"Dir pull-down", "d", "Login New Directory", "Escape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ZelvaranRun run(HelpFile::shipped);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.pastStartup());
        const TmuxSession& tmux = run.tmux();
        View window = run.settledView();
        if (c.open) tmux.keys(c.open);
        ASSERT_TRUE(tmux.waitForText(c.shown));
        View waiting = run.settledView();

        tmux.keys("F1");
        ASSERT_TRUE(showsHelpPage(run, "Zelvaran Help", false));
        EXPECT_EQ(columnOf(tmux.row(0), " Keys  Dir  Files  Other"), 0) << tmux.row(0);
        EXPECT_TRUE(tmux.waitForText("Welcome to Zelvaran"));
        EXPECT_EQ(tmux.format("#{cursor_flag}"), "0");
        tmux.keys("f");
        EXPECT_TRUE(showsHelpPage(run, "The Files menu", true));
        tmux.keys("c");
        EXPECT_TRUE(showsHelpPage(run, "Copying and updating", true));
        tmux.keys("p");
        EXPECT_TRUE(showsHelpPage(run, "The Files menu", true));
        tmux.keys("p");
        EXPECT_TRUE(showsHelpPage(run, "Zelvaran Help", false));

        tmux.keys("Escape");
        EXPECT_TRUE(run.waitForView(waiting)) << "Esc gives back the screen of the wait";
        if (c.leave) {
            tmux.keys(c.leave);
            EXPECT_TRUE(run.waitForView(window)) << "the wait took the key";
        }
        tmux.keys("Escape");
        EXPECT_EQ(run.exitCodeShown(), 0);
    }
}

// Without zl.hlp, F1 at the start-up wait and at the quit prompt reports it
// (with the bell) and the wait goes on.
TEST(HelpInTerminal, AMissingHelpFileIsReportedAndTheWaitGoesOn) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    for (bool atPrompt : {false, true}) {
        SCOPED_TRACE(atPrompt ? "quit prompt" : "start-up wait");
        ZelvaranRun run(HelpFile::missing);
        ASSERT_TRUE(run.started());
        const TmuxSession& tmux = run.tmux();
        View window;
        if (atPrompt) {
            ASSERT_TRUE(run.pastStartup());
            window = run.settledView();
            tmux.keys("M-q");
            ASSERT_TRUE(tmux.waitForText(quitQuestion));
        }
        View waiting = run.settledView();

        ASSERT_EQ(tmux.format("#{window_bell_flag}"), "0");
        tmux.keys("F1");
        EXPECT_TRUE(tmux.waitForText("Can't open zl.hlp - no help available!"));
        EXPECT_TRUE(tmux.waitForText("Press ESC to continue"));
        EXPECT_TRUE(TmuxSession::waitFor([&] { return tmux.format("#{window_bell_flag}") == "1"; }))
            << "the message box's alert tone rings the terminal bell";
        tmux.keys("Escape");
        EXPECT_TRUE(run.waitForView(waiting)) << "the wait is back as it was";
        if (atPrompt) {
            tmux.keys("n");
            EXPECT_TRUE(run.waitForView(window)) << "the prompt took n";
        } else {
            EXPECT_TRUE(run.pastStartup()) << "the start-up wait took the key";
        }
        tmux.keys("Escape");
        EXPECT_EQ(run.exitCodeShown(), 0);
    }
}

// A help file that does not begin with "#": the message, then the command
// that was waiting (the quit prompt) is abandoned, so the next Esc reaches
// the main loop and ends the program; at the prompt it would only decline.
TEST(HelpInTerminal, AnUnreadableHelpFileAbandonsTheWaitingCommand) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    ZelvaranRun run(HelpFile::broken);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.pastStartup());
    const TmuxSession& tmux = run.tmux();
    tmux.keys("M-q");
    ASSERT_TRUE(tmux.waitForText(quitQuestion));
    tmux.keys("F1");
    ASSERT_TRUE(tmux.waitForText("Error reading help file - no help available!"));
    tmux.keys("Escape");
    EXPECT_TRUE(TmuxSession::waitFor(
        [&] { return tmux.screenText().find("Error reading help file") == std::string::npos; }));
    tmux.keys("Escape");
    EXPECT_EQ(run.exitCodeShown(), 0);
    run.expectTerminalGivenBack();
}

}  // namespace
