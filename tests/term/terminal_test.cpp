// The terminal frontend in a real terminal: tmux runs the key-echo program
// (tests/term/keyecho.cpp) at 80 x 25, types keys into it and reads back
// what it shows, its colours, and the terminal it leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "tmux_session.h"

namespace {

using term_test::TmuxSession;

std::string keyecho() {
    return term_test::buildDir() + "/tests/keyecho";
}

// A session with keyecho started from its shell in the session's directory;
// `prefix` and `suffix` go around the command line, `options` after the
// program. The echo commands are split so the typed line does not hold
// the texts their output is found by.
struct KeyEcho {
    TmuxSession tmux;
    std::string pidFile;
    int keys = 0;

    explicit KeyEcho(const std::string& options = "", const std::string& prefix = "",
                     const std::string& suffix = "", int width = 80, int height = 25)
        : tmux(width, height), pidFile(tmux.directory() + "/pid") {
        tmux.typeLine("cd " + tmux.directory() + " && echo be\"\"fore");
        tmux.typeLine(prefix + " sh -c 'echo $$ > " + pidFile + "; exec " + keyecho() + " " +
                      options + "'; echo \"r\"\"c=$?\";" + suffix);
    }

    bool started(int milliseconds = 5000) const {
        return tmux.waitForText("keyecho ready", milliseconds);
    }

    // The KeyCode shown for the next key, after `press` typed something;
    // -1 when nothing came.
    int next(const std::function<void()>& press) {
        press();
        char label[16];
        std::snprintf(label, sizeof label, "#%02d key ", keys);
        int row = 2 + keys % 22;
        std::string text;
        bool shown = TmuxSession::waitFor([&] {
            text = tmux.row(row);
            return text.rfind(label, 0) == 0;
        });
        if (!shown) return -1;
        ++keys;
        return std::atoi(text.c_str() + std::strlen(label));
    }
    int nextFromKeys(const std::string& names) {
        return next([&] { tmux.keys(names); });
    }

    int pid() const {
        std::ifstream in(pidFile);
        int value = 0;
        in >> value;
        return value;
    }
    void signal(const char* name) const {
        term_test::runCommand(std::string("kill -") + name + " " + std::to_string(pid()));
    }

    // Waits for keyecho to end; gives its exit status, or -1.
    int exitStatus() const {
        if (!tmux.waitForText("rc=")) return -1;
        std::string text = tmux.screenText();
        return std::atoi(text.c_str() + text.find("rc=") + 3);
    }
    // The third "q" ends the program before it is shown.
    void quit() {
        nextFromKeys("q");
        nextFromKeys("q");
        tmux.keys("q");
    }
};

// ---- Keys -------------------------------------------------------------------------

struct KeyCase {
    const char* what;
    std::function<void(const TmuxSession&)> press;
    int keyCode;  // 0: the key is dropped, so the "x" typed after it shows
};

TEST(TerminalKeys, ReachTheProgramAsKeyCodes) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    auto names = [](const char* keys) { return [keys](const TmuxSession& t) { t.keys(keys); }; };
    auto hex = [](const char* bytes) {
        return [bytes](const TmuxSession& t) { t.hexKeys(bytes); };
    };
    // clang-format off
    const KeyCase cases[] = {
        {"Alt-A",               names("M-a"),        160},
        {"Alt-Q",               names("M-q"),        176},
        {"Alt-Z (shifted)",     names("M-Z"),        185},
        {"F2",                  names("F2"),         141},
        {"F5",                  names("F5"),         144},
        {"F10",                 names("F10"),        149},
        {"Alt-F3",              names("M-F3"),       152},
        {"Alt-F10",             names("M-F10"),      159},
        {"Alt-F3 as ESC ESC",   hex("1b 1b 5b 31 33 7e"), 152},
        {"Alt-F1 as ESC SS3",   hex("1b 1b 4f 50"),  150},
        {"F1 opens help",       names("F1"),         140},
        {"Left",                names("Left"),       128},
        {"Right",               names("Right"),      129},
        {"Up",                  names("Up"),         130},
        {"Down",                names("Down"),       131},
        {"PgUp",                names("PPage"),      132},
        {"PgDn",                names("NPage"),      133},
        {"Home",                names("Home"),       134},
        {"End",                 names("End"),        135},
        {"Ins",                 names("IC"),         136},
        {"Del",                 names("DC"),         137},
        {"lone Esc",            names("Escape"),      27},
        {"Enter",               names("Enter"),       13},
        {"Backspace",           names("BSpace"),       8},
        {"Tab",                 names("Tab"),          0},
        {"Ctrl-C is a key",     names("C-c"),        133},
        {"Ctrl-S is a key",     names("C-s"),        128},
        {"Ctrl-Z is a key",     names("C-z"),        131},
        {"letter",              names("k"),          'k'},
        {"UTF-8 e acute",       [](const TmuxSession& t) { t.literal("\xc3\xa9"); }, 0x82},
        {"Ctrl-Left dropped",   names("C-Left"),       0},
        {"Shift-F1 dropped",    names("S-F1"),         0},
        {"Ctrl-F5 dropped",     names("C-F5"),         0},
    };
    // clang-format on
    KeyEcho echo;
    ASSERT_TRUE(echo.started());
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.keyCode == 0 && std::string(c.what).find("dropped") != std::string::npos) {
            EXPECT_EQ(echo.next([&] {
                c.press(echo.tmux);
                echo.tmux.keys("x");
            }),
                      'x');
        } else {
            EXPECT_EQ(echo.next([&] { c.press(echo.tmux); }), c.keyCode);
        }
    }
    echo.quit();
    EXPECT_EQ(echo.exitStatus(), 0);
}

// Ctrl-\ and SIGINT from outside are Ctrl-Break: the 1Bh vector runs, the
// (0, 0) keystroke is swallowed by the key reader, and the program goes on.
TEST(TerminalKeys, CtrlBreakFromKeyAndFromSigint) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    KeyEcho echo;
    ASSERT_TRUE(echo.started());
    echo.tmux.keys("'C-\\'");
    EXPECT_TRUE(echo.tmux.waitForText("breaks 1"));
    echo.signal("INT");
    EXPECT_TRUE(echo.tmux.waitForText("breaks 2"));
    EXPECT_EQ(echo.nextFromKeys("y"), 'y');
    echo.quit();
    EXPECT_EQ(echo.exitStatus(), 0);
}

// ---- The terminal given back ------------------------------------------------

struct ExitCase {
    const char* what;
    const char* options;
    std::function<void(KeyEcho&)> end;
    int status;
};

TEST(TerminalRestore, EveryWayOut) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    // clang-format off
    const ExitCase cases[] = {
        {"q q q",    "",                 [](KeyEcho& e) { e.quit(); },                0},
        {"SIGTERM",  "",                 [](KeyEcho& e) { e.signal("TERM"); },      143},
        {"SIGHUP",   "",                 [](KeyEcho& e) { e.signal("HUP"); },       129},
        {"abort",    "--abort-on-bang",  [](KeyEcho& e) { e.tmux.keys("!"); },      134},
        {"SIGSEGV",  "",                 [](KeyEcho& e) { e.signal("SEGV"); },      139},
    };
    // clang-format on
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.what);
        KeyEcho echo(c.options, "stty -g > modes.before;", "stty -g > modes.after");
        ASSERT_TRUE(echo.started());
        EXPECT_EQ(echo.tmux.format("#{alternate_on}"), "1");
        echo.tmux.keys("I");  // an insert-shaped cursor, to be reset
        EXPECT_TRUE(echo.tmux.waitForText("#00 key 73"));
        c.end(echo);
        EXPECT_EQ(echo.exitStatus(), c.status);
        EXPECT_EQ(echo.tmux.format("#{alternate_on}"), "0");
        EXPECT_EQ(echo.tmux.format("#{cursor_flag}"), "1");
        // The shell's screen is back as it was, and so are the terminal modes.
        EXPECT_NE(echo.tmux.screenText().find("before\n"), std::string::npos);
        EXPECT_EQ(echo.tmux.screenText().find("keyecho ready"), std::string::npos);
        std::string directory = echo.tmux.directory();
        ASSERT_TRUE(TmuxSession::waitFor([&] {
            return term_test::runCommand("test -s " + directory + "/modes.after && echo y") ==
                   "y\n";
        }));
        int status = -1;
        term_test::runCommand("cmp " + directory + "/modes.before " + directory + "/modes.after",
                              &status);
        EXPECT_EQ(status, 0) << "terminal modes differ after exit";
    }
}

}  // namespace
