// The frontend of the tests: keys from a script, a virtual clock that only
// ticks and tones advance, a log of tones and printed text, and a callback
// whenever the program waits for a key.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "dos/frontend.h"

namespace dos {

struct ScriptedKey {
    std::uint8_t character = 0;
    std::uint8_t scan = 0;
    bool typeAhead = false;  // already waiting: a key-waiting poll sees it
    bool ctrlBreak = false;
    bool withNext = false;  // the next key arrives at the same moment (a paste)
};

struct ToneRecord {
    unsigned hertz;
    unsigned ticks;
};

class ScriptedFrontend : public Frontend {
public:
    std::deque<ScriptedKey> script;
    std::time_t clockStart = 0;
    std::vector<ToneRecord> tones;
    std::string printed;
    std::function<void()> onWait;       // the program waits for a key
    std::function<void()> onExhausted;  // ... and the script is empty; must not return
    std::function<void(int)> onShutdown;  // must not return

    void waitInput(int timeoutMs) override;
    void takeArrivals() override {}  // keys arrive at the waits
    void present() override {}
    void speakerOn(unsigned hertz) override;
    void speakerOff() override;
    std::uint64_t monotonicMs() override { return ms_; }
    void sleepUntilMs(std::uint64_t ms) override;
    std::time_t wallClock() override;
    void printText(std::string_view text) override { printed += text; }
    void releaseDisplay() override {}
    void reclaimDisplay() override {}
    bool hasColors() override { return true; }
    [[noreturn]] void shutdown(int exitCode) override;

private:
    // The front key and those that arrive with it.
    void deliverFront();

    std::uint64_t ms_ = 0;
    unsigned toneHertz_ = 0;
    std::uint64_t toneStartMs_ = 0;
};

}  // namespace dos
