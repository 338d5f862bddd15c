// The program's interrupt hooks: Ctrl-Break (1Bh) and Ctrl-C (23h) go to one
// handler that only counts, and the critical-error hook (24h).
#pragma once

#include <cstdint>

#include "dos/bios.h"

namespace dos {

// Incremented by the Ctrl-Break / Ctrl-C handler, cleared by the main loop
// after every key and by the interrupt poll.
extern volatile std::uint16_t breakCounter;

// The program's critical error handler, which draws its box with the screen
// layer above this one; installHooks puts it on the hard-error hook.
void setProgramCriticalHandler(CriticalErrorHandler handler);

// Saves the three vectors and installs the handlers (once: a second call
// while they are in does nothing).
void installHooks();
// Puts the saved vectors back.
void removeHooks();
bool hooksInstalled();

}  // namespace dos
