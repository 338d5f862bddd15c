// The main loop: one key at a time, handed to the view that owns it.
#pragma once

#include "shell/shell.h"

namespace shell {

// The main loop: gives 176 (Alt-Q) when the user asks to quit.
int mainLoop();

// Handles one key in the main loop's dispatch (exposed for the views that
// re-dispatch a key they were given back).
void dispatchKey(KeyCode key);

}  // namespace shell
