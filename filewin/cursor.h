// Moving the highlight bar of the current window, and the speed search.
#pragma once

#include "runtime/keys.h"

namespace filewin {

// Where the main loop puts the hardware cursor before it reads the next key.
struct TextCursorRequest {
    bool requested = false;
    int row = 0;
    int column = 0;
};
extern TextCursorRequest textCursorRequest;

struct SpeedSearch {
    bool active = false;
    char text[13] = {};  // up to 12 characters, upper case
    int length = 0;
};
extern SpeedSearch speedSearch;

// Left, Right, Up, Down, PgUp, PgDn, Home or End.
void moveCursor(runtime::KeyCode key);
bool isVisible(int index);
// Makes entry `index` current: two cells redrawn when it is shown, else the
// window laid out around it and drawn again.
void moveCursorTo(int index);
void requestTextCursor(int index);
// 0 consumed, -1 refused (the caller beeps), otherwise the key to go on with.
int speedSearchKey(runtime::KeyCode key);

}  // namespace filewin
