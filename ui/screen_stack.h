// The whole screen: the display set up at start-up over the user's video
// state and given back at exit and to child programs, and the screen-save
// stack of two that full-screen views push while they are open.
#pragma once

#include <cstdint>

namespace ui {

constexpr int colorMode = 3;
constexpr int monochromeMode = 7;

// Keeps the user's mode, page and cursor shape, then sets up mode 3 (or 7 on
// a monochrome adapter), the live colours of that mode and the video segment
// (a multitasker's shadow buffer when one runs).
void setUpDisplay();
int displayMode();  // 3 colour, 7 monochrome
std::uint16_t videoSegment();
// The mode, page and cursor shape the user had before the program started.
void restoreUserVideo();

void giveDisplayToChild();
void takeDisplayBack();

// Save abandons the command with "No memory to save screen image" when DOS
// has no block for it.
void saveScreen();
void restoreScreen();
int screenSaveDepth();

}  // namespace ui
