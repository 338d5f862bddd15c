// The tree window: the tree of the current drive drawn as a grid of
// 15-character cells under the volume and path boxes, its highlight bar, the
// keys that move it, and showing the tree (Alt-T, "New").
#pragma once

#include <cstdint>

#include "runtime/keys.h"
#include "tree/tree_data.h"

namespace tree {

constexpr int treeGridTop = 4;  // screen row of the first grid row
constexpr int treeVisibleRows = 20;
constexpr int treeVisibleLevels = 5;
constexpr int treeCellWidth = 15;

// The node under the highlight bar.
extern TreeNode* treeCursor;
// The node of the current directory, drawn in its own colour.
extern TreeNode* treeCurrent;

// The visible part: rows top..bottom-1 and levels left..right-1.
struct TreeScroll {
    std::uint32_t top = 0;
    std::uint32_t bottom = treeVisibleRows;
    int left = 0;
    int right = treeVisibleLevels;
};
extern TreeScroll treeScroll;

// "Show Dir Tree           Alt-T": the tree of the current drive (kept,
// read from \ZL.DIR or scanned) in the tree window, the cursor on the
// current directory.
void showTree();
// "New": forgets the tree and scans the drive again.
void rescanTree();

// The cursor's path into treePath and at row 2 of the screen.
void writeTreePath();
// Moves the view so that the cursor is inside it; whether it moved.
bool scrollTree();
void drawTreeGrid();
// Asks the main loop to put the hardware cursor on the cursor's name.
void placeTreeCursor();
// Left, Right, Up, Down, Home, End and F3 move the cursor; PgUp and PgDn
// change nothing.
void treeMovement(runtime::KeyCode key);

}  // namespace tree
