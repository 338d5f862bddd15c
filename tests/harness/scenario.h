// Scenario tests run the whole program on the scripted PC in a forked child;
// the in-process helpers drive single functions on the same PC.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dos/scripted_frontend.h"
#include "runtime/keys.h"

namespace zltest {

using Key = dos::ScriptedKey;

std::vector<Key> text(std::string_view s);   // one keystroke per byte
std::vector<Key> paste(std::string_view s);  // the same, all arriving at one moment
Key key(runtime::KeyCode code);              // the BIOS keystroke giving this KeyCode
Key ctrlBreakKey();
Key typeAhead(Key k);

inline void appendKeys(std::vector<Key>&) {}
template <typename... Rest>
void appendKeys(std::vector<Key>& out, const Key& k, const Rest&... rest);
template <typename... Rest>
void appendKeys(std::vector<Key>& out, const std::vector<Key>& ks, const Rest&... rest);
template <typename... Rest>
void appendKeys(std::vector<Key>& out, const char* s, const Rest&... rest);

template <typename... Rest>
void appendKeys(std::vector<Key>& out, const Key& k, const Rest&... rest) {
    out.push_back(k);
    appendKeys(out, rest...);
}
template <typename... Rest>
void appendKeys(std::vector<Key>& out, const std::vector<Key>& ks, const Rest&... rest) {
    out.insert(out.end(), ks.begin(), ks.end());
    appendKeys(out, rest...);
}
template <typename... Rest>
void appendKeys(std::vector<Key>& out, const char* s, const Rest&... rest) {
    auto ks = text(s);
    out.insert(out.end(), ks.begin(), ks.end());
    appendKeys(out, rest...);
}
// keys(key(runtime::key::AltQ), "y", text("abc")): a script from pieces.
template <typename... Parts>
std::vector<Key> keys(const Parts&... parts) {
    std::vector<Key> out;
    appendKeys(out, parts...);
    return out;
}

struct Snapshot {
    std::array<std::string, 25> rows;  // UTF-8
    std::array<std::array<std::uint8_t, 80>, 25> attributes{};
    std::array<std::array<std::uint8_t, 80>, 25> characters{};
    int cursorRow = 0;
    int cursorColumn = 0;
    bool cursorVisible = false;
    bool insertCursor = false;

    const std::string& row(int r) const { return rows[r]; }
    std::string text() const;
    std::uint8_t attr(int row, int column) const { return attributes[row][column]; }
    std::string cp437(int row, int column, int length) const;
    bool contains(std::string_view utf8) const;
};

struct Tone {
    unsigned hertz;
    unsigned ticks;
    bool operator==(const Tone&) const = default;
};

struct Scenario {
    std::map<std::string, std::string> files;
    std::string drives = "C=c";
    std::string startDirectory = "c";
    std::string zlpc;
    std::vector<std::string> args;
    std::vector<Key> keys;
    std::time_t clock = 590752800;  // 20-Sep-1988 10:00:00 UTC
    std::map<std::string, std::string> env;
    std::function<void(const std::string& root)> setup;
    // Runs in the child at the first wait for a key, when start-up has given
    // every menu item its action (a test replaces one here).
    std::function<void()> started;
    // Runs in the child at every wait for a key, after its snapshot, with the
    // root of the drives and the number of the wait (0 the first): a test
    // changes the files under the running program here.
    std::function<void(const std::string& root, int wait)> betweenKeys;
    // Runs in the child when the program ends or the script runs out; what it
    // gives comes back as Result::probe (a window on internal state).
    std::function<std::string()> probe;
};

struct Result {
    int exitCode = -1;
    bool scriptExhausted = false;
    int signal = 0;
    std::vector<Snapshot> screens;
    std::vector<Tone> tones;
    std::string printed;
    std::string probe;
    std::string root;

    Result() = default;
    Result(Result&& other) noexcept;
    Result& operator=(Result&& other) noexcept;
    Result(const Result&) = delete;
    ~Result();

    const Snapshot& last() const;
    std::string file(const std::string& relative) const;
    bool exists(const std::string& relative) const;
};

Result runScenario(const Scenario& scenario);

// The error beep of a refused key, as the tone log shows it.
constexpr Tone errorBeep{100, 5};
// How often the tone sounded in the run.
long countTones(const Result& result, const Tone& tone);
inline long countBeeps(const Result& result) {
    return countTones(result, errorBeep);
}

// Builds the fixture files under root (a key ending in "/" is a directory).
void makeFixture(const std::string& root, const std::map<std::string, std::string>& files);
// A fresh temporary directory.
std::string makeTempDirectory();
void removeTree(const std::string& path);

// ---- In-process ----
struct ScriptExhausted {};
struct ProgramExited {
    int code;
};
void startPc(const std::vector<Key>& keys = {}, const std::string& zlpc = "");
void addKeys(const std::vector<Key>& keys);
Snapshot screen();
const std::vector<Tone>& tones();
std::vector<Snapshot>& waits();

}  // namespace zltest
