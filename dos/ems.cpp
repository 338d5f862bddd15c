#include "dos/ems.h"

#include <sys/mman.h>

#include <array>
#include <vector>

#include "dos/memory.h"
#include "dos/pc.h"

namespace dos {

namespace {

constexpr unsigned handleCount = 20;
constexpr unsigned framePages = 4;

struct Handle {
    bool used = false;
    std::vector<unsigned> pages;  // the manager's pages, in logical order
};

// The expanded memory lives in one shared anonymous mapping; each physical
// page of the frame is a second mapping of one of its pages, so mapping
// changes what the frame shows and a page keeps its contents while mapped
// elsewhere. No file backs it, so a limit on file sizes cannot touch it.
struct Manager {
    bool started = false;
    bool present = false;
    unsigned totalPages = 0;
    std::vector<bool> pageUsed;
    std::array<Handle, handleCount + 1> handles;  // handle 0 is the system's
    std::uint8_t* frame = nullptr;
    std::uint8_t* store = nullptr;
    std::uint8_t status = 0;
};

Manager manager;

void ensureStarted() {
    if (!manager.started) startMemory();
}

bool refuse(std::uint8_t status) {
    manager.status = status;
    return false;
}

unsigned freePages() {
    unsigned count = 0;
    for (bool used : manager.pageUsed)
        count += used ? 0 : 1;
    return count;
}

bool validHandle(std::uint16_t handle) {
    return handle >= 1 && handle <= handleCount && manager.handles[handle].used;
}

std::uint8_t* mapAnonymous(std::size_t bytes, int sharing) {
    void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, sharing | MAP_ANONYMOUS, -1, 0);
    return at == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(at);
}

}  // namespace

// Without the memory for its pages there is no manager, as with ems=0.
void startEms() {
    if (manager.frame) munmap(manager.frame, framePages * emsPageBytes);
    if (manager.store) munmap(manager.store, std::size_t{manager.totalPages} * emsPageBytes);
    manager = Manager{};
    manager.started = true;
    unsigned pages = pcConfig().emsKB / 16;
    if (pages == 0) return;
    std::uint8_t* store = mapAnonymous(std::size_t{pages} * emsPageBytes, MAP_SHARED);
    if (!store) return;
    std::uint8_t* frame = mapAnonymous(framePages * emsPageBytes, MAP_PRIVATE);
    if (!frame) {
        munmap(store, std::size_t{pages} * emsPageBytes);
        return;
    }
    manager.present = true;
    manager.totalPages = pages;
    manager.pageUsed.assign(pages, false);
    manager.frame = frame;
    manager.store = store;
}

std::uint16_t emsDetect() {
    ensureStarted();
    return manager.present ? emsFrameSegment : 0;
}

std::uint8_t* emsPageFrame() {
    ensureStarted();
    return manager.frame;
}

unsigned emsUnallocatedPages() {
    ensureStarted();
    return manager.present ? freePages() : 0;
}

bool emsAllocate(unsigned pages, std::uint16_t& handle) {
    ensureStarted();
    if (!manager.present) return false;
    if (pages == 0) return refuse(emsZeroPages);
    if (pages > manager.totalPages) return refuse(emsTooManyPages);
    if (pages > freePages()) return refuse(emsNotEnoughFree);
    unsigned slot = 1;
    while (slot <= handleCount && manager.handles[slot].used)
        ++slot;
    if (slot > handleCount) return refuse(emsNoHandles);
    Handle& entry = manager.handles[slot];
    entry.used = true;
    entry.pages.clear();
    for (unsigned page = 0; page < manager.totalPages && entry.pages.size() < pages; ++page) {
        if (manager.pageUsed[page]) continue;
        manager.pageUsed[page] = true;
        entry.pages.push_back(page);
    }
    handle = static_cast<std::uint16_t>(slot);
    return true;
}

bool emsMap(std::uint16_t handle, unsigned logicalPage, unsigned physicalPage) {
    ensureStarted();
    if (!manager.present) return false;
    if (!validHandle(handle)) return refuse(emsInvalidHandle);
    if (physicalPage >= framePages) return refuse(emsBadPhysicalPage);
    const Handle& entry = manager.handles[handle];
    if (logicalPage >= entry.pages.size()) return refuse(emsBadLogicalPage);
    // A remap of zero bytes of a shared mapping maps the same page again.
    void* at = manager.frame + physicalPage * emsPageBytes;
    void* page = manager.store + std::size_t{entry.pages[logicalPage]} * emsPageBytes;
    if (mremap(page, 0, emsPageBytes, MREMAP_MAYMOVE | MREMAP_FIXED, at) == MAP_FAILED)
        return refuse(0x80);
    return true;
}

bool emsRelease(std::uint16_t handle) {
    ensureStarted();
    if (!manager.present) return false;
    if (!validHandle(handle)) return refuse(emsInvalidHandle);
    Handle& entry = manager.handles[handle];
    for (unsigned page : entry.pages)
        manager.pageUsed[page] = false;
    entry = Handle{};
    return true;
}

void emsReleaseAll() {
    ensureStarted();
    for (std::uint16_t handle = 1; handle <= handleCount; ++handle)
        if (manager.handles[handle].used) emsRelease(handle);
}

std::uint8_t emsLastStatus() {
    return manager.status;
}

}  // namespace dos
