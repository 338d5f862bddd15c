// "Point and Go Setup" and "User Defined Keys": one dialog over either
// command table of the settings. It lists the ten entries, asks for the
// number of the entry to change and edits that entry's fields in place, one
// after another, until Esc or an empty number.
#pragma once

namespace setup {

// The menu action of both items: hot letter P edits the point-and-go table,
// any other the user-defined keys.
void tableDialog();

void pointAndGoDialog();
void userKeysDialog();

}  // namespace setup
