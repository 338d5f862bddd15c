// The directory tree of the current drive: TreeNode records below a static
// root, the pre-order walk, the scan of the drive, and the tree data file
// \ZL.DIR that caches it in the drive's root.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tree {

constexpr int treeNameSize = 13;  // 8.3 name and its NUL
// The level byte of \ZL.DIR: directories further down are listed but not
// scanned.
constexpr int maxTreeLevel = 255;
// A scan lists a directory through "path\*.*" in a buffer of this size, NUL
// included; a directory whose pattern would not fit gets no children.
constexpr std::size_t treePathSize = 72;

constexpr const char* treeFileName = "\\ZL.DIR";
constexpr const char treeSignature[] = "ZLDIRTREE";
constexpr std::size_t treeSignatureSize = 9;

// One directory. Rows count on past 255: a tree may have any number of rows.
struct TreeNode {
    TreeNode* firstChild;
    TreeNode* nextSibling;
    TreeNode* parent;  // treeRoot for the drive root's subdirectories
    TreeNode* prevSibling;
    char name[treeNameSize];
    std::uint32_t row;   // display row, 0 the first row of the tree
    std::uint8_t level;  // depth, 0 the root
};

// The drive root ("C:\"); its firstChild anchors the tree.
extern TreeNode treeRoot;
// The drive whose tree is in memory; a blank for none.
extern char treeDrive;
// The next showing scans the drive instead of reading \ZL.DIR.
extern bool treeRescan;
// Mkdir or Rmdir changed the tree since it was loaded, written or left.
extern bool treeChanged;
// During a scan the path being listed; otherwise the cursor's full path.
extern std::string treePath;

// ---- Nodes ----
// A node with this name (cut to 12 characters) and no links, from mustAlloc.
TreeNode* newTreeNode(std::string_view name);
// Links the child after `last` (nullptr: as the parent's first child).
void appendChild(TreeNode* parent, TreeNode* last, TreeNode* child);
// Puts the child among the parent's children before the first whose name is
// not smaller.
void insertChildInOrder(TreeNode* parent, TreeNode* child);
// Takes the node (and what lies below it) out of its sibling list.
void unlinkNode(TreeNode* node);
// Frees the nodes below `node` and their siblings, children first.
void freeChildren(TreeNode* node);
// Frees every node below treeRoot and empties it.
void freeTree();
// Byte-wise, unsigned: below 0 when a sorts before b.
int compareTreeNames(const char* a, const char* b);

// ---- The pre-order walk ----
// The first child, else the next sibling of the node or of its nearest
// ancestor that has one; nullptr when only treeRoot is left. `climbed` gets
// -1 for a step down, else the levels climbed.
TreeNode* nextInTree(const TreeNode* node, int* climbed = nullptr);
// The node whose nextInTree is this one; nullptr for treeRoot.
TreeNode* prevInTree(const TreeNode* node);
// The last node in pre-order (treeRoot when it has no children).
TreeNode* lastInTree();
// "C:\ALPHA\BETA": the drive root of treeRoot's name, then the names down
// to the node.
std::string nodePath(const TreeNode* node);

// ---- Scan, numbering ----
// Scans the current drive below treeRoot (whose name is set): each
// directory's subdirectories are listed with one find at a time and kept in
// name order. Directories beginning with "." are left out. Each directory
// is scanned once: a symbolic link to a directory already in the tree (one
// of its own ancestors, say) shows without subdirectories, and links are
// followed only after the drive's own directories.
void scanDrive();
// Recomputes every row and level from treeRoot.
void numberTree();

// ---- \ZL.DIR ----
// Reads the records after the signature and 0x1A into root's children.
// False, with the nodes read freed, for a file that is cut short, ends
// without its 0x00, steps down before any directory of its level, or holds
// a name that is empty, begins with "." or holds "\", "/" or ":" (a name
// that would lead a path somewhere else).
bool readTreeRecords(std::FILE* file, TreeNode& root);
// Loads \ZL.DIR of the current drive below treeRoot: false when it is
// missing, not a tree data file or rejected (nothing is then loaded).
bool readTreeFile();
// "rb": the file positioned after its signature, or nullptr when it is
// missing or has another signature. Other modes: nullptr for a file with
// another signature (it is never overwritten), else the file opened so.
std::FILE* openTreeFile(const char* mode);
// Writes the tree to \ZL.DIR of the current drive ("Write"); a failed write
// is reported and deletes the partial file.
void writeTreeFile();
// Writes the signature, the records and the final 0x00; false on an error.
bool writeTreeRecords(std::FILE* file, const TreeNode& root);

// ---- Leaving ----
// "Quit", Esc and a successful Login: writes or offers to write a changed
// tree, leaves tree mode and draws the file windows again.
void leaveTree();

}  // namespace tree
