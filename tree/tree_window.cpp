/*
 * Draws the directory tree as a scrolling grid and moves a highlight through it. Showing the tree
 * loads it if the drive has changed, finds the current directory's node by its path, then draws
 * path, divider and grid. A key press picks another node and repaints only two cells unless the
 * view has to scroll. Nodes carry tree rows and levels, which treeScroll maps to screen cells, so
 * scrollTree must run after a cursor move and before cells are drawn or the hardware cursor is
 * placed.
 */
#include "tree/tree_window.h"

#include <strings.h>

#include <cstring>
#include <string_view>

#include "dos/drives.h"
#include "filewin/cursor.h"
#include "filewin/display.h"
#include "filewin/file_window.h"
#include "runtime/views.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"
#include "ui/screen.h"
#include "ui/status_line.h"

namespace tree {

TreeNode* treeCursor = &treeRoot;
TreeNode* treeCurrent = &treeRoot;
TreeScroll treeScroll;

namespace {

namespace key = runtime::key;

// clang-format off
constexpr std::uint8_t dividerLeft = 0xCC, dividerLine = 0xCD, dividerRight = 0xB9,
                       dividerJoin = 0xCA, border = 0xBA;
constexpr std::uint8_t firstWithNext = 0xC2, alone = 0xC4, laterWithNext = 0xC3,
                       laterLast = 0xC0, verticalLine = 0xB3, fillLine = 0xC4;
// clang-format on
constexpr int dividerRow = 3;
constexpr int dividerJoinColumn = 12;
constexpr int pathRow = 2;
constexpr int pathColumn = 14;
constexpr int pathWidth = 65;
constexpr int nameColumnInCell = 7;

bool rowVisible(std::uint32_t row) {
    return row >= treeScroll.top && row < treeScroll.bottom;
}

bool levelVisible(int level) {
    return level >= treeScroll.left && level < treeScroll.right;
}

bool nodeVisible(const TreeNode* node) {
    return rowVisible(node->row) && levelVisible(node->level);
}

// The row must not be less than top, because the subtraction is unsigned. Row 25 with top 6 gives
// 19 + 4 = 23, the last screen row of the grid.
int screenRow(std::uint32_t row) {
    return static_cast<int>(row - treeScroll.top) + treeGridTop;
}

int cellColumn(int level) {
    return (level - treeScroll.left) * treeCellWidth + 1;
}

// A next sibling calls for a line going down, a previous one for a line coming from above. The
// root, at level 0, has neither and gets a blank.
std::uint8_t connectorOf(const TreeNode* node) {
    if (node->level == 0) return ' ';
    if (node->prevSibling == nullptr) return node->nextSibling != nullptr ? firstWithNext : alone;
    return node->nextSibling != nullptr ? laterWithNext : laterLast;
}

ui::ColorSlot colorOf(const TreeNode* node) {
    if (node == treeCursor) return ui::HighlightedText;
    if (node == treeCurrent) return ui::TaggedFileNameText;
    return ui::NormalText;
}

void drawCell(const TreeNode* node, ui::ColorSlot slot) {
    ui::ColorSlot previous = ui::selectColor(ui::NormalText);
    ui::setPosition(screenRow(node->row), cellColumn(node->level));
    ui::putChar(connectorOf(node));
    ui::selectColor(slot);
    std::string_view name(node->name, strnlen(node->name, treeNameSize - 1));
    ui::putChar(' ');
    ui::putText(name);
    ui::putChar(' ');
    // The fill makes up for a short name, so all cells are equally wide and cover what was drawn
    // there before. With children it is a line towards the next level's column.
    ui::putRepeated(node->firstChild != nullptr ? fillLine : ' ',
                    treeNameSize - 1 - static_cast<int>(name.size()));
    ui::selectColor(previous);
}

void blankGridRow(int screen) {
    ui::ColorSlot previous = ui::selectColor(ui::BackgroundText);
    ui::putCharAt(screen, 0, border);
    ui::putCharAt(screen, 79, border);
    ui::selectColor(ui::NormalText);
    ui::putRepeatedAt(screen, 1, ' ', 78);
    ui::selectColor(previous);
}

// The line from a node's previous sibling down to it, in the rows between.
void drawVerticalLines(const TreeNode* node) {
    if (!levelVisible(node->level)) return;
    int column = cellColumn(node->level);
    ui::ColorSlot previous = ui::selectColor(ui::NormalText);
    // Siblings on rows 4 and 8 get bars on rows 5, 6 and 7; the node's own connector ends the
    // line. The caller must have checked that a previous sibling exists.
    for (std::uint32_t row = node->prevSibling->row + 1; row < node->row; ++row) {
        if (row >= treeScroll.bottom) break;
        if (rowVisible(row)) ui::putCharAt(screenRow(row), column, verticalLine);
    }
    ui::selectColor(previous);
}

void drawDivider() {
    ui::ColorSlot previous = ui::selectColor(ui::BackgroundText);
    ui::putCharAt(dividerRow, 0, dividerLeft);
    ui::putRepeated(dividerLine, 78);
    ui::putChar(dividerRight);
    ui::putCharAt(dividerRow, dividerJoinColumn, dividerJoin);
    ui::selectColor(previous);
}

// Steps through the whole tree and skips other levels, so Up and Down can cross into another
// parent's children. Null at the end of the walk leaves the cursor where it is.
TreeNode* sameLevel(TreeNode* from, TreeNode* (*step)(const TreeNode*)) {
    for (TreeNode* node = step(from); node != nullptr; node = step(node))
        if (node->level == from->level) return node;
    return nullptr;
}

TreeNode* nextNode(const TreeNode* node) {
    return nextInTree(node);
}

TreeNode* targetOf(runtime::KeyCode k) {
    switch (k) {
        case key::Left:
            return prevInTree(treeCursor);
        case key::Right:
            return nextInTree(treeCursor);
        case key::Up:
            return sameLevel(treeCursor, prevInTree);
        case key::Down:
            return sameLevel(treeCursor, nextNode);
        case key::Home:
            return &treeRoot;
        case key::End:
            return lastInTree();
        case key::F3:
            return treeCursor->parent;
        default:
            return nullptr;
    }
}

// The node of the current directory: followed name by name from the root;
// the root itself when a name is not in the tree.
TreeNode* findCurrentNode() {
    std::string_view rest = filewin::current.path;
    rest.remove_prefix(std::min<std::size_t>(rest.size(), 3));
    TreeNode* node = &treeRoot;
    // For WORK\SRC the first pass takes WORK and leaves SRC, which is then looked up among WORK's
    // children. Without a further backslash the rest becomes empty and ends the loop.
    while (!rest.empty()) {
        std::size_t slash = rest.find('\\');
        std::string component(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        TreeNode* child = node->firstChild;
        while (child != nullptr && strcasecmp(child->name, component.c_str()) != 0)
            child = child->nextSibling;
        if (child == nullptr) return &treeRoot;
        node = child;
    }
    return node;
}

// The old nodes are freed here, so treeCursor and treeCurrent must be set again before anything
// uses them; showTree does that straight after the call.
void loadTree(char drive) {
    freeTree();
    treeDrive = drive;
    std::memset(treeRoot.name, 0, sizeof treeRoot.name);
    std::memcpy(treeRoot.name, filewin::current.path, strnlen(filewin::current.path, 3));
    treePath = treeRoot.name;
    // A requested rescan is tested first, so the tree file is not read at all then. Otherwise
    // scanning is the fallback when reading fails.
    if (treeRescan || !readTreeFile()) {
        ui::showStatus(0, "Scanning directories...");
        scanDrive();
        ui::clearStatus(0);
        treeRescan = false;
    }
    numberTree();
    treeScroll = TreeScroll{};
    treeChanged = false;
}

void openTreeWindow() {
    writeTreePath();
    scrollTree();
    drawDivider();
    drawTreeGrid();
    ui::drawBar(ui::treeBar);
    placeTreeCursor();
}

}  // namespace

void showTree() {
    runtime::views.treeActive = true;
    runtime::views.anotherView = true;
    char drive = dos::currentDrive();
    if (drive != treeDrive) loadTree(drive);
    treeCurrent = findCurrentNode();
    treeCursor = treeCurrent;
    openTreeWindow();
}

void rescanTree() {
    // A blank matches no drive letter, so showTree is sure to load the tree again.
    treeDrive = ' ';
    treeRescan = true;
    showTree();
}

void writeTreePath() {
    treePath = nodePath(treeCursor);
    ui::ColorSlot previous = ui::selectColor(ui::NormalText);
    ui::setPosition(pathRow, pathColumn);
    ui::putField(treePath, pathWidth, ' ');
    ui::selectColor(previous);
}

// Moves the view no further than needed. With rows 0 to 19 showing, a cursor on row 25 gives top
// 25 - 19 = 6 and bottom 26, while a cursor above the view becomes its top row. Levels follow the
// same rule.
bool scrollTree() {
    TreeScroll& s = treeScroll;
    std::uint32_t row = treeCursor->row;
    int level = treeCursor->level;
    if (rowVisible(row) && levelVisible(level)) return false;
    if (row >= s.bottom)
        s.top = row - (treeVisibleRows - 1);
    else if (row < s.top)
        s.top = row;
    if (level >= s.right)
        s.left = level - (treeVisibleLevels - 1);
    else if (level < s.left)
        s.left = level;
    s.bottom = s.top + treeVisibleRows;
    s.right = s.left + treeVisibleLevels;
    return true;
}

// Relies on rows never decreasing along the walk. A row is blanked when its first node turns up,
// before names or lines go onto it; blanking it later would wipe them out.
void drawTreeGrid() {
    bool anyRow = false;
    std::uint32_t lastRow = 0;
    for (const TreeNode* node = &treeRoot; node != nullptr; node = nextInTree(node)) {
        if (rowVisible(node->row) && (!anyRow || node->row != lastRow)) {
            blankGridRow(screenRow(node->row));
            anyRow = true;
            lastRow = node->row;
        }
        // Tested apart from the node's own visibility, since a node below the view can still have
        // a line running through it.
        if (node->prevSibling != nullptr && node->prevSibling->row + 1 < treeScroll.bottom)
            drawVerticalLines(node);
        if (nodeVisible(node)) drawCell(node, colorOf(node));
    }
    int firstBlank = anyRow ? screenRow(lastRow) + 1 : treeGridTop;
    for (int screen = firstBlank; screen < treeGridTop + treeVisibleRows; ++screen)
        blankGridRow(screen);
}

void placeTreeCursor() {
    filewin::TextCursorRequest& request = filewin::textCursorRequest;
    request.requested = true;
    request.row = screenRow(treeCursor->row);
    request.column = cellColumn(treeCursor->level) + nameColumnInCell;
}

void treeMovement(runtime::KeyCode k) {
    TreeNode* old = treeCursor;
    if (TreeNode* target = targetOf(k)) treeCursor = target;
    writeTreePath();
    if (scrollTree()) {
        drawTreeGrid();
    } else if (treeCursor != old) {
        // treeCursor has already moved on, so colorOf now gives the old node its normal or
        // current-directory colour.
        if (nodeVisible(old)) drawCell(old, colorOf(old));
        drawCell(treeCursor, ui::HighlightedText);
    }
    placeTreeCursor();
}

}  // namespace tree
