#include "dos/ems.h"

#include <sys/mman.h>

#include <array>
#include <cstring>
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

// The expanded memory lives in one shared anonymous mapping, the store; no
// file backs it, so a limit on file sizes cannot touch it. A physical page of the frame holds a copy of the one page it shows, put
// back into the store when it shows another: a plain copy costs far less
// than changing the address space. A page shown by two physical pages at
// once is mapped directly into both, so that each sees what the other
// writes, as on a real manager.
struct FramePage {
    bool shows = false;
    unsigned page = 0;    // the manager's page
    bool direct = false;  // a shared mapping of the store, not a copy
};

struct Manager {
    bool started = false;
    bool present = false;
    unsigned totalPages = 0;
    std::vector<bool> pageUsed;
    std::array<Handle, handleCount + 1> handles;  // handle 0 is the system's
    std::uint8_t* frame = nullptr;
    std::uint8_t* store = nullptr;
    std::array<FramePage, framePages> shown{};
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

std::uint8_t* framePage(unsigned physical) {
    return manager.frame + physical * emsPageBytes;
}
std::uint8_t* storePage(unsigned page) {
    return manager.store + static_cast<std::size_t>(page) * emsPageBytes;
}

std::uint8_t* mapAnonymous(std::size_t bytes, int sharing) {
    void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, sharing | MAP_ANONYMOUS, -1, 0);
    return at == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(at);
}

// Maps the store's page (or fresh memory) over the physical page. A remap
// of zero bytes of a shared mapping maps the same page a second time.
bool remap(unsigned physical, const unsigned* page) {
    if (page)
        return mremap(storePage(*page), 0, emsPageBytes, MREMAP_MAYMOVE | MREMAP_FIXED,
                      framePage(physical)) != MAP_FAILED;
    return mmap(framePage(physical), emsPageBytes, PROT_READ | PROT_WRITE,
                MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED;
}

// The physical page lets go of what it shows: a copy goes back to the store.
void putBack(unsigned physical) {
    FramePage& at = manager.shown[physical];
    if (at.shows && !at.direct) std::memcpy(storePage(at.page), framePage(physical), emsPageBytes);
    at.shows = false;
}

bool showDirectly(unsigned physical, unsigned page) {
    putBack(physical);
    if (!remap(physical, &page)) return false;
    manager.shown[physical] = FramePage{true, page, true};
    return true;
}

bool showCopy(unsigned physical, unsigned page) {
    FramePage& at = manager.shown[physical];
    bool wasDirect = at.shows && at.direct;
    putBack(physical);
    if (wasDirect && !remap(physical, nullptr)) return false;
    std::memcpy(framePage(physical), storePage(page), emsPageBytes);
    at = FramePage{true, page, false};
    return true;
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
    manager.store = store;
    manager.present = true;
    manager.totalPages = pages;
    manager.pageUsed.assign(pages, false);
    manager.frame = frame;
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
    const unsigned page = entry.pages[logicalPage];
    const FramePage& now = manager.shown[physicalPage];
    if (now.shows && now.page == page) return true;
    int other = -1;
    for (unsigned p = 0; p < framePages; ++p)
        if (p != physicalPage && manager.shown[p].shows && manager.shown[p].page == page) other = p;
    bool mapped = other < 0 ? showCopy(physicalPage, page)
                            : showDirectly(static_cast<unsigned>(other), page) &&
                                  showDirectly(physicalPage, page);
    return mapped ? true : refuse(0x80);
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
