// The menu items of the file-window commands: windows, sorting, extra
// information, rereads and the show-dirs modes.
#pragma once

namespace filewin {

void installWindowCommands();

}  // namespace filewin
