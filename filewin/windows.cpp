/*
 * Keeps a ring of file-window records and works on one at a time through the global record
 * current: save it into its node, load another node, map that node's entry area. Between saves the
 * current window's node is out of date, and with a single window there is no ring, only current.
 * File operations leave their report in one shared change, and a visit applies it to each window;
 * refreshWindows draws the result later. layoutWindows writes into the nodes when several windows
 * are open, so current is saved before it and loaded after it.
 */
#include "filewin/windows.h"

#include <strings.h>

#include <cstring>
#include <new>
#include <string>

#include "config/settings.h"
#include "dos/files.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/drive_info.h"
#include "filewin/entry_store.h"
#include "filewin/paths.h"
#include "filewin/sorting.h"
#include "ui/box.h"
#include "ui/menu.h"

namespace filewin {

WindowSet windows;

namespace {

constexpr int windowAreaTop = 7;
constexpr int windowAreaRows = 17;

// The node whose record is in the current window record during a visit.
const FileWindow* visiting = nullptr;

struct FileChange {
    std::string directory;
    std::string name;
    FileEntry entry{};
};
FileChange change;

void load(const FileWindow* node) {
    current = *node;
}

// Stores the current record into a node, keeping the node's ring links.
void saveInto(FileWindow* node) {
    // The links in current date from its last load, and openWindow may have linked a neighbour
    // since, so the node's own links win.
    FileWindow* next = node->next;
    FileWindow* prev = node->prev;
    *node = current;
    node->next = next;
    node->prev = prev;
}

// Callers go on as if control never returns from here, so they undo their own allocations first.
void abandonWith(const char* message) {
    ui::messageBox(0, 1, {message});
}

void setGeometry(FileWindow& w, int top, int height, int title) {
    w.top = static_cast<std::int16_t>(top);
    w.height = static_cast<std::int16_t>(height);
    w.listTop = static_cast<std::int16_t>(top + title);
    w.listRows = static_cast<std::int16_t>(height - title);
}

// Moves the top edge and leaves the bottom: one row from top 7, height 17 gives top 8, height 16.
// A negative count gives rows back.
void giveRow(FileWindow& w, int rows) {
    w.top = static_cast<std::int16_t>(w.top + rows);
    w.listTop = static_cast<std::int16_t>(w.listTop + rows);
    w.height = static_cast<std::int16_t>(w.height - rows);
    w.listRows = static_cast<std::int16_t>(w.listRows - rows);
}

// The first window gives its first row to the extra-info heading (rows 1) or
// takes it back (rows -1); a first window that is not current is redrawn.
void shiftFirstWindow(int rows) {
    if (windows.currentNode == nullptr || windows.currentNode == windows.head) {
        giveRow(current, rows);
        return;
    }
    // The top window's node is not the stale one here, so it can be changed directly. Drawing
    // works on current, which is therefore parked in its own node and loaded again afterwards,
    // with its entry area mapped.
    giveRow(*windows.head, rows);
    saveInto(windows.currentNode);
    load(windows.head);
    mapEntryArea(current);
    layoutWindow();
    drawWindow(0);
    saveInto(windows.head);
    load(windows.currentNode);
    mapEntryArea(current);
}

// openWindow needs this after cutting a copied list to a smaller capacity, since the copied totals
// still include the entries cut off.
void recountTotals() {
    FileWindow& w = current;
    w.listedCount = w.count;
    w.listedBytes = 0;
    w.taggedCount = 0;
    w.taggedBytes = 0;
    for (int i = 0; i < w.count; ++i) {
        const FileEntry& e = entryAt(i);
        w.listedBytes += static_cast<std::uint32_t>(e.size);
        if (isTagged(e)) {
            ++w.taggedCount;
            w.taggedBytes += static_cast<std::uint32_t>(e.size);
        }
    }
}

// Also makes the current window's path the logged directory, which closeWindow and switchWindow
// depend on after a change of window.
void reportDirectoryFailure() {
    if (changeToPath(current.path) != 0)
        ui::messageBox(ui::withErrorText, 0, {"Unable to read specified directory: "});
}

void drawCursorEntry(int highlight) {
    if (current.count == 0)
        drawNoFiles(highlight);
    else
        drawEntryAt(current.cursor, highlight);
}

int findEntry(const char* directory, const char* name) {
    for (int i = 0; i < current.count; ++i) {
        const FileEntry& e = entryAt(i);
        if (compareNames(e.name, name) == 0 &&
            strcasecmp(directoryText(e.directory), directory) == 0)
            return i;
    }
    return -1;
}

// Selected attributes are required in any case. An empty mask passes every name; otherwise a
// nonzero maskSense passes the matching names and 0 the others.
bool admitted(const char* name, std::uint8_t attributes) {
    return attributesSelected(attributes) &&
           (current.selectionMask[0] == 0 ||
            nameMatches(name, current.selectionMask) == (current.maskSense != 0));
}

// The show-dirs window's name for a directory: the one of its DirNameList,
// else the directory registered as the next name the way a read registers it.
// An entry must carry its own directory, or entryPath would reach a file of
// the same name in the logged directory instead; with the list full (or no
// list) there is no name to give and the file is not listed.
bool listedDirectoryName(const char* directory, std::uint16_t& name) {
    DirNameList* list = current.dirList;
    if (list == nullptr) return false;
    for (int i = 0; i < list->nameCount; ++i) {
        if (strcasecmp(directoryText(list->names[i]), directory) == 0) {
            name = list->names[i];
            return true;
        }
    }
    if (list->nameCount >= maxDirNames) return false;
    std::string text = directory;
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    name = internDirectory(text);
    list->names[list->nameCount++] = name;
    return true;
}

void addToWindow() {
    FileWindow& w = current;
    const char* directory = change.directory.c_str();
    const char* name = change.name.c_str();
    if (!showsDirectory(directory) || !admitted(name, change.entry.attributes)) return;
    // A file already listed loses its old entry first, so it is neither listed nor counted twice.
    // The cursor follows when an entry above it goes.
    if (int i = findEntry(directory, name); i >= 0) {
        removeFromTotals(entryAt(i));
        compactEntries();
        if (i < w.cursor) --w.cursor;
    }
    FileEntry entry = change.entry;
    copyNameIn(entry, name);
    entry.order = static_cast<std::uint16_t>(w.count + 1);
    if (w.count >= w.capacity) return;
    if (w.showDirs == 0)
        entry.directory = internDirectory(w.path);
    else if (!listedDirectoryName(directory, entry.directory))
        return;
    int position = 0;
    // compare takes no arguments and reads sortA and sortB. The new entry goes before the first
    // one it belongs before, so behind its equals.
    sortA = &entry;
    for (; position < w.count; ++position) {
        sortB = &entryAt(position);
        if (w.compare() < 0) break;
    }
    if (position < w.count) {
        // Opens a gap of one entry. The ranges overlap, so the copy runs from the end and both
        // addresses are last bytes: with 5 entries and position 2, slots 2 to 4 move to 3 to 5.
        std::size_t bytes = (w.count - position) * entryBytes;
        moveFar(w.entries + (w.count + 1) * entryBytes - 1, w.entries + w.count * entryBytes - 1,
                bytes, true);
    }
    std::memcpy(&entryAt(position), &entry, entryBytes);
    ++w.count;
    ++w.listedCount;
    w.listedBytes += static_cast<std::uint32_t>(entry.size);
    w.changed |= changedAdded;
    windows.refreshRequest = 1;
    if (position < w.cursor) ++w.cursor;
}

// The slot stays in the list with an empty name until a refresh sees changedRemoved and compacts
// it; the cursor already gets the index it has after that.
void removeFromWindow() {
    FileWindow& w = current;
    if (!showsDirectory(change.directory.c_str())) return;
    int i = findEntry(change.directory.c_str(), change.name.c_str());
    if (i < 0) return;
    removeFromTotals(entryAt(i));
    windows.refreshRequest = 1;
    w.changed |= changedRemoved;
    if (i < w.cursor) --w.cursor;
}

void takeCurrentDirectory() {
    std::string path = dos::currentDirectory();
    if (path.size() > static_cast<std::size_t>(pathLimit)) path.resize(pathLimit);
    std::memcpy(current.path, path.c_str(), path.size() + 1);
}

void rereadDirectory() {
    takeCurrentDirectory();
    refreshDriveInfo(current.path[0]);
    readDirectory();
}

// A lone window has a title row only in a show-dirs mode; of several windows each has one, so
// nothing changes then.
void adjustOneWindowForTitle(int rows) {
    if (windows.windowCount == 1) {
        current.listTop = static_cast<std::int16_t>(current.listTop + rows);
        current.listRows = static_cast<std::int16_t>(current.listRows - rows);
    }
}

// Leaves the current window's entry area and directory list alone, because current goes on using
// them. The ring has no null end, so windowCount bounds the walk and must still hold the old count
// here.
void releaseNodes(bool keepCurrentArea) {
    FileWindow* node = windows.head;
    for (int i = 0; i < windows.windowCount && node != nullptr; ++i) {
        FileWindow* next = node->next;
        if (node != windows.currentNode || !keepCurrentArea) {
            if (node != windows.currentNode) {
                freeEntryArea(*node);
                if (node->showDirs != 0) releaseDirList(node->dirList);
            }
        }
        delete node;
        node = next;
    }
    windows.head = nullptr;
    windows.currentNode = nullptr;
}

}  // namespace

void resetWindows() {
    if (windows.head != nullptr) releaseNodes(true);
    windows = WindowSet{};
    visiting = nullptr;
}

void layoutWindows() {
    if (windows.windowCount <= 1 || windows.head == nullptr) {
        setGeometry(current, windowAreaTop, windowAreaRows, windows.showDirsCount != 0 ? 1 : 0);
        if (windows.extraInfoCount != 0) giveRow(current, 1);
        return;
    }
    int n = windows.windowCount;
    // Left-over rows go one each to the upper windows: 3 windows get 5 rows each with 2 over, so
    // heights 6, 6 and 5 from rows 7, 13 and 19.
    int per = windowAreaRows / n;
    int extra = windowAreaRows - per * n;
    int row = windowAreaTop;
    FileWindow* node = windows.head;
    for (int i = 0; i < n; ++i, node = node->next) {
        int height = per;
        if (extra != 0) {
            ++height;
            --extra;
        }
        setGeometry(*node, row, height, 1);
        row += height;
    }
    if (windows.extraInfoCount != 0) giveRow(*windows.head, 1);
}

void forEachWindow(const std::function<void()>& operation) {
    if (windows.currentNode == nullptr) {
        visiting = nullptr;
        mapEntryArea(current);
        operation();
        return;
    }
    // current is newer than its node and must be saved before the walk loads other records over
    // it. Each record is saved again after the operation, which keeps its changes.
    saveInto(windows.currentNode);
    FileWindow* node = windows.head;
    for (int i = 0; i < windows.windowCount; ++i, node = node->next) {
        load(node);
        visiting = node;
        mapEntryArea(current);
        operation();
        saveInto(node);
    }
    visiting = nullptr;
    load(windows.currentNode);
    mapEntryArea(current);
}

void refreshWindows(int onlyChanged) {
    if (!onlyChanged && windows.extraInfoCount != 0) drawExtraInfoHeading();
    forEachWindow([onlyChanged] {
        if (onlyChanged && current.changed == 0) return;
        // Entries marked removed go at whichever refresh comes next: a full
        // one clears the flags too, and would otherwise keep them listed.
        if (current.changed & changedRemoved) compactEntries();
        layoutWindow();
        // During a visit current holds whichever window is being drawn, so only visiting tells
        // whether that is the user's current window.
        bool isCurrent = windows.currentNode == nullptr || visiting == windows.currentNode;
        drawWindow(isCurrent ? 1 : 0);
        current.changed = 0;
    });
}

void openWindow() {
    if (windows.windowCount >= maxWindows) abandonWith("No more windows can be opened!");
    const char* noMemory = "No memory for another window, no window created!";
    auto* record = new (std::nothrow) FileWindow;
    if (record == nullptr) abandonWith(noMemory);
    *record = current;
    if (allocateEntryArea(*record, config::settings.filesPerWindow) == 0) {
        delete record;
        mapEntryArea(current);
        abandonWith(noMemory);
    }
    copyEntryArea(*record, current);
    // The second window creates the ring: the existing window gets a node linked to itself, so the
    // insertion below needs no special case.
    if (windows.windowCount == 1) {
        auto* node = new (std::nothrow) FileWindow;
        if (node == nullptr) {
            freeEntryArea(*record);
            delete record;
            mapEntryArea(current);
            abandonWith(noMemory);
        }
        *node = current;
        node->next = node->prev = node;
        windows.head = windows.currentNode = node;
    }
    FileWindow* at = windows.currentNode;
    saveInto(at);
    // Inserts the record behind the current node. at->next->prev is set before at->next, or the
    // old successor would be out of reach.
    record->next = at->next;
    record->prev = at;
    at->next->prev = record;
    at->next = record;
    ++windows.windowCount;
    if (current.extraInfo == 1) ++windows.extraInfoCount;
    if (current.showDirs != 0) {
        if (current.dirList != nullptr) ++current.dirList->referenceCount;
        saveInto(at);
        ++windows.showDirsCount;
    }
    layoutWindows();
    windows.currentNode = record;
    load(record);
    mapEntryArea(current);
    if (current.count > static_cast<int>(current.capacity)) {
        current.count = static_cast<std::int16_t>(current.capacity);
        recountTotals();
    }
    refreshWindows(0);
}

void closeWindow() {
    if (windows.windowCount <= 1) return;
    FileWindow* node = windows.currentNode;
    // The window below takes over, or the one above when the bottom window closes.
    FileWindow* successor = node->next != windows.head ? node->next : node->prev;
    --windows.windowCount;
    if (current.extraInfo == 1) --windows.extraInfoCount;
    if (current.showDirs != 0) {
        --windows.showDirsCount;
        releaseDirList(current.dirList);
    }
    node->prev->next = node->next;
    node->next->prev = node->prev;
    if (node == windows.head) windows.head = successor;
    freeEntryArea(current);
    delete node;
    windows.currentNode = successor;
    load(successor);
    // One window left means no ring. Its record is already in current, so the node can go, but
    // only after load(successor).
    if (windows.windowCount == 1) {
        delete successor;
        windows.head = windows.currentNode = nullptr;
    }
    layoutWindows();
    // layoutWindows has just put the new rows into the nodes, and current was loaded before that.
    if (windows.windowCount >= 2) load(windows.currentNode);
    mapEntryArea(current);
    drawHeaderFields();
    refreshWindows(0);
    reportDirectoryFailure();
}

void expandWindow() {
    if (windows.windowCount <= 1) return;
    // Runs before windowCount changes, since it walks that many nodes. The counters below then
    // start again from the current window alone.
    releaseNodes(true);
    windows.windowCount = 1;
    windows.extraInfoCount = current.extraInfo == 1 ? 1 : 0;
    windows.showDirsCount = current.showDirs != 0 ? 1 : 0;
    layoutWindows();
    refreshWindows(0);
}

void switchWindow(FileWindow* target) {
    if (windows.windowCount < 2 || target == nullptr) return;
    drawCursorEntry(0);
    saveInto(windows.currentNode);
    windows.currentNode = target;
    load(target);
    mapEntryArea(current);
    drawCursorEntry(1);
    reportDirectoryFailure();
    drawHeaderFields();
}

void nextWindow() {
    if (windows.currentNode != nullptr) switchWindow(windows.currentNode->next);
}

void prevWindow() {
    if (windows.currentNode != nullptr) switchWindow(windows.currentNode->prev);
}

void rereadCurrent() {
    rereadDirectory();
    layoutWindow();
    drawHeaderFields();
    drawWindow(1);
}

// Reads only the current window's directory again; the other windows are redrawn from the lists
// they hold.
void rereadAll() {
    rereadDirectory();
    drawHeaderFrame();
    if (ui::menu.currentBar != nullptr) ui::drawBar(ui::menu.currentBar);
    drawHeaderFields();
    refreshWindows(0);
}

void saveCurrentWindow() {
    if (windows.currentNode != nullptr) saveInto(windows.currentNode);
}

// A window opened from a show-dirs window shares its list, so only the last release deletes it. A
// null list or a count of 0 is ignored.
void releaseDirList(DirNameList* list) {
    if (list == nullptr || list->referenceCount == 0) return;
    if (--list->referenceCount == 0) delete list;
}

// Leaves the listed entries as they are, so a reread has to follow, as in toggleShowDirs.
void showDirsOff() {
    if (current.showDirs == 0) return;
    releaseDirList(current.dirList);
    current.dirList = nullptr;
    --windows.showDirsCount;
    current.showDirs = 0;
    adjustOneWindowForTitle(-1);
}

void toggleShowDirs(std::uint8_t bit) {
    std::uint8_t old = current.showDirs;
    showDirsOff();
    // The same command again switches its mode off, the other command replaces the mode: old 2
    // with bit 2 gives 0, old 1 with bit 2 gives 2.
    current.showDirs = static_cast<std::uint8_t>((old & bit) ^ bit);
    if (current.showDirs != 0) {
        auto* list = new (std::nothrow) DirNameList{};
        if (list == nullptr) {
            current.showDirs = 0;
            rereadCurrent();
            abandonWith("Out of memory!  Can't show all dir's!");
        }
        list->referenceCount = 1;
        current.dirList = list;
        adjustOneWindowForTitle(1);
        ++windows.showDirsCount;
    }
    rereadCurrent();
}

void showAllDirsCommand() {
    toggleShowDirs(showAllDirs);
}
void showSubDirsCommand() {
    toggleShowDirs(showSubDirs);
}

bool showsDirectory(const char* directory) {
    const char* path = current.path;
    if ((current.showDirs & showAllDirs) != 0 && directory[0] != 0 &&
        std::toupper(static_cast<unsigned char>(directory[0])) == path[0])
        return true;
    if (strcasecmp(directory, path) == 0) return true;
    if ((current.showDirs & showSubDirs) != 0) {
        std::size_t n = std::strlen(path);
        // Only the logged directory's own subtree: C:\DOS does not hold C:\DOSX.
        if (strncasecmp(directory, path, n) == 0 &&
            (directory[n] == 0 || directory[n] == '\\' || (n > 0 && path[n - 1] == '\\')))
            return true;
    }
    return false;
}

void noteFileAdded(const char* directory, const char* name, const FileEntry& entry) {
    change.directory = directory;
    change.name = name;
    change.entry = entry;
    // A new entry starts untagged, so addToWindow need not touch the tagged totals.
    change.entry.attributes &= static_cast<std::uint8_t>(~tagBit);
    forEachWindow(addToWindow);
}

void noteFileRemoved(const char* directory, const char* name) {
    change.directory = directory;
    change.name = name;
    forEachWindow(removeFromWindow);
}

// Corrects the totals, then marks the entry removed by emptying its name. It must run once per
// entry and while the entry still has the size that was counted, or the totals drift.
void removeFromTotals(FileEntry& entry) {
    FileWindow& w = current;
    --w.listedCount;
    w.listedBytes -= static_cast<std::uint32_t>(entry.size);
    if (isTagged(entry)) {
        --w.taggedCount;
        w.taggedBytes -= static_cast<std::uint32_t>(entry.size);
    }
    entry.name[0] = 0;
}

void joinExtraInfo() {
    if (++windows.extraInfoCount == 1) {
        shiftFirstWindow(1);
        drawExtraInfoHeading();
    }
}

void leaveExtraInfo() {
    if (windows.extraInfoCount > 0 && --windows.extraInfoCount == 0) shiftFirstWindow(-1);
}

const char* windowPathAt(int index) {
    if (windows.currentNode == nullptr || windows.windowCount <= 1) return current.path;
    // Wraps both ways: with 3 windows index 4 becomes 1 and -1 becomes 2. Index 0 reads current
    // because its node may be stale.
    index %= windows.windowCount;
    if (index < 0) index += windows.windowCount;
    if (index == 0) return current.path;
    const FileWindow* node = windows.currentNode;
    for (int i = 0; i < index; ++i)
        node = node->next;
    return node->path;
}

// One window: its path every time. Several: the walker starts at the current
// window and steps along the ring.
std::string windowRingPath(int& walker, int direction) {
    int count = windows.windowCount;
    if (count <= 1) return windowPathAt(0);
    // A walker below 0 counts as the current window. Adding count keeps a step back from 0 in
    // range: of 3 windows, (0 - 1 + 3) % 3 is 2.
    if (walker < 0) walker = 0;
    walker = (walker + direction + count) % count;
    return windowPathAt(walker);
}

}  // namespace filewin
