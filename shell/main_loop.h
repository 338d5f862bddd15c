// The main loop's view flags and requests, set by the views and commands
// that own them and read before every key.
#pragma once

#include "shell/keys.h"

namespace shell {

struct ViewFlags {
    bool viewerActive = false;      // the file viewer has the screen
    bool treeActive = false;        // the directory tree window has the screen
    bool colorSetupActive = false;  // the screen-colour setup has the keyboard
    bool anotherView = false;       // viewer, tree window or help screens have the screen
};
extern ViewFlags views;

// Handles one key in the main loop's dispatch (exposed for the views that
// re-dispatch a key they were given back).
void dispatchKey(KeyCode key);

}  // namespace shell
