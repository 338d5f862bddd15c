// Fuzzes the \ZL.DIR reader over arbitrary bytes (with or without the
// signature and 0x1A in front): a file it takes gives a well-formed tree
// that is written back and read again to the same tree; one it refuses
// leaves nothing behind.
#include <stdio.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tree/tree_data.h"

namespace {

using tree::TreeNode;

// Flattens the tree below the root to one string for comparing: A at level 1 followed by B at
// level 2 gives "1A/2B/". checkShape has refused names with "/", so here it can only end an entry.
std::string outline(const TreeNode& root) {
    std::string out;
    for (const TreeNode* node = tree::nextInTree(&root); node != nullptr;
         node = tree::nextInTree(node)) {
        out += std::to_string(node->level);
        out += node->name;
        out += '/';
    }
    return out;
}

void checkShape(const TreeNode& root) {
    std::uint32_t lastRow = 0;
    for (const TreeNode* node = tree::nextInTree(&root); node != nullptr;
         node = tree::nextInTree(node)) {
        // The bounded length makes a name without a terminator come out as treeNameSize, which is
        // refused before strpbrk reads it as a C string.
        std::size_t length = strnlen(node->name, tree::treeNameSize);
        if (length == 0 || length >= tree::treeNameSize || node->name[0] == '.') std::abort();
        if (std::strpbrk(node->name, "\\/:") != nullptr) std::abort();
        if (node->level != node->parent->level + 1 || node->level > tree::maxTreeLevel)
            std::abort();
        // Rows may repeat but never go down along the walk.
        if (node->row < lastRow) std::abort();
        if (node->prevSibling != nullptr && node->prevSibling->nextSibling != node) std::abort();
        lastRow = node->row;
    }
}

bool read(const std::uint8_t* data, std::size_t size, TreeNode& root) {
    FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!file) return false;
    bool taken = tree::readTreeRecords(file, root);
    fclose(file);
    return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Only the records go to the reader, so the 10 bytes in front are skipped when the signature
    // matches; without it the whole input is taken as records.
    if (size >= 10 && std::memcmp(data, tree::treeSignature, tree::treeSignatureSize) == 0) {
        data += 10;
        size -= 10;
        if (size == 0) return 0;
    }
    // The global root lasts from run to run, so a refused file must leave it without children, and
    // a taken one is freed at the end.
    TreeNode& root = tree::treeRoot;
    std::memcpy(root.name, "C:\\", 4);
    if (!read(data, size, root)) {
        if (root.firstChild != nullptr) std::abort();
        return 0;
    }
    tree::numberTree();
    checkShape(root);

    char* written = nullptr;
    std::size_t writtenSize = 0;
    FILE* out = open_memstream(&written, &writtenSize);
    if (!out || !tree::writeTreeRecords(out, root)) std::abort();
    // Closing the stream makes `written` and `writtenSize` final; the buffer is then ours to free.
    fclose(out);
    TreeNode again{};
    std::string before = outline(root);
    bool reread = read(reinterpret_cast<std::uint8_t*>(written) + 10, writtenSize - 10, again);
    std::free(written);
    if (!reread) std::abort();
    // The copy's levels count from its own root, as numberTree would.
    std::string after;
    for (const TreeNode* node = tree::nextInTree(&again); node != nullptr;
         node = tree::nextInTree(node)) {
        int depth = 0;
        for (const TreeNode* up = node; up != &again; up = up->parent)
            ++depth;
        after += std::to_string(depth) + node->name + '/';
    }
    if (after != before) std::abort();
    // `again` itself is on the stack, so only its children are freed.
    tree::freeChildren(&again);
    tree::freeTree();
    return 0;
}
