/*
 * Plays a scripted user: keys come from a queue and time is a counter that moves only when the
 * program sleeps. A wait with timeout 0 hands over just the keys marked as typed ahead, while
 * other waits run onWait and deliver the next key at once.
 */
#include "dos/scripted_frontend.h"

#include <cmath>
#include <cstdlib>
#include <unistd.h>

#include "dos/bios.h"

namespace dos {

namespace {

// The PC's timer ticks about 18.2 times a second; 1000 ms gives 18.
std::uint64_t tickOf(std::uint64_t ms) {
    return static_cast<std::uint64_t>(static_cast<double>(ms) * 1193182.0 / 65536.0 / 1000.0);
}

}  // namespace

void ScriptedFrontend::deliverFront() {
    bool more = true;
    while (more && !script.empty()) {
        ScriptedKey key = script.front();
        script.pop_front();
        if (key.ctrlBreak)
            ctrlBreak();
        else
            pushKeystroke({key.character, key.scan});
        more = key.withNext;
    }
}

// Without waiting, every key typed ahead is already there.
void ScriptedFrontend::waitInput(int timeoutMs) {
    if (timeoutMs == 0) {
        while (!script.empty() && script.front().typeAhead)
            deliverFront();
        return;
    }
    if (onWait) onWait();
    if (script.empty()) {
        if (onExhausted) onExhausted();
        // Ends the process if onExhausted is unset or returns, as no key could ever arrive.
        std::_Exit(125);
    }
    deliverFront();
}

void ScriptedFrontend::speakerOn(unsigned hertz) {
    toneHertz_ = hertz;
    toneStartMs_ = ms_;
}

void ScriptedFrontend::speakerOff() {
    // Counts the tick boundaries crossed, not the rounded duration: a tone from 50 to 100 ms lasts
    // 1 tick.
    unsigned ticks = static_cast<unsigned>(tickOf(ms_) - tickOf(toneStartMs_));
    tones.push_back({toneHertz_, ticks});
}

void ScriptedFrontend::sleepUntilMs(std::uint64_t ms) {
    if (ms > ms_) ms_ = ms;
}

std::time_t ScriptedFrontend::wallClock() {
    return clockStart + static_cast<std::time_t>(ms_ / 1000);
}

void ScriptedFrontend::shutdown(int exitCode) {
    if (onShutdown) onShutdown(exitCode);
    std::_Exit(exitCode);
}

}  // namespace dos
