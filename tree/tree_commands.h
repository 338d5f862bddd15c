// The tree bar's commands on the highlighted directory: Login, Mkdir and
// Rmdir, which change the disk and the tree together; and the wiring of
// every tree command into the menus.
#pragma once

namespace tree {

// Enter, F4 and "Login": makes the cursor's directory current and returns
// to the file windows; on failure the tree stays and the next showing scans.
void treeLogin();
// "Mkdir": a new subdirectory of the cursor's directory, named by the user
// and cut to 8.3; the cursor stays.
void treeMkdir();
// "Rmdir": removes the cursor's directory (not the root, not the current
// one); the cursor goes to a sibling, else to the parent.
void treeRmdir();

// Gives the menu items of the tree their actions.
void installTreeCommands();

}  // namespace tree
