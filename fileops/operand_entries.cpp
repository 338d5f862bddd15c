/*
 * Copies window entries into vectors that stay fixed while a command changes the window, and finds
 * the live entry again from such a copy.
 */
#include "fileops/operand_entries.h"

#include <strings.h>

#include <cstring>

#include "fileops/operands.h"
#include "filewin/file_window.h"

namespace fileops {

namespace {

bool isListed(const filewin::FileEntry& entry) {
    return entry.name[0] != 0;  // a removed entry waits for the next refresh
}

}  // namespace

std::vector<filewin::FileEntry> operandEntries() {
    std::vector<filewin::FileEntry> entries;
    bool tagged = operands.mode == OperandMode::TaggedFiles;
    for (int i = operands.first; inOperands(i); ++i) {
        const filewin::FileEntry& entry = filewin::entryAt(i);
        // In current-file mode the range is one index, so the result holds one entry, or none when
        // that entry is marked removed.
        if (isListed(entry) && (!tagged || filewin::isTagged(entry))) entries.push_back(entry);
    }
    return entries;
}

std::vector<filewin::FileEntry> fileEntries() {
    std::vector<filewin::FileEntry> entries;
    for (int i = 0; i < filewin::current.count; ++i) {
        const filewin::FileEntry& entry = filewin::entryAt(i);
        if (isListed(entry) && !filewin::isDirectory(entry)) entries.push_back(entry);
    }
    return entries;
}

filewin::FileEntry* listedEntry(const filewin::FileEntry& copy) {
    for (int i = 0; i < filewin::current.count; ++i) {
        filewin::FileEntry& entry = filewin::entryAt(i);
        // The directory is compared along with the name, because entries of one window can come
        // from different directories and share a name. The name must match in case too.
        if (entry.directory == copy.directory && std::strcmp(entry.name, copy.name) == 0)
            return &entry;
    }
    return nullptr;
}

bool sameDirectory(const char* a, const char* b) {
    return strcasecmp(a, b) == 0;
}

}  // namespace fileops
