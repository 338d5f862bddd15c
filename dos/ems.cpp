#include "dos/ems.h"

#include <sys/mman.h>
#include <unistd.h>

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

// The expanded memory lives in one memory file; each physical page of the
// frame is a shared mapping of one logical page, so mapping changes what
// the frame shows and a page keeps its contents while mapped elsewhere.
struct Manager {
    bool started = false;
    bool present = false;
    unsigned totalPages = 0;
    std::vector<bool> pageUsed;
    std::array<Handle, handleCount + 1> handles;  // handle 0 is the system's
    std::uint8_t* frame = nullptr;
    int memoryFile = -1;
    std::uint8_t status = 0;
    // The manager's page each physical page shows; -1 while none. Mapping
    // the page already shown changes nothing and costs no host call.
    std::array<long, framePages> shown{-1, -1, -1, -1};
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

}  // namespace

void startEms() {
    if (manager.frame) munmap(manager.frame, framePages * emsPageBytes);
    if (manager.memoryFile >= 0) ::close(manager.memoryFile);
    manager = Manager{};
    manager.started = true;
    unsigned pages = pcConfig().emsKB / 16;
    if (pages == 0) return;
    int file = memfd_create("zl-ems", MFD_CLOEXEC);
    if (file < 0) return;
    if (ftruncate(file, static_cast<off_t>(pages) * emsPageBytes) != 0) {
        ::close(file);
        return;
    }
    void* frame = mmap(nullptr, framePages * emsPageBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (frame == MAP_FAILED) {
        ::close(file);
        return;
    }
    manager.present = true;
    manager.totalPages = pages;
    manager.pageUsed.assign(pages, false);
    manager.frame = static_cast<std::uint8_t*>(frame);
    manager.memoryFile = file;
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
    long page = entry.pages[logicalPage];
    if (manager.shown[physicalPage] == page) return true;
    void* at = manager.frame + physicalPage * emsPageBytes;
    off_t offset = static_cast<off_t>(page) * emsPageBytes;
    if (mmap(at, emsPageBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, manager.memoryFile,
             offset) == MAP_FAILED) {
        manager.shown[physicalPage] = -1;
        return refuse(0x80);
    }
    manager.shown[physicalPage] = page;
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
