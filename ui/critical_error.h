// The critical error handler: the Retry/Abort box over the screen for a
// device error DOS reports with its drive or device, registered as the
// program's handler on the hard-error hook.
#pragma once

#include <cstdint>

#include "dos/bios.h"

namespace ui {

// Makes the handler the one dos::installHooks puts on the hard-error hook.
void installCriticalErrorHandler();

// The box, then keys from the BIOS until R or A (either case): Retry, or
// Abort after the exit clean-up. The screen is as it was afterwards.
dos::CriticalAnswer criticalErrorHandler(unsigned deviceError, unsigned errorCode,
                                         const std::uint8_t* deviceHeader);

}  // namespace ui
