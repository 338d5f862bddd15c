// The startup screen, also shown as the information screen.
#pragma once

namespace shell {

void drawStartupScreen();

}  // namespace shell
