/*
 * Gives each window an area for its 26-byte entries, in EMS if enabled and obtainable, otherwise
 * in one DOS block. EMS windows all view their entries through the same page frame, so
 * mapEntryArea must run before an EMS window's entries are touched. emsPages tells the two kinds
 * apart everywhere: nonzero means EMS. Directory texts live in a separate table that only grows,
 * and entries carry 16-bit references into it.
 */
#include "filewin/entry_store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

#include "config/settings.h"
#include "dos/ems.h"
#include "dos/memory.h"
#include "runtime/control.h"
#include "runtime/heap.h"
#include "ui/box.h"

namespace filewin {

namespace {

bool pageFrameFound = false;
std::uint8_t* pageFrame = nullptr;

// Pages of the frame, and the whole frame, as the area of an EMS window.
void findPageFrame() {
    if (dos::emsDetect() != 0) {
        pageFrameFound = true;
        pageFrame = dos::emsPageFrame();
    } else {
        // Without EMS the setting itself is switched off, so later allocations go straight to DOS
        // memory and do not detect again.
        config::settings.useEms = 0;
    }
}

bool takeEmsArea(FileWindow& window, std::uint32_t bytes) {
    // Rounds up to whole 16 KB pages: 1000 entries need 26000 bytes, hence 2 pages. Those hold 2 *
    // 630 = 1260 entries, which filesPerWindow may then cap. Fewer unallocated pages shrink the
    // area instead of failing it.
    unsigned pages =
        std::min<unsigned>((bytes + dos::emsPageBytes - 1) / dos::emsPageBytes, maxEmsPages);
    pages = std::min(pages, dos::emsUnallocatedPages());
    std::uint16_t handle = 0;
    if (pages == 0 || !dos::emsAllocate(pages, handle)) return false;
    window.emsHandle = handle;
    window.emsPages = static_cast<std::uint8_t>(pages);
    window.entries = pageFrame;
    window.capacity = static_cast<std::uint16_t>(
        std::min<unsigned>(pages * entriesPerEmsPage, config::settings.filesPerWindow));
    return true;
}

void takeDosArea(FileWindow& window, std::uint32_t bytes) {
    window.emsPages = 0;
    std::uint32_t granted = 0;
    std::uint8_t* block = dos::allocateLargest(bytes, granted);
    if (block == nullptr) granted = 0;
    window.capacity =
        static_cast<std::uint16_t>(std::min<std::uint32_t>(granted / entryBytes, 0xFFFF));
    window.entries = block;
    // Fewer than 100 entries (2600 bytes) counts as failure: the block goes back and the window is
    // left with no area.
    if (window.capacity < minimumDosEntries) {
        if (block != nullptr) dos::releaseMemory(block);
        ui::messageBox(0, 0, {"No memory to hold file entries!"});
        window.capacity = 0;
        window.entries = nullptr;
    }
}

}  // namespace

unsigned allocateEntryArea(FileWindow& window, unsigned wanted) {
    std::uint32_t bytes = wanted * static_cast<std::uint32_t>(entryBytes);
    window.capacity = 0;
    if (config::settings.useEms && !pageFrameFound) findPageFrame();
    if (!config::settings.useEms || !takeEmsArea(window, bytes)) takeDosArea(window, bytes);
    // Zero is left out because takeDosArea has already shown its own message for it.
    if (window.capacity != 0 && window.capacity < wanted) {
        std::string count = std::to_string(window.capacity);
        ui::messageBox(0, 0, {"Memory low: only ", count, " files can be stored"});
    }
    return window.capacity;
}

void freeEntryArea(FileWindow& window) {
    // An EMS window's entries pointer is the shared page frame, not a block of its own, so only
    // the handle is released.
    if (window.emsPages != 0)
        dos::emsRelease(window.emsHandle);
    else if (window.entries != nullptr)
        dos::releaseMemory(window.entries);
    window.entries = nullptr;
    window.emsPages = 0;
    window.emsHandle = 0;
    window.capacity = 0;
}

void mapEntryArea(const FileWindow& window) {
    for (unsigned page = 0; page < window.emsPages; ++page)
        dos::emsMap(window.emsHandle, page, page);
}

void copyEntryArea(FileWindow& destination, const FileWindow& source) {
    // Both areas would appear at the same frame addresses, so they cannot be mapped whole
    // together. Each source page goes to physical page 0 and its destination page to physical page
    // 1; whole pages are copied whatever the count.
    if (destination.emsPages != 0 && source.emsPages != 0) {
        unsigned n = std::min(destination.emsPages, source.emsPages);
        for (unsigned k = n; k-- > 0;) {
            dos::emsMap(source.emsHandle, k, 0);
            dos::emsMap(destination.emsHandle, k, 1);
            std::memcpy(pageFrame + dos::emsPageBytes, pageFrame, dos::emsPageBytes);
        }
        return;
    }
    if (source.emsPages != 0) mapEntryArea(source);
    if (destination.emsPages != 0) mapEntryArea(destination);
    // At most one side is EMS here, so the two areas do not compete for the frame. A negative
    // count copies nothing.
    unsigned n = std::min<unsigned>(static_cast<unsigned>(std::max<int>(source.count, 0)),
                                    destination.capacity);
    if (n != 0) std::memmove(destination.entries, source.entries, n * entryBytes);
}

// Slides kept entries down in their existing order. With A, removed, B: B is copied from slot 2 to
// slot 1, slot 2 is marked removed and count becomes 2.
void compactEntries() {
    int write = 0;
    for (int read = 0; read < current.count; ++read) {
        FileEntry& entry = entryAt(read);
        if (entry.name[0] == 0) continue;
        if (read != write) {
            std::memcpy(&entryAt(write), &entry, entryBytes);
            entry.name[0] = 0;
        }
        ++write;
    }
    current.count = static_cast<std::int16_t>(write);
}

void resetEntryStore() {
    pageFrameFound = false;
    pageFrame = nullptr;
}

char* copyNameOut(char* buffer, const FileEntry& entry) {
    std::memcpy(buffer, entry.name, sizeof entry.name);
    buffer[sizeof entry.name - 1] = 0;
    return buffer;
}

void copyNameIn(FileEntry& entry, const char* text) {
    std::size_t n = std::min(std::strlen(text), sizeof entry.name - 1);
    std::memcpy(entry.name, text, n);
    entry.name[n] = 0;
}

int compareNames(const char* a, const char* b) {
    int r = std::strcmp(a, b);  // strcmp compares as unsigned char
    return (r > 0) - (r < 0);
}

const char* findCharFar(const char* text, char c) {
    return std::strchr(text, c);
}

void* moveFar(void* destination, const void* source, std::size_t n, bool backwards) {
    if (!backwards) return std::memmove(destination, source, n);
    // Turns last-byte addresses into first-byte ones: with n = 4, a last byte at offset 13 gives a
    // start at 10. The unchanged destination is returned.
    auto* d = static_cast<std::uint8_t*>(destination) + 1 - n;
    auto* s = static_cast<const std::uint8_t*>(source) + 1 - n;
    std::memmove(d, s, n);
    return destination;
}

namespace {

struct DirectoryTexts {
    // The index keys are views into these strings. A deque leaves its elements in place when it
    // grows at the end, so the views stay valid; a vector could move them.
    std::deque<std::string> texts{std::string()};
    std::unordered_map<std::string_view, std::uint16_t> index{{std::string_view(), 0}};
};

DirectoryTexts& directoryTexts() {
    static DirectoryTexts table;
    return table;
}

}  // namespace

std::uint16_t internDirectory(std::string_view text) {
    DirectoryTexts& table = directoryTexts();
    if (auto found = table.index.find(text); found != table.index.end()) return found->second;
    // References 0 to 65535 are all taken once 65536 texts are stored.
    if (table.texts.size() > 0xFFFF) runtime::fatalError(runtime::outOfMemory);
    auto reference = static_cast<std::uint16_t>(table.texts.size());
    const std::string& stored = table.texts.emplace_back(text);
    // Keyed by the stored copy, since the caller's text may not outlive this call.
    table.index.emplace(stored, reference);
    return reference;
}

const char* directoryText(std::uint16_t reference) {
    DirectoryTexts& table = directoryTexts();
    return reference < table.texts.size() ? table.texts[reference].c_str() : "";
}

}  // namespace filewin
