/*
 * Runs the program on a scripted PC and collects what it showed, sounded and printed. runScenario
 * builds a temporary drive tree and forks; the child installs a scripted front end, enters the
 * program and writes tagged records to a pipe, which the parent reads to its end and turns into a
 * Result. Writer and reader must agree on the order and width of each field, since the records are
 * raw bytes. The in-process half, begun by startPc, uses one static front end that throws where
 * the child would exit, and addKeys, tones and waits work on the state it sets up.
 */
#include "harness/scenario.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "config/settings.h"
#include "dos/bios.h"
#include "dos/cp437.h"
#include "runtime/control.h"
#include "shell/shell.h"
#include "ui/screen.h"

namespace zltest {

namespace {

// The memory holds two bytes a cell, character then attribute, so a row takes 160 bytes: row 1,
// column 3 has its character at 166 and its attribute at 167. The rows become UTF-8, where a byte
// index is no longer a column; use characters or cp437() for positions.
Snapshot snapshotOf(const std::uint8_t* cells) {
    Snapshot s;
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            std::uint8_t ch = cells[r * 160 + c * 2];
            s.characters[r][c] = ch;
            s.attributes[r][c] = cells[r * 160 + c * 2 + 1];
            dos::appendUtf8(s.rows[r], dos::cp437ToUnicode(ch));
        }
    }
    dos::CursorInfo cursor = dos::readCursor(0);
    s.cursorRow = cursor.row;
    s.cursorColumn = cursor.column;
    s.cursorVisible = !dos::cursorHidden();
    s.insertCursor = dos::insertShapedCursor();
    return s;
}

// ---- Result transfer from the child ----

void writeAll(int fd, const void* data, std::size_t n) {
    // One write to a pipe may take only part of the data, so the loop goes on from where the last
    // one stopped. An error ends it without a report, and the reader then finds a short record.
    auto* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w <= 0) return;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Copies the object's own bytes, which works because both ends are the same program after a fork.
// Only for types without pointers; strings go through writeString.
template <typename T>
void writeValue(int fd, const T& v) {
    writeAll(fd, &v, sizeof v);
}

// A 32-bit length comes first, so the text may hold any byte, newlines and NULs included.
void writeString(int fd, const std::string& s) {
    writeValue(fd, static_cast<std::uint32_t>(s.size()));
    writeAll(fd, s.data(), s.size());
}

struct ChildLog {
    int fd = -1;
    std::vector<Snapshot>* waits = nullptr;
};
ChildLog childLog;

// Sends all characters, then all attributes, then the cursor fields. The UTF-8 rows are not sent,
// as readLog makes them again from the characters. A change of order here needs the same change
// there.
void writeSnapshot(int fd, const Snapshot& s) {
    writeValue(fd, 'S');
    for (int r = 0; r < 25; ++r)
        writeAll(fd, s.characters[r].data(), 80);
    for (int r = 0; r < 25; ++r)
        writeAll(fd, s.attributes[r].data(), 80);
    writeValue(fd, s.cursorRow);
    writeValue(fd, s.cursorColumn);
    writeValue(fd, s.cursorVisible);
    writeValue(fd, s.insertCursor);
}

// Filled in by runChild and called by writeEnd, so it sees the child's memory as the run left it.
std::function<std::string()> childProbe;

// Closes the log: the probe's text if there is a probe, one record for each tone, the printed
// text, and last the ending itself, 'X' for a shutdown with its code or 'E' for a script that ran
// out.
void writeEnd(int fd, char kind, int code, const dos::ScriptedFrontend& frontend) {
    if (childProbe) {
        writeValue(fd, 'I');
        writeString(fd, childProbe());
    }
    for (const auto& t : frontend.tones) {
        writeValue(fd, 'T');
        writeValue(fd, t.hertz);
        writeValue(fd, t.ticks);
    }
    writeValue(fd, 'P');
    writeString(fd, frontend.printed);
    writeValue(fd, kind);
    writeValue(fd, code);
}

// False when fewer than n bytes were left. readLog relies on this to stop at the end of the log,
// where no further kind byte can be read.
bool readAll(std::istream& in, void* data, std::size_t n) {
    in.read(static_cast<char*>(data), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

template <typename T>
bool readValue(std::istream& in, T& v) {
    return readAll(in, &v, sizeof v);
}

// Takes records until the log ends, so a child that died midway still gives the screens it had
// sent. With neither an 'X' nor an 'E' record, exitCode stays -1 and scriptExhausted false, which
// runScenario uses to fall back on the process status.
void readLog(std::istream& in, Result& result) {
    char kind;
    while (readValue(in, kind)) {
        if (kind == 'S') {
            std::uint8_t cells[4000];
            std::array<std::array<std::uint8_t, 80>, 25> chars{}, attrs{};
            for (int r = 0; r < 25; ++r)
                readAll(in, chars[r].data(), 80);
            for (int r = 0; r < 25; ++r)
                readAll(in, attrs[r].data(), 80);
            for (int r = 0; r < 25; ++r)
                for (int c = 0; c < 80; ++c) {
                    cells[r * 160 + c * 2] = chars[r][c];
                    cells[r * 160 + c * 2 + 1] = attrs[r][c];
                }
            Snapshot s;
            for (int r = 0; r < 25; ++r) {
                s.characters[r] = chars[r];
                s.attributes[r] = attrs[r];
                for (int c = 0; c < 80; ++c)
                    dos::appendUtf8(s.rows[r], dos::cp437ToUnicode(cells[r * 160 + c * 2]));
            }
            readValue(in, s.cursorRow);
            readValue(in, s.cursorColumn);
            readValue(in, s.cursorVisible);
            readValue(in, s.insertCursor);
            result.screens.push_back(std::move(s));
        } else if (kind == 'T') {
            Tone t{};
            readValue(in, t.hertz);
            readValue(in, t.ticks);
            result.tones.push_back(t);
        } else if (kind == 'P') {
            std::uint32_t n = 0;
            readValue(in, n);
            result.printed.resize(n);
            readAll(in, result.printed.data(), n);
        } else if (kind == 'I') {
            std::uint32_t n = 0;
            readValue(in, n);
            result.probe.resize(n);
            readAll(in, result.probe.data(), n);
        } else if (kind == 'X' || kind == 'E') {
            // Both endings carry a code, so it is read before the kinds part; otherwise its four
            // bytes would be taken for the next records. For 'E' the code is dropped.
            int code = 0;
            readValue(in, code);
            if (kind == 'X')
                result.exitCode = code;
            else
                result.scriptExhausted = true;
        }
    }
}

// Puts the root before each relative path in a list split at semicolons: with root /tmp/r,
// "C=c;D=/x" becomes "C=/tmp/r/c;D=/x". Empty items vanish. An item without "=" is taken whole as
// a path, because npos + 1 wraps to 0.
std::string absoluteDrives(const std::string& drives, const std::string& root) {
    std::string out;
    std::stringstream in(drives);
    std::string item;
    while (std::getline(in, item, ';')) {
        if (item.empty()) continue;
        auto eq = item.find('=');
        std::string path = item.substr(eq + 1);
        if (path.empty() || path[0] != '/') path = root + "/" + path;
        if (!out.empty()) out += ';';
        out += item.substr(0, eq + 1) + path;
    }
    return out;
}

// The log goes to the parent through a pipe: no limit the scenario sets on
// the child's files, and no user it becomes, keeps it from arriving.
[[noreturn]] void runChild(const Scenario& scenario, const std::string& root, int fd) {
    // A fixed time zone makes the clock and the file times come out alike on every host.
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("ZLDRIVES", absoluteDrives(scenario.drives, root).c_str(), 1);
    setenv("ZLFILES", (root + "/c").c_str(), 1);
    if (scenario.zlpc.empty())
        unsetenv("ZLPC");
    else
        setenv("ZLPC", scenario.zlpc.c_str(), 1);
    // Variables the host happens to have set must not change the run; the scenario's own come
    // after, so they win over all those set above.
    unsetenv("NO_COLOR");
    for (const auto& [name, value] : scenario.env)
        setenv(name.c_str(), value.c_str(), 1);
    // Status 126 reaches the parent as the exit code, since no ending record is written. The setup
    // below therefore runs with the start directory as working directory.
    if (chdir((root + "/" + scenario.startDirectory).c_str()) != 0) std::_Exit(126);
    if (scenario.setup) scenario.setup(root);
    childProbe = scenario.probe;

    // Static, so the callbacks can name these objects without capturing them and they last until
    // the process ends.
    static dos::ScriptedFrontend frontend;
    frontend.clockStart = scenario.clock;
    frontend.script.assign(scenario.keys.begin(), scenario.keys.end());
    static std::function<void()> started;
    started = scenario.started;
    static std::function<void(const std::string&, int)> betweenKeys;
    betweenKeys = scenario.betweenKeys;
    frontend.onWait = [fd, root] {
        static int waits = 0;
        // The exchange empties started before the call, so it runs at the first wait only, and
        // ahead of the snapshot, which already shows its effects. betweenKeys comes after the
        // snapshot, so its changes can show at the next wait at the earliest.
        if (started) std::exchange(started, nullptr)();
        writeSnapshot(fd, snapshotOf(dos::displayedMemory()));
        if (betweenKeys) betweenKeys(root, waits++);
    };
    frontend.onExhausted = [fd] {
        writeEnd(fd, 'E', 0, frontend);
        ::close(fd);
        // Leaves at once, without exit handlers or static destructors. The status 125 is not seen
        // in the Result, as the 'E' record sets exitCode to -1.
        std::_Exit(125);
    };
    frontend.onShutdown = [fd](int code) {
        writeEnd(fd, 'X', code, frontend);
        ::close(fd);
    };
    dos::setFrontend(&frontend);

    // argv points into these strings, so args must be complete before the pointers are taken and
    // must not change afterwards. The closing null is not counted in argc.
    std::vector<std::string> args{"ZELVARAN"};
    args.insert(args.end(), scenario.args.begin(), scenario.args.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    shell::programEntry(static_cast<int>(args.size()), argv.data());
}

// ---- In-process state ----

dos::ScriptedFrontend* inProcessFrontend = nullptr;
std::vector<Tone> inProcessTones;
std::vector<Snapshot> inProcessWaits;

}  // namespace

// Every keystroke has scan code 0 and the byte itself as its character, so a UTF-8 letter of two
// bytes becomes two keystrokes.
std::vector<Key> text(std::string_view s) {
    std::vector<Key> out;
    for (char c : s)
        out.push_back(Key{static_cast<std::uint8_t>(c), 0});
    return out;
}

// Each key but the last is marked as arriving with its successor. Writing the test as i + 1 < size
// keeps an empty text from wrapping below zero.
std::vector<Key> paste(std::string_view s) {
    std::vector<Key> out = text(s);
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        out[i].withNext = true;
    return out;
}

// Codes below 128 are plain characters. Others are searched for among scan codes 16 to 113 with
// the program's own translation, so the two cannot drift apart; a code that none of them gives
// throws.
Key key(runtime::KeyCode code) {
    if (code < 128) return Key{static_cast<std::uint8_t>(code), 0};
    for (int scan = 16; scan <= 113; ++scan)
        if (runtime::extendedKeyCode(static_cast<std::uint8_t>(scan)) == code)
            return Key{0, static_cast<std::uint8_t>(scan)};
    throw std::invalid_argument("no key gives this KeyCode");
}

Key ctrlBreakKey() {
    Key k;
    k.ctrlBreak = true;
    return k;
}

Key typeAhead(Key k) {
    k.typeAhead = true;
    return k;
}

std::string Snapshot::text() const {
    std::string out;
    for (int r = 0; r < 25; ++r) {
        out += rows[r];
        out += '\n';
    }
    return out;
}

// Raw code page bytes, one for each cell, cut off at the right edge: column 78 with length 5 gives
// two. Row and column themselves are not checked.
std::string Snapshot::cp437(int row, int column, int length) const {
    std::string out;
    for (int i = 0; i < length && column + i < 80; ++i)
        out += static_cast<char>(characters[row][column + i]);
    return out;
}

// Looks in each row by itself, so text that wraps to the next row is not found.
bool Snapshot::contains(std::string_view utf8) const {
    for (const auto& r : rows)
        if (r.find(utf8) != std::string::npos) return true;
    return false;
}

Result::Result(Result&& other) noexcept {
    *this = std::move(other);
}

Result& Result::operator=(Result&& other) noexcept {
    exitCode = other.exitCode;
    scriptExhausted = other.scriptExhausted;
    signal = other.signal;
    screens = std::move(other.screens);
    tones = std::move(other.tones);
    printed = std::move(other.printed);
    probe = std::move(other.probe);
    root = std::move(other.root);
    // A moved-from string may still hold its text, and then the other object's destructor would
    // delete the directory this one now owns.
    other.root.clear();
    return *this;
}

// The tree lives as long as its Result, so file() and exists() can be asked after the run. An
// empty root means there is nothing to remove.
Result::~Result() {
    if (!root.empty()) removeTree(root);
}

const Snapshot& Result::last() const {
    if (screens.empty()) throw std::logic_error("the program never waited for a key");
    return screens.back();
}

// A file that cannot be opened gives an empty string, just like an empty file; exists() tells the
// two apart.
std::string Result::file(const std::string& relative) const {
    std::ifstream in(root + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// lstat does not follow links, so a symbolic link counts even when its target is gone.
bool Result::exists(const std::string& relative) const {
    struct stat st;
    return ::lstat((root + "/" + relative).c_str(), &st) == 0;
}

std::string makeTempDirectory() {
    // An empty TMPDIR counts as unset. mkdtemp then replaces the six X's in place, so the pattern
    // ends up as the real path.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zltest.XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void removeTree(const std::string& path) {
    // Errors go into ec rather than being thrown, because the destructor of Result calls this.
    std::error_code ec;
    // Read-only entries would keep the tree; give every entry its write bit.
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        ::chmod(it->path().c_str(), 0755);
    std::filesystem::remove_all(path, ec);
}

void makeFixture(const std::string& root, const std::map<std::string, std::string>& files) {
    for (const auto& [relative, contents] : files) {
        std::filesystem::path path = std::filesystem::path(root) / relative;
        if (!relative.empty() && relative.back() == '/') {
            std::filesystem::create_directories(path);
            continue;
        }
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << contents;
    }
}

Result runScenario(const Scenario& scenario) {
    Result result;
    result.root = makeTempDirectory();
    makeFixture(result.root, scenario.files);
    std::filesystem::create_directories(result.root + "/" + scenario.startDirectory);
    int channel[2];
    // Close-on-exec keeps a program started by the child from holding the write end open, which
    // would keep the parent from seeing the end of the log.
    if (pipe2(channel, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        ::close(channel[0]);
        runChild(scenario, result.root, channel[1]);
    }
    ::close(channel[1]);
    std::string log;
    char buffer[65536];
    // The pipe is drained before waitpid: a child blocked on a full pipe would never end while the
    // parent waited for it. Reading ends at 0, when the last write end is closed, for which the
    // parent had to close its own copy first.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        log.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::istringstream in(log);
    readLog(in, result);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    // A program that ended without the frontend (a refused ZLPC, say) gives
    // its process status.
    if (!result.scriptExhausted && result.exitCode == -1 && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    // Running out of keys is reported by the flag alone, whatever the status says.
    if (result.scriptExhausted) result.exitCode = -1;
    return result;
}

// Starts a fresh PC for a test in this process: the old front end, tones and snapshots are dropped
// first. The endings throw ScriptExhausted or ProgramExited, so a test can catch them instead of
// losing its process.
void startPc(const std::vector<Key>& keys, const std::string& zlpc) {
    static dos::ScriptedFrontend frontend;
    frontend = dos::ScriptedFrontend{};
    inProcessFrontend = &frontend;
    inProcessTones.clear();
    inProcessWaits.clear();
    // The same moment as the default of Scenario::clock, so both kinds of test see one date.
    frontend.clockStart = 590752800;
    frontend.script.assign(keys.begin(), keys.end());
    frontend.onWait = [] { inProcessWaits.push_back(snapshotOf(dos::displayedMemory())); };
    frontend.onExhausted = [] { throw ScriptExhausted{}; };
    frontend.onShutdown = [](int code) { throw ProgramExited{code}; };
    dos::setFrontend(&frontend);
    if (zlpc.empty())
        unsetenv("ZLPC");
    else
        setenv("ZLPC", zlpc.c_str(), 1);
    dos::startMachine();
    runtime::setProgramControl({shell::exitCleanUp, shell::fatalError, shell::quitDialog});
    config::settings = config::defaultSettings();
    // The video mode is asked for after the machine has started, and it decides both the colour
    // table and the segment, which must match.
    bool mono = dos::getVideoMode().mode == 7;
    std::memcpy(config::liveColors,
                mono ? config::settings.monoColors : config::settings.colorColors,
                sizeof config::liveColors);
    ui::setVideoSegment(mono ? dos::monoSegment : dos::colorSegment);
    ui::selectColor(ui::NormalText);
    ui::setPosition(0, 0);
}

// Adds to the end of the script, behind keys not yet read. Needs an earlier startPc, as the front
// end pointer is null until then; tones() needs it too.
void addKeys(const std::vector<Key>& keys) {
    inProcessFrontend->script.insert(inProcessFrontend->script.end(), keys.begin(), keys.end());
}

Snapshot screen() {
    return snapshotOf(dos::displayedMemory());
}

// Rebuilt from the front end at each call, so a reference kept from an earlier call shows the new
// content.
const std::vector<Tone>& tones() {
    inProcessTones.clear();
    for (const auto& t : inProcessFrontend->tones)
        inProcessTones.push_back({t.hertz, t.ticks});
    return inProcessTones;
}

// Not const, so a test can clear the snapshots between two steps.
std::vector<Snapshot>& waits() {
    return inProcessWaits;
}

// Both pitch and length must be equal for a tone to count.
long countTones(const Result& result, const Tone& tone) {
    return std::count(result.tones.begin(), result.tones.end(), tone);
}

}  // namespace zltest
