/*
 * Builds the current window's list, either from one directory or from a whole tree, and filters it
 * by the window's attributes and name mask. In a tree read, walkTree hands both directories and
 * records to addEntry; a directory must be announced before its records, since its number is kept
 * in shared state and stamped on the entries that follow. The walk's path and callback are shared
 * too, so a walk must not start another. The finished list is sorted and its tag figures are
 * zeroed.
 */
#include "filewin/directory.h"

#include <cstring>
#include <vector>

#include "dos/find.h"
#include "filewin/display.h"
#include "filewin/entry_store.h"
#include "filewin/paths.h"
#include "filewin/sorting.h"
#include "filewin/windows.h"
#include "ui/status_line.h"

namespace filewin {

namespace {

// Asks DOS for hidden, system and directory entries besides ordinary files; attributesSelected
// does the real choosing later.
constexpr std::uint8_t readAttributes = 0x16;

struct ReadState {
    int made = 0;
    std::uint16_t directory = 0;  // of the entries being delivered
};
ReadState reading;

struct WalkState {
    std::string path;
    std::uint8_t attributes = 0;
    VisitOperation visit = nullptr;
};
WalkState walking;

// Appends to the one shared path and cuts it back on return, so the next sibling starts from the
// parent's path again.
void visitDirectory(std::string_view name) {
    std::size_t length = walking.path.size();
    if (!name.empty()) {
        walking.path += name;
        walking.path += '\\';
    }
    std::vector<std::string> subdirectories;
    // A 0 here skips the directory and everything below it.
    if (walking.visit(nullptr, walking.path.c_str()) != 0) {
        std::size_t withoutPattern = walking.path.size();
        walking.path += "*.*";
        dos::FindRecord record;
        bool more = dos::findFirst(walking.path.c_str(), walking.attributes, record);
        while (more) {
            if (walking.visit(&record, nullptr) == 0) break;
            if ((record.attributes & dos::attrDirectory) != 0 && record.name[0] != '.')
                subdirectories.emplace_back(record.name);
            more = dos::findNext(record);
        }
        // The search state is dropped before going deeper, so nested levels do not each hold one.
        record.state.reset();
        walking.path.resize(withoutPattern);
        for (const std::string& sub : subdirectories)
            visitDirectory(sub);
    }
    walking.path.resize(length);
}

// A show-dirs read registers its directories afresh; a list still shared
// with other windows is left to them (their entries keep its names).
void startDirList() {
    DirNameList*& list = current.dirList;
    if (list == nullptr) return;
    if (list->referenceCount > 1) {
        releaseDirList(list);
        list = new DirNameList{};
        list->referenceCount = 1;
    } else {
        list->nameCount = 0;
    }
}

}  // namespace

// Bit 0x40 of the selection admits entries with none of the bits in 0x37. Otherwise one shared bit
// is enough: attributes 0x21 pass a selection of 0x20 but not one of 0x02.
bool attributesSelected(std::uint8_t attributes) {
    std::uint8_t selection = current.selectionAttributes;
    attributes &= 0x3F;
    return ((selection & 0x40) != 0 && (attributes & 0x37) == 0) || (selection & attributes) != 0;
}

// Works without backtracking: "*" stays put while the name advances to its dot. Letters between
// "*" and the dot therefore never match, and "*A.TXT" refuses "BA.TXT".
bool nameMatches(const char* name, const char* mask) {
    for (;;) {
        if (*name == 0) {
            // Leftover wildcards and dots may match nothing, which lets "*.*" accept "README".
            for (; *mask != 0; ++mask)
                if (*mask != '*' && *mask != '?' && *mask != '.') return false;
            return true;
        }
        if (*name == *mask) {
            ++name;
            ++mask;
        } else if (*name == '.') {
            while (*mask == '*' || *mask == '?')
                ++mask;
            if (*mask != '.') return false;
            ++name;
            ++mask;
        } else if (*mask == '*') {
            ++name;
        } else if (*mask == '?') {
            ++name;
            ++mask;
        } else {
            return false;
        }
    }
}

int addEntry(const dos::FindRecord* record, const char* directoryName) {
    FileWindow& w = current;
    if (record == nullptr) {
        DirNameList* list = w.dirList;
        // Without a list, or with a full one, the 0 makes the walk pass over this directory's
        // subtree.
        if (list == nullptr || list->nameCount >= maxDirNames) return 0;
        std::size_t n = std::strlen(directoryName);
        // The final backslash is dropped except from a root such as "C:\", whose length is 3.
        if (n != 3 && n > 0 && directoryName[n - 1] == '\\') --n;
        reading.directory = internDirectory(std::string_view(directoryName, n));
        list->names[list->nameCount++] = reading.directory;
        return 1;
    }
    if (reading.made >= w.capacity) return 1;
    // Records left out still return 1, so the walk goes on; visitDirectory collects subdirectories
    // itself, even those the criteria keep out of the list.
    if (record->name[0] == '.') return 1;
    if (!attributesSelected(record->attributes)) return 1;
    // With a nonzero maskSense the matching names are listed, with zero the others; an empty mask
    // lets both through.
    if (w.selectionMask[0] != 0 && nameMatches(record->name, w.selectionMask) != (w.maskSense != 0))
        return 1;
    FileEntry& entry = entryAt(reading.made);
    copyNameIn(entry, record->name);
    entry.attributes = static_cast<std::uint8_t>(record->attributes & 0x3F);
    entry.order = static_cast<std::uint16_t>(reading.made++);
    entry.date = record->date;
    entry.time = record->time;
    entry.size = static_cast<std::int32_t>(record->size);
    entry.directory = reading.directory;
    w.listedBytes += record->size;
    return 1;
}

void walkTree(std::string_view start, std::uint8_t attributes, VisitOperation visit) {
    walking.path.assign(start);
    if (walking.path.empty() || walking.path.back() != '\\') walking.path += '\\';
    walking.attributes = attributes;
    walking.visit = visit;
    visitDirectory({});
}

void readDirectory() {
    FileWindow& w = current;
    w.listedBytes = 0;
    reading = ReadState{};
    ui::showStatus(0, "Reading...");
    if (w.showDirs == 0) {
        reading.directory = internDirectory(w.path);
        dos::FindRecord record;
        // The pattern carries no path, so the DOS current directory must already be w.path, under
        // which the entries are registered.
        bool more = dos::findFirst("*.*", readAttributes, record);
        while (more && reading.made < w.capacity) {
            addEntry(&record, nullptr);
            if (reading.made >= w.capacity) break;
            more = dos::findNext(record);
        }
    } else {
        startDirList();
        std::string_view path = w.path;
        // The first three characters are the drive's root, such as "C:\".
        walkTree((w.showDirs & showAllDirs) != 0 ? path.substr(0, 3) : path, readAttributes,
                 addEntry);
    }
    ui::clearStatus(0);
    w.count = static_cast<std::int16_t>(reading.made);
    if (w.count != 0) sortList();
    w.cursor = 0;
    w.listedCount = w.count;
    w.taggedCount = 0;
    w.taggedBytes = 0;
}

std::string entryPath(const FileEntry& entry) {
    char name[13];
    return entryPath(entry, copyNameOut(name, entry));
}

std::string entryPath(const FileEntry& entry, std::string_view name) {
    return joinPath(current.showDirs != 0 ? directoryText(entry.directory) : "", name);
}

}  // namespace filewin
