/*
 * Builds a tree of heap nodes below one static root, either by listing the disk recursively or by
 * reading the records of a cache file, and writes it back from a pre-order walk. Both loaders link
 * nodes through appendChild, which sets levels but not rows, so numberTree has to follow a load or
 * a change of links. The scan keeps its place in the shared treePath, and treeChanged decides
 * whether leaving the tree leads to a write.
 */
#include "tree/tree_data.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "config/settings.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "dos/subdirectories.h"
#include "filewin/display.h"
#include "filewin/entry_store.h"
#include "filewin/windows.h"
#include "runtime/heap.h"
#include "runtime/views.h"
#include "ui/box.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"

namespace tree {

TreeNode treeRoot{};
char treeDrive = ' ';
bool treeRescan = false;
bool treeChanged = false;
std::string treePath;

namespace {

// Follows the signature; readTreeFile only makes sure that a byte is there and does not check its
// value.
constexpr int fileEndMark = 0x1A;

// ---- Scan state ----

struct IdentityHash {
    // The multiplication binds before the XOR: node numbers are spread over the 64 bits, then the
    // device is mixed in, so equal node numbers on two devices hash apart.
    std::size_t operator()(const dos::DirectoryIdentity& id) const {
        return std::hash<std::uint64_t>()(id.node * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};

// Each directory is scanned once. Directories reached by a symbolic link
// wait until the drive's own directories are done, so that a link never
// takes the subdirectories away from the directory it points to.
struct ScanState {
    std::unordered_set<dos::DirectoryIdentity, IdentityHash> scanned;
    struct Waiting {
        TreeNode* node;
        dos::DirectoryIdentity identity;
    };
    std::vector<Waiting> linked;
};
ScanState scan;

// Drops "." and ".." along with names such as ".CFG"; validName refuses the same first character
// when the cache is read.
bool keptInTree(const dos::Subdirectory& entry) {
    return entry.name[0] != '.';
}

// The subdirectories of the directory in treePath, in name order; false
// when it cannot be listed or was listed before.
bool listTreeDir(std::vector<dos::Subdirectory>& found) {
    dos::DirectoryIdentity self;
    std::string directory = treePath;
    // "C:\ALPHA\" is listed as "C:\ALPHA", but "C:\", three characters long, keeps its backslash.
    if (directory.size() > 3) directory.pop_back();  // its closing backslash
    if (dos::listSubdirectories(directory.c_str(), self, found) != 0) return false;
    // Recorded before the caller descends, so a link back to an ancestor ends here. The list is
    // already filled at this point, and the caller must ignore it on false.
    if (!scan.scanned.insert(self).second) return false;
    std::erase_if(found, [](const dos::Subdirectory& entry) { return !keptInTree(entry); });
    std::sort(found.begin(), found.end(),
              [](const dos::Subdirectory& a, const dos::Subdirectory& b) {
                  return compareTreeNames(a.name, b.name) < 0;
              });
    return true;
}

// Lists the node's subdirectories into it, in name order, and scans each;
// treePath holds the directory the node is in, with its closing "\".
void scanTreeDir(TreeNode* node) {
    // Cutting treePath back to this length on the way out gives each sibling the same prefix: 3
    // for "C:\", whatever was added below it.
    std::size_t remembered = treePath.size();
    if (node != &treeRoot) {
        treePath += node->name;
        treePath += '\\';
    }
    // The listing's pattern, treePath and "*.*", must fit the path buffer.
    std::vector<dos::Subdirectory> found;
    // The 4 is "*.*" and its NUL, so a path of up to 68 characters with its backslash still fits
    // 72. listTreeDir comes last because it marks the directory as scanned.
    if (node->level < maxTreeLevel && treePath.size() + 4 <= treePathSize && listTreeDir(found)) {
        TreeNode* last = nullptr;
        std::vector<TreeNode*> children;
        for (const dos::Subdirectory& entry : found) {
            TreeNode* child = newTreeNode(entry.name);
            appendChild(node, last, child);
            last = child;
            if (entry.linked)
                scan.linked.push_back({child, entry.identity});
            else
                children.push_back(child);
        }
        for (TreeNode* child : children)
            scanTreeDir(child);
    }
    treePath.resize(remembered);
}

// ---- \ZL.DIR records ----

bool validName(const char* name) {
    if (name[0] == 0 || name[0] == '.') return false;
    return std::strpbrk(name, "\\/:") == nullptr;
}

struct RecordReader {
    std::FILE* file;
    // Shared by all depths of the recursion: once set, every readInto loop stops.
    bool rejected = false;

    // A parent can already have children when readInto starts on it. With levels 1, 3, 2 the
    // second record becomes a child of the first; the 2 then ends that call, and a new readInto on
    // the same parent must append after that child.
    TreeNode* lastChildOf(TreeNode* parent) {
        TreeNode* last = parent->firstChild;
        while (last != nullptr && last->nextSibling != nullptr)
            last = last->nextSibling;
        return last;
    }

    // Records into parent at level `level`, until one of a lower level (left
    // to be read again) or the end of the file.
    void readInto(TreeNode* parent, int level) {
        TreeNode* last = lastChildOf(parent);
        while (!rejected) {
            int b = std::fgetc(file);
            if (b == EOF) {
                rejected = true;  // cut short: no final 0x00
                return;
            }
            // The final 0x00 is lower than any level, so each depth pushes it back and returns,
            // and readTreeRecords reads it at last. One pushed-back byte is enough, as the next
            // fgetc takes it before another is pushed.
            if (b < level) {
                std::ungetc(b, file);
                return;
            }
            if (b > level) {
                if (last == nullptr) {
                    rejected = true;  // no directory of this level to hold them
                    return;
                }
                std::ungetc(b, file);
                readInto(last, b);
                continue;
            }
            char name[treeNameSize];
            if (std::fread(name, 1, sizeof name, file) != sizeof name) {
                rejected = true;
                return;
            }
            name[treeNameSize - 1] = 0;
            if (!validName(name)) {
                rejected = true;
                return;
            }
            TreeNode* node = newTreeNode(name);
            appendChild(parent, last, node);
            last = node;
        }
    }
};

void putNameField(std::FILE* file, const char* name) {
    char field[treeNameSize] = {};
    std::size_t n = strnlen(name, treeNameSize - 1);
    std::memcpy(field, name, n);
    std::fwrite(field, 1, sizeof field, file);
}

bool driveAlwaysWritten(char drive) {
    const char* drives = config::settings.treeDrives;
    std::size_t n = strnlen(drives, sizeof config::settings.treeDrives);
    return drive != 0 && std::memchr(drives, drive, n) != nullptr;
}

// A drive listed in the settings is written without asking; for others treeWritePrompt decides
// whether the question appears, and anything but Y or y leaves the file as it was.
void offerWriteTree() {
    if (driveAlwaysWritten(dos::currentDrive())) {
        writeTreeFile();
        return;
    }
    if (!config::settings.treeWritePrompt) return;
    runtime::KeyCode answer =
        ui::yesNoPrompt("Directory structure changed, write tree data to file? (y/N): ");
    if (answer == 'Y' || answer == 'y') writeTreeFile();
}

// The file window screen as the tree found it, with what changed meanwhile:
// header, every window, the main bar.
void restoreFileWindowScreen() {
    filewin::drawHeaderFrame();
    filewin::drawHeaderFields();
    filewin::refreshWindows(0);
    filewin::windows.refreshRequest = 0;
    ui::drawBar(ui::mainBar);
}

}  // namespace

// ---- Nodes ----

TreeNode* newTreeNode(std::string_view name) {
    auto* node = static_cast<TreeNode*>(runtime::mustAlloc(sizeof(TreeNode)));
    std::memset(node, 0, sizeof *node);
    std::size_t n = std::min<std::size_t>(name.size(), treeNameSize - 1);
    std::memcpy(node->name, name.data(), n);
    node->name[n] = 0;
    return node;
}

// Whatever followed `last` is cut off, so a caller inserting in the middle must relink the rest,
// as insertChildInOrder does. The level stops at 255 instead of wrapping to 0.
void appendChild(TreeNode* parent, TreeNode* last, TreeNode* child) {
    child->parent = parent;
    child->prevSibling = last;
    child->nextSibling = nullptr;
    child->level = static_cast<std::uint8_t>(std::min(parent->level + 1, maxTreeLevel));
    if (last != nullptr)
        last->nextSibling = child;
    else
        parent->firstChild = child;
}

void insertChildInOrder(TreeNode* parent, TreeNode* child) {
    TreeNode* before = parent->firstChild;
    TreeNode* last = nullptr;
    while (before != nullptr && compareTreeNames(before->name, child->name) < 0) {
        last = before;
        before = before->nextSibling;
    }
    appendChild(parent, last, child);
    child->nextSibling = before;
    if (before != nullptr) before->prevSibling = child;
}

// The node keeps its parent and children; treeRmdir still climbs through that parent link
// afterwards.
void unlinkNode(TreeNode* node) {
    if (node->prevSibling != nullptr) node->prevSibling->nextSibling = node->nextSibling;
    if (node->nextSibling != nullptr) node->nextSibling->prevSibling = node->prevSibling;
    if (node->parent != nullptr && node->parent->firstChild == node)
        node->parent->firstChild = node->nextSibling;
    node->prevSibling = node->nextSibling = nullptr;
}

void freeChildren(TreeNode* node) {
    TreeNode* child = node->firstChild;
    while (child != nullptr) {
        TreeNode* next = child->nextSibling;
        freeChildren(child);
        std::free(child);
        child = next;
    }
    node->firstChild = nullptr;
}

void freeTree() {
    freeChildren(&treeRoot);
}

int compareTreeNames(const char* a, const char* b) {
    return filewin::compareNames(a, b);
}

// ---- The pre-order walk ----

TreeNode* nextInTree(const TreeNode* node, int* climbed) {
    // `climbed` is left untouched when the walk ends with nullptr; 0 means a plain step to the
    // next sibling.
    if (node->firstChild != nullptr) {
        if (climbed) *climbed = -1;
        return node->firstChild;
    }
    int up = 0;
    for (; node != nullptr; node = node->parent, ++up) {
        if (node->nextSibling != nullptr) {
            if (climbed) *climbed = up;
            return node->nextSibling;
        }
    }
    return nullptr;
}

TreeNode* prevInTree(const TreeNode* node) {
    if (node->prevSibling == nullptr) return node->parent;
    TreeNode* last = node->prevSibling;
    for (;;) {
        TreeNode* child = last->firstChild;
        if (child == nullptr) return last;
        while (child->nextSibling != nullptr)
            child = child->nextSibling;
        last = child;
    }
}

TreeNode* lastInTree() {
    TreeNode* last = &treeRoot;
    while (last->firstChild != nullptr) {
        last = last->firstChild;
        while (last->nextSibling != nullptr)
            last = last->nextSibling;
    }
    return last;
}

// Built from the node upwards. Only the bare root ends in a backslash, since the names are joined
// without a closing one.
std::string nodePath(const TreeNode* node) {
    std::string path;
    for (; node != nullptr && node != &treeRoot; node = node->parent) {
        if (!path.empty()) path.insert(0, 1, '\\');
        path.insert(0, node->name);
    }
    return std::string(treeRoot.name, strnlen(treeRoot.name, 3)) + path;
}

// ---- Scan, numbering ----

void scanDrive() {
    // treeRoot must have no children here: the first appendChild overwrites firstChild, and older
    // nodes would be lost without being freed.
    scan = ScanState{};
    treePath = nodePath(&treeRoot);
    scanTreeDir(&treeRoot);
    // scanTreeDir can add to scan.linked and move its storage, hence the index, the size read anew
    // each round and the copy of the entry.
    for (std::size_t i = 0; i < scan.linked.size(); ++i) {
        ScanState::Waiting waiting = scan.linked[i];
        if (scan.scanned.contains(waiting.identity)) continue;
        treePath = nodePath(waiting.node->parent);
        if (treePath.back() != '\\') treePath += '\\';
        scanTreeDir(waiting.node);
    }
    scan = ScanState{};
    treePath = nodePath(&treeRoot);
}

// A first child shares its parent's row; each other step starts a new one. With A holding A1 and
// A2, followed by B: A, A1 and A2 get rows 0, 0, 1 and levels 1, 2, 2, then B climbs 1 to row 2,
// level 1.
void numberTree() {
    std::uint32_t row = 0;
    int level = 0;
    treeRoot.row = 0;
    treeRoot.level = 0;
    int climbed = 0;
    for (TreeNode* node = nextInTree(&treeRoot, &climbed); node != nullptr;
         node = nextInTree(node, &climbed)) {
        if (climbed < 0) {
            ++level;
        } else {
            ++row;
            level -= climbed;
        }
        node->row = row;
        node->level = static_cast<std::uint8_t>(level);
    }
}

// ---- \ZL.DIR ----

bool readTreeRecords(std::FILE* file, TreeNode& root) {
    RecordReader reader{file};
    reader.readInto(&root, 1);
    // Bytes after the 0x00 are not looked at. A rejection frees everything below root, including
    // nodes that were there before the call.
    if (!reader.rejected && (std::fgetc(file) != 0 || std::ferror(file))) reader.rejected = true;
    if (reader.rejected) freeChildren(&root);
    return !reader.rejected;
}

std::FILE* openTreeFile(const char* mode) {
    bool reading = std::strcmp(mode, "rb") == 0;
    // Opened for reading whatever the mode, because "wb" would empty a foreign file before its
    // signature could be checked.
    std::FILE* file = dos::openStream(treeFileName, "rb");
    if (file == nullptr) {
        // Only a file that is not there may be made: one that cannot be
        // read might be anything.
        if (reading || errno != ENOENT) return nullptr;
        return dos::openStream(treeFileName, mode);
    }
    char signature[treeSignatureSize];
    bool matches = std::fread(signature, 1, sizeof signature, file) == sizeof signature &&
                   std::memcmp(signature, treeSignature, treeSignatureSize) == 0;
    if (!matches || !reading) std::fclose(file);
    if (!matches) return nullptr;
    return reading ? file : dos::openStream(treeFileName, mode);
}

bool readTreeFile() {
    std::FILE* file = openTreeFile("rb");
    if (file == nullptr) return false;
    bool read = std::fgetc(file) != EOF && readTreeRecords(file, treeRoot);
    std::fclose(file);
    return read;
}

bool writeTreeRecords(std::FILE* file, const TreeNode& root) {
    std::fwrite(treeSignature, 1, treeSignatureSize, file);
    std::fputc(fileEndMark, file);
    int level = 0;
    int climbed = 0;
    for (const TreeNode* node = nextInTree(&root, &climbed); node != nullptr;
         node = nextInTree(node, &climbed)) {
        // Taken from the walk, not from node->level, so the tree need not be numbered before it is
        // written.
        level = climbed < 0 ? level + 1 : level - climbed;
        std::fputc(level, file);
        putNameField(file, node->name);
        if (std::ferror(file)) return false;
    }
    std::fputc(0, file);
    return !std::ferror(file);
}

void writeTreeFile() {
    std::FILE* file = openTreeFile("wb");
    if (file == nullptr) {
        ui::messageBox(0, 0, {"Cannot open ", treeFileName, " for writing--tree not written"});
        return;
    }
    bool written = writeTreeRecords(file, treeRoot);
    // Saved at once, as fclose may change errno; the first error is the one reported, and the box
    // comes before dos::remove for the same reason.
    int error = errno;
    // The stream's buffer reaches the disk only now.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        errno = error;
        ui::messageBox(ui::withErrorText, 0, {"Error writing ", treeFileName, ": "});
        dos::remove(treeFileName);
        return;
    }
    treeChanged = false;
}

// ---- Leaving ----

void leaveTree() {
    if (treeChanged) offerWriteTree();
    // Cleared even after a refusal or a failed write, so the question returns only after another
    // change. The nodes stay in memory.
    treeChanged = false;
    runtime::views.treeActive = false;
    runtime::views.anotherView = false;
    restoreFileWindowScreen();
}

}  // namespace tree
