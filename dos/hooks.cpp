/*
 * Points vectors 1Bh and 23h at one shared counter and installs the program's critical error
 * handler if one is set, saving the previous handlers for removal to restore.
 */
#include "dos/hooks.h"

#include "dos/bios.h"

namespace dos {

volatile std::uint16_t breakCounter = 0;

namespace {

struct SavedVectors {
    bool installed = false;
    InterruptHandler ctrlBreak = nullptr;
    InterruptHandler ctrlC = nullptr;
    CriticalErrorHandler critical = nullptr;
};

SavedVectors saved;
CriticalErrorHandler programCriticalHandler = nullptr;

void countBreak() {
    // Wraps: 65535 + 1 becomes 0.
    breakCounter = static_cast<std::uint16_t>(breakCounter + 1);
}

}  // namespace

// Only stores the handler: installHooks reads it, so a change while hooks are installed waits for
// the next installation.
void setProgramCriticalHandler(CriticalErrorHandler handler) {
    programCriticalHandler = handler;
}

void installHooks() {
    if (saved.installed) return;  // the vectors saved are the user's, not ours
    saved.ctrlBreak = getVector(0x1B);
    saved.ctrlC = getVector(0x23);
    saved.critical = getCriticalErrorHandler();
    setVector(0x1B, countBreak);
    setVector(0x23, countBreak);
    if (programCriticalHandler) setCriticalErrorHandler(programCriticalHandler);
    saved.installed = true;
}

void removeHooks() {
    if (!saved.installed) return;
    setVector(0x1B, saved.ctrlBreak);
    setVector(0x23, saved.ctrlC);
    // Restored even if installHooks left this handler alone, undoing changes made since.
    setCriticalErrorHandler(saved.critical);
    saved.installed = false;
}

bool hooksInstalled() {
    return saved.installed;
}

}  // namespace dos
