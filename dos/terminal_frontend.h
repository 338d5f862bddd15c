// The terminal frontend: video memory rendered with ncursesw on the alternate
// screen, terminal input decoded into BIOS keystrokes.
#pragma once

#include <memory>

#include "dos/frontend.h"

namespace dos {

// Refuses (message on stderr, exit 1) when TERM is unset or "dumb". Curses
// starts on the first drawing, so text printed before that reaches the
// terminal as it is.
std::unique_ptr<Frontend> makeTerminalFrontend();

}  // namespace dos
