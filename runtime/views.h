// Which view has the screen and the keyboard: set by the views that own them,
// read by the main loop's dispatch and by whoever must not disturb them.
#pragma once

namespace runtime {

struct ViewFlags {
    bool viewerActive = false;      // the file viewer has the screen
    bool treeActive = false;        // the directory tree window has the screen
    bool colorSetupActive = false;  // the screen-colour setup has the keyboard
    bool anotherView = false;       // viewer, tree window or help screens have the screen
};
extern ViewFlags views;

}  // namespace runtime
