// The terminal frontend in a real terminal: tmux runs the key-echo program
// (tests/term/keyecho.cpp) at 80 x 25, types keys into it and reads back
// what it shows, its colours, and the terminal it leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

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
    // Starts long work with `key` and waits until it shows `what`.
    void busy(const char* key, const char* what) {
        tmux.keys(key);
        EXPECT_TRUE(tmux.waitForText(what));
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

// Keys typed during long work wait in the buffer; a Ctrl-Break after them,
// typed or from outside, still reaches the 1Bh vector, so the work's next
// look at the keyboard sees it counted.
TEST(TerminalKeys, CtrlBreakDuringWorkIsCountedWithKeysWaiting) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char* what;
        std::function<void(KeyEcho&)> breakIn;
    };
    const Case cases[] = {
        {"Ctrl-\\", [](KeyEcho& e) { e.tmux.keys("'C-\\'"); }},
        {"SIGINT", [](KeyEcho& e) { e.signal("INT"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyEcho echo;
        ASSERT_TRUE(echo.started());
        echo.tmux.keys("W");
        ++echo.keys;  // shown once the work is over
        ASSERT_TRUE(echo.tmux.waitForText("working"));
        echo.tmux.keys("a b");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        c.breakIn(echo);
        EXPECT_TRUE(echo.tmux.waitForText("work interrupted"));
        EXPECT_TRUE(echo.tmux.waitForText("breaks 1"));
        EXPECT_EQ(echo.next([] {}), 'a');  // the keys typed meanwhile follow
        EXPECT_EQ(echo.next([] {}), 'b');
        echo.quit();
        EXPECT_EQ(echo.exitStatus(), 0);
    }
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
        {"stack overflow", "",           [](KeyEcho& e) { e.tmux.keys("O"); },      139},
        {"SIGINT without a Ctrl-Break hook", "--no-break-hook",
                                         [](KeyEcho& e) { e.signal("INT"); },       130},
        // Every other signal whose default ends a process.
        {"SIGUSR1",  "",                 [](KeyEcho& e) { e.signal("USR1"); },      138},
        {"SIGUSR2",  "",                 [](KeyEcho& e) { e.signal("USR2"); },      140},
        {"SIGPIPE",  "",                 [](KeyEcho& e) { e.signal("PIPE"); },      141},
        {"SIGALRM",  "",                 [](KeyEcho& e) { e.signal("ALRM"); },      142},
        {"SIGVTALRM", "",                [](KeyEcho& e) { e.signal("VTALRM"); },    154},
        {"SIGPROF",  "",                 [](KeyEcho& e) { e.signal("PROF"); },      155},
        {"SIGIO",    "",                 [](KeyEcho& e) { e.signal("IO"); },        157},
        {"SIGPWR",   "",                 [](KeyEcho& e) { e.signal("PWR"); },       158},
        {"signal 40 (real-time)", "",    [](KeyEcho& e) { e.signal("40"); },        168},
        {"SIGTRAP",  "",                 [](KeyEcho& e) { e.signal("TRAP"); },      133},
        {"SIGSYS",   "",                 [](KeyEcho& e) { e.signal("SYS"); },       159},
        {"SIGXCPU",  "",                 [](KeyEcho& e) { e.signal("XCPU"); },      152},
        // Asked to end while busy: at the work's next look at its input, or
        // without any look at all.
        {"SIGTERM during work", "",      [](KeyEcho& e) { e.busy("W", "working"); e.signal("TERM"); }, 143},
        {"SIGTERM while computing", "",  [](KeyEcho& e) { e.busy("C", "computing"); e.signal("TERM"); }, 143},
        {"SIGHUP while computing", "",   [](KeyEcho& e) { e.busy("C", "computing"); e.signal("HUP"); }, 129},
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

// A child program gets the terminal as the shell had it, on the normal
// screen; afterwards the program has its screen back, redrawn.
TEST(TerminalRestore, DisplayGivenToAChildAndTakenBack) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    KeyEcho echo("", "stty -g > modes.before;");
    ASSERT_TRUE(echo.started());
    EXPECT_EQ(echo.nextFromKeys("k"), 'k');
    echo.tmux.keys("R");
    ASSERT_TRUE(echo.tmux.waitForText("child running"));
    EXPECT_EQ(echo.tmux.format("#{alternate_on}"), "0");
    EXPECT_EQ(echo.tmux.format("#{cursor_flag}"), "1");
    echo.tmux.typeLine("hello");  // the line discipline echoes and edits it
    ASSERT_TRUE(echo.tmux.waitForText("keyecho ready"));
    EXPECT_EQ(echo.tmux.format("#{alternate_on}"), "1");
    EXPECT_EQ(echo.tmux.row(2).rfind("#00 key 107", 0), 0u);
    ++echo.keys;  // the R
    EXPECT_EQ(echo.nextFromKeys("z"), 'z');
    echo.quit();
    EXPECT_EQ(echo.exitStatus(), 0);
    EXPECT_NE(echo.tmux.screenText().find("child read hello"), std::string::npos);
    int status = -1;
    std::string directory = echo.tmux.directory();
    term_test::runCommand("cmp " + directory + "/modes.before " + directory + "/child.modes",
                          &status);
    EXPECT_EQ(status, 0) << "the child did not get the shell's terminal modes";
}

// With the display given, a pause after a child shows on the user's screen
// below what the child printed and takes one key without Enter; then the
// program's screen is back.
TEST(TerminalRestore, APauseAfterAChildTakesOneKeyOnTheUsersScreen) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    KeyEcho echo;
    ASSERT_TRUE(echo.started());
    echo.tmux.keys("P");
    ++echo.keys;  // shown only once the screen is back
    ASSERT_TRUE(echo.tmux.waitForText("Press any key to return."));
    EXPECT_EQ(echo.tmux.format("#{alternate_on}"), "0");
    std::string screen = echo.tmux.screenText();
    std::size_t child = screen.find("child of the pause");
    ASSERT_NE(child, std::string::npos);
    EXPECT_LT(child, screen.find("Press any key to return."));
    EXPECT_EQ(echo.nextFromKeys("x"), 'x');
    EXPECT_EQ(echo.tmux.format("#{alternate_on}"), "1");
    EXPECT_EQ(echo.tmux.row(2).rfind("#00 key 80", 0), 0u);
    echo.quit();
    EXPECT_EQ(echo.exitStatus(), 0);
}

// After a stop and continue from outside the screen is drawn anew, whatever
// was written to the terminal meanwhile. (Job control is off, so the shell
// leaves the stopped program in the foreground.)
TEST(TerminalScreen, RedrawnAfterContinue) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    KeyEcho echo("", "set +m;");
    ASSERT_TRUE(echo.started());
    echo.signal("STOP");
    std::string tty = echo.tmux.format("#{pane_tty}");
    term_test::runCommand("printf '\\033[H\\033[2Jgarbage' > " + tty);
    ASSERT_TRUE(echo.tmux.waitForText("garbage"));
    echo.signal("CONT");
    EXPECT_TRUE(echo.tmux.waitForText("keyecho ready"));
    EXPECT_EQ(echo.tmux.screenText().find("garbage"), std::string::npos);
    EXPECT_EQ(echo.nextFromKeys("a"), 'a');
    echo.quit();
    EXPECT_EQ(echo.exitStatus(), 0);
}

// ---- Colours and attributes ---------------------------------------------------

struct Style {
    int foreground = -1, background = -1;  // -1: the terminal's default
    bool bold = false, blink = false, reverse = false, underline = false;
};
struct Cell {
    std::string text;
    Style style;
};

// The cells of a row captured with escapes, each with the SGR state it has.
std::vector<Cell> cellsOf(const std::string& row) {
    std::vector<Cell> cells;
    Style style;
    for (std::size_t i = 0; i < row.size();) {
        if (row[i] == '\033' && i + 1 < row.size() && row[i + 1] == '[') {
            std::size_t end = row.find('m', i);
            if (end == std::string::npos) break;
            std::vector<int> codes;
            std::stringstream params(row.substr(i + 2, end - i - 2));
            for (std::string item; std::getline(params, item, ';');)
                codes.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
            if (codes.empty()) codes.push_back(0);
            for (std::size_t k = 0; k < codes.size(); ++k) {
                int code = codes[k];
                if (code == 0) style = Style{};
                if (code == 1) style.bold = true;
                if (code == 4) style.underline = true;
                if (code == 5) style.blink = true;
                if (code == 7) style.reverse = true;
                if (code == 22) style.bold = false;
                if (code == 24) style.underline = false;
                if (code == 25) style.blink = false;
                if (code == 27) style.reverse = false;
                if (code >= 30 && code <= 37) style.foreground = code - 30;
                if (code >= 90 && code <= 97) style.foreground = code - 90 + 8;
                if (code >= 40 && code <= 47) style.background = code - 40;
                if (code >= 100 && code <= 107) style.background = code - 100 + 8;
                if (code == 39) style.foreground = -1;
                if (code == 49) style.background = -1;
                if ((code == 38 || code == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
                    (code == 38 ? style.foreground : style.background) = codes[k + 2];
                    k += 2;
                }
            }
            i = end + 1;
            continue;
        }
        std::size_t length = 1;
        auto lead = static_cast<unsigned char>(row[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        cells.push_back({row.substr(i, length), style});
        i += length;
    }
    cells.resize(80, Cell{" ", Style{}});  // the capture leaves out trailing blanks
    return cells;
}

struct ColorCase {
    const char* environment;
    int column;  // in row 1: A 1Eh, B 4Fh, C 8Ch, D 70h, E 01h, F 00h
    const char* text;
    int foreground, background;
    bool bold, blink, reverse, underline;
};

TEST(TerminalScreen, AttributesAsColoursOrMonochrome) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    // clang-format off
    const ColorCase cases[] = {
        // 16 colours: PC blue 1 is curses' 4, PC brown/yellow 6 is curses' 3.
        {"",                   0, "A", 11,  4, false, false, false, false},
        {"",                   2, "B", 15,  1, false, false, false, false},
        {"",                   4, "C",  9,  0, false, true,  false, false},
        {"",                   6, "D",  0,  7, false, false, false, false},
        {"",                   8, "E",  4,  0, false, false, false, false},
        // 8 colours: bright foregrounds become bold.
        {"TERM=screen",        0, "A",  3,  4, true,  false, false, false},
        {"TERM=screen",        2, "B",  7,  1, true,  false, false, false},
        {"TERM=screen",        4, "C",  1,  0, true,  true,  false, false},
        // Mode 7: normal, intense, reverse, underline, blank.
        {"ZLPC=video=mono",    0, "A", -2, -2, true,  false, false, false},
        {"ZLPC=video=mono",    4, "C", -2, -2, true,  true,  false, false},
        {"ZLPC=video=mono",    6, "D", -2, -2, false, false, true,  false},
        {"ZLPC=video=mono",    8, "E", -2, -2, false, false, false, true},
        {"ZLPC=video=mono",   10, " ", -2, -2, false, false, false, false},
        // No colours in the terminal, or NO_COLOR: monochrome by default.
        {"TERM=vt100",         6, "D", -2, -2, false, false, true,  false},
        {"NO_COLOR=1",         8, "E", -2, -2, false, false, false, true},
    };
    // clang-format on
    std::string environment = "-";
    std::vector<Cell> cells;
    std::unique_ptr<KeyEcho> echo;
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(std::string(c.environment) + " column " + std::to_string(c.column));
        if (environment != c.environment) {
            environment = c.environment;
            echo = std::make_unique<KeyEcho>("", std::string(c.environment));
            ASSERT_TRUE(echo->started());
            cells = cellsOf(echo->tmux.screen(true).at(1));
        }
        const Style& style = cells[c.column].style;
        EXPECT_EQ(cells[c.column].text, c.text);
        if (c.foreground != -2) {
            EXPECT_EQ(style.foreground, c.foreground);
            EXPECT_EQ(style.background, c.background);
        }
        EXPECT_EQ(style.bold, c.bold);
        EXPECT_EQ(style.blink, c.blink);
        EXPECT_EQ(style.reverse, c.reverse);
        EXPECT_EQ(style.underline, c.underline);
    }
}

// A terminal smaller than 80 x 25 asks to be enlarged; a larger one shows the
// screen centred; resizing redraws.
TEST(TerminalScreen, EnlargeRequestCentringAndResize) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    KeyEcho echo("", "", "", 80, 24);
    ASSERT_TRUE(echo.tmux.waitForText("Please enlarge the terminal to 80 x 25"));
    EXPECT_EQ(echo.tmux.row(0).rfind("Please enlarge the terminal to 80 x 25", 0), 0u);
    EXPECT_EQ(echo.tmux.format("#{cursor_flag}"), "0");

    echo.tmux.tmux("resize-window -x 100 -y 29");
    ASSERT_TRUE(echo.tmux.waitForText("keyecho ready"));
    EXPECT_EQ(echo.tmux.row(2).rfind(std::string(10, ' ') + "keyecho ready", 0), 0u);
    EXPECT_EQ(echo.tmux.format("#{cursor_x},#{cursor_y}"), "23,2");
    echo.tmux.keys("a");
    EXPECT_TRUE(TmuxSession::waitFor(
        [&] { return echo.tmux.row(4).rfind(std::string(10, ' ') + "#00 key 97", 0) == 0; }));

    echo.tmux.tmux("resize-window -x 80 -y 25");
    EXPECT_TRUE(
        TmuxSession::waitFor([&] { return echo.tmux.row(0).rfind("keyecho ready", 0) == 0; }));
    EXPECT_EQ(echo.tmux.row(2).rfind("#00 key 97", 0), 0u);
    echo.quit();
    EXPECT_EQ(echo.exitStatus(), 0);
}

// Only changed cells are sent: one new key line costs a few bytes.
TEST(TerminalScreen, SmallChangeWritesFewBytes) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    KeyEcho echo;
    ASSERT_TRUE(echo.started());
    std::string log = echo.tmux.directory() + "/output";
    echo.tmux.tmux("pipe-pane -o " + term_test::shellQuote("cat > " + log));
    EXPECT_EQ(echo.nextFromKeys("a"), 'a');
    EXPECT_EQ(echo.nextFromKeys("b"), 'b');
    echo.tmux.tmux("pipe-pane");
    std::ifstream in(log, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GT(bytes.size(), 20u);  // both lines "#0N key 9N" were written
    EXPECT_LT(bytes.size(), 100u) << bytes;
    echo.quit();
}

// The Esc wait: a lone Esc once 25 ms pass without more bytes; ESCDELAY
// lengthens it, so an Esc and a letter soon after make Alt+letter.
TEST(TerminalKeys, EscapeWait) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char* environment;
        std::vector<int> expected;
    };
    const Case cases[] = {{"", {27, 'a'}}, {"ESCDELAY=3000", {160}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        KeyEcho echo("", c.environment);
        ASSERT_TRUE(echo.started());
        echo.tmux.keys("Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        echo.tmux.keys("a");
        for (int code : c.expected)
            EXPECT_EQ(echo.next([] {}), code);
        echo.quit();
        EXPECT_EQ(echo.exitStatus(), 0);
    }
}

// Text printed before the full screen starts goes to the terminal as it is
// and stays on the shell's screen.
TEST(TerminalScreen, PrintTextBeforeTheScreen) {
    if (!term_test::tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    KeyEcho echo("--print");
    ASSERT_TRUE(echo.started());
    EXPECT_EQ(echo.tmux.screenText().find("printed before the screen"), std::string::npos);
    echo.quit();
    EXPECT_EQ(echo.exitStatus(), 0);
    EXPECT_NE(echo.tmux.screenText().find("\n\nprinted before the screen\nrc=0"), std::string::npos)
        << echo.tmux.screenText();
}

// Without a usable terminal the program refuses to start.
TEST(TerminalStart, RefusesDumbOrMissingTerminal) {
    for (const char* environment : {"env TERM=dumb", "env -u TERM", "env TERM="}) {
        SCOPED_TRACE(environment);
        int status = -1;
        std::string output =
            term_test::runCommand(std::string(environment) + " " + keyecho() + " 2>&1", &status);
        EXPECT_EQ(status, 1);
        EXPECT_NE(output.find("Zelvaran needs a full-screen terminal, but TERM is"),
                  std::string::npos)
            << output;
        EXPECT_EQ(output.find('\033'), std::string::npos);
    }
}

}  // namespace
