// The file viewer: "View File" shows the current file of the active window
// full-screen, 22 lines at a time, as text or as a hex dump of 7-bit or 8-bit
// characters, with paging, scrolling, five bookmarks and a string search,
// under a menu bar of its own. While it is open the main loop hands it the
// movement keys, Enter, F5, F6 and Esc.
#pragma once

#include "runtime/keys.h"

namespace viewer {

// Opens the viewer on the current entry of the active window (Enter on a
// file, "View File  Alt-V"): "This file is empty!" and "Can't open " abandon
// the command, as does a screen or a buffer that memory cannot hold.
void openViewer();
// Esc and "Quit": the file window as it was, the main bar current again.
void closeViewer();

// Up, Down, PgUp, PgDn, Home, End, Left and Right.
void viewerMovement(runtime::KeyCode key);
void nextPage();      // also Enter
void findForward();   // F5
void findBackward();  // F6

// The "View File" item and every item of the viewer bar.
void installViewerCommands();

}  // namespace viewer
