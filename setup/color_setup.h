// "Screen Colors": the colour setup, a mode of the main loop from its menu
// item until Accept, Reset, Quit or Esc. It edits a working copy of the ten
// ColorSlot attributes on a screen of its own (the slot names, a grid of the
// 16 x 8 colours, directions, the bar "Accept", "Reset", "Quit"); only
// Accept and Reset reach the live colours.
#pragma once

#include <cstdint>

#include "config/settings.h"
#include "runtime/keys.h"

namespace setup {

struct ColorSetupState {
    std::uint8_t editColors[config::colorSlotCount] = {};
    int currentSlot = 0;
};
extern ColorSetupState colorSetup;

// "Screen Colors": takes the live colours, draws the setup screen and gives
// the main loop's keys to colorSetupKey (runtime::views.colorSetupActive).
void startColorSetup();
// Left and Right change the current slot's background, Up and Down its
// foreground, PgUp and PgDn choose the slot; other keys are refused.
void colorSetupKey(runtime::KeyCode key);
// The bar's "Accept", "Reset" and "Quit", told apart by the hot letter; each
// ends the setup and brings the file windows and the main bar back.
void colorSetupChoice();
// Esc: as "Quit".
void leaveColorSetup();

}  // namespace setup
