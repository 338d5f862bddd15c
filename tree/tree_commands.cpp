/*
 * Carries out commands on the directory under the tree's cursor, changing the disk first and the
 * nodes in memory after it. Both treeMkdir and treeRmdir then renumber the nodes, redraw, set
 * treeChanged for leaveTree to act on, and tell the file windows. The commands share treeCursor
 * and treePath, which must name the same directory when a command starts.
 */
#include "tree/tree_commands.h"

#include <strings.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "dos/files.h"
#include "dos/find.h"
#include "fileops/login.h"
#include "filewin/file_entry.h"
#include "filewin/file_window.h"
#include "filewin/paths.h"
#include "filewin/windows.h"
#include "tree/tree_data.h"
#include "tree/tree_window.h"
#include "ui/box.h"
#include "ui/menu_tables.h"
#include "ui/screen.h"

namespace tree {

namespace {

// Where this is passed, no return follows the box, so those paths rely on messageBox not coming
// back to them; treeLogin passes 0 and returns by itself.
constexpr int abandon = 1;
constexpr int screenCellCount = 80 * 25;

void upperCaseLetters(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

void refuseToMake(int error) {
    errno = error;
    ui::messageBox(ui::withErrorText, abandon, {"Unable to make dir: "});
}

// The file windows hear of the change now and are drawn again when the
// tree is left; until then the tree keeps the screen.
void holdWindowRefresh() {
    filewin::windows.refreshRequest = 0;
}

// Attributes, date and time are read back from the disk, so the windows get what was really
// recorded; when the find fails they are told nothing, though the tree already shows the
// directory.
void announceNewDirectory(const std::string& parent, const std::string& name) {
    dos::FindRecord record;
    std::string path = filewin::joinPath(parent, name);
    if (!dos::findFirst(path.c_str(), dos::attrDirectory | dos::attrHidden | dos::attrSystem,
                        record))
        return;
    filewin::FileEntry entry{};
    entry.attributes = record.attributes;
    entry.date = record.date;
    entry.time = record.time;
    filewin::noteFileAdded(parent.c_str(), name.c_str(), entry);
    holdWindowRefresh();
}

// Counts a node as within itself; a null node gives false.
bool within(const TreeNode* node, const TreeNode* subtree) {
    for (; node != nullptr; node = node->parent)
        if (node == subtree) return true;
    return false;
}

void refuseRemoval(const TreeNode* node) {
    bool root = node->level == 0;
    bool current = strcasecmp(treePath.c_str(), filewin::current.path) == 0;
    if (!root && !current) return;
    ui::messageBox(0, abandon, {"You can't delete the ", root ? "root" : "current", " directory!"});
}

}  // namespace

void treeLogin() {
    // A blank treeDrive disowns the tree in memory, and treeRescan has the next showing pass over
    // \ZL.DIR as well.
    if (filewin::changeToPath(treePath) != 0) {
        treeDrive = ' ';
        treeRescan = true;
        ui::messageBox(ui::withErrorText, 0, {"Can't login to ", treePath, ": "});
        return;
    }
    // The window rereads its new directory under the tree, which stays on
    // the screen while leaving may still ask about writing \ZL.DIR.
    std::array<std::uint8_t, screenCellCount * 2> shown;
    // Two bytes a cell: 80 * 25 = 2000 cells fill the 4000 bytes of shown.
    ui::copyScreen(shown.data(), ui::screenCells(), screenCellCount);
    fileops::logInto(treePath);
    ui::copyScreen(ui::screenCells(), shown.data(), screenCellCount);
    leaveTree();
}

void treeMkdir() {
    std::optional<std::string> answer =
        ui::inputBox("", "Enter the new subdirectory name: ", "", 0, treeNameSize - 1);
    if (!answer || answer->empty()) return;
    std::string name = *answer;
    upperCaseLetters(name);
    filewin::cutToShortName(name);
    // A separator would make the directory somewhere else than below the
    // cursor, where the tree would show it.
    if (name.find_first_of("\\/") != std::string::npos) refuseToMake(EINVAL);
    // A child of a level 255 node would be at 256, which numberTree's cast to one byte would turn
    // into 0, the root's level.
    if (treeCursor->level >= maxTreeLevel) refuseToMake(ENAMETOOLONG);
    std::string parent = treePath;
    std::string path = filewin::joinPath(parent, name);
    if (dos::makeDirectory(path.c_str()) != 0)
        ui::messageBox(ui::withErrorText, abandon, {"Unable to make dir: "});
    insertChildInOrder(treeCursor, newTreeNode(name));
    numberTree();
    drawTreeGrid();
    placeTreeCursor();
    treeChanged = true;
    announceNewDirectory(parent, name);
}

void treeRmdir() {
    TreeNode* node = treeCursor;
    refuseRemoval(node);
    if (dos::removeDirectory(treePath.c_str()) != 0)
        ui::messageBox(ui::withErrorText, abandon, {"Unable to remove dir: "});
    // Everything needed later is read first: unlinkNode clears the sibling links and the node
    // itself is freed below.
    std::string parent = nodePath(node->parent);
    std::string name = node->name;
    TreeNode* next = node->nextSibling;
    TreeNode* prev = node->prevSibling;
    TreeNode* up = node->parent;
    unlinkNode(node);
    treeCursor = next != nullptr ? next : prev != nullptr ? prev : up;
    // Must run before the node is freed, and works because unlinkNode leaves the parent links
    // alone; a treeCurrent in the removed subtree would otherwise dangle.
    if (within(treeCurrent, node)) treeCurrent = &treeRoot;
    writeTreePath();
    freeChildren(node);
    std::free(node);
    numberTree();
    scrollTree();
    drawTreeGrid();
    placeTreeCursor();
    treeChanged = true;
    filewin::noteFileRemoved(parent.c_str(), name.c_str());
    holdWindowRefresh();
}

void installTreeCommands() {
    ui::setMenuAction(ui::mainBar, "Show Dir Tree           Alt-T", showTree);
    ui::setMenuAction(ui::treeBar, "Login", treeLogin);
    ui::setMenuAction(ui::treeBar, "Mkdir", treeMkdir);
    ui::setMenuAction(ui::treeBar, "New", rescanTree);
    ui::setMenuAction(ui::treeBar, "Rmdir", treeRmdir);
    ui::setMenuAction(ui::treeBar, "Write", writeTreeFile);
    ui::setMenuAction(ui::treeBar, "Quit", leaveTree);
}

}  // namespace tree
