#include "viewer/view_buffer.h"

#include <cstdio>

#include "config/settings.h"
#include "dos/ems.h"
#include "dos/files.h"
#include "dos/memory.h"
#include "ui/box.h"

namespace viewer {

ViewBuffer viewBuffer;

namespace {

ViewBuffer& b = viewBuffer;

// One EMS page under a handle of its own when EMS is to be used, else 16 KB
// of conventional memory.
bool allocateBuffer(ViewBlock& slot) {
    if (config::settings.useEms && dos::emsDetect() != 0) {
        std::uint16_t handle = 0;
        if (!dos::emsAllocate(1, handle)) return false;
        slot.inEms = true;
        slot.emsHandle = handle;
        slot.buffer = dos::emsPageFrame();
        return true;
    }
    slot.inEms = false;
    slot.buffer = dos::allocateMemory(viewBlockBytes);
    return slot.buffer != nullptr;
}

void releaseBuffer(ViewBlock& slot) {
    if (slot.inEms)
        dos::emsRelease(slot.emsHandle);
    else if (slot.buffer)
        dos::releaseMemory(slot.buffer);
    slot = ViewBlock{};
}

// Every EMS block shows through physical page 0 of the frame.
void mapSlot(const ViewBlock& slot) {
    if (slot.inEms) dos::emsMap(slot.emsHandle, 0, 0);
}

// One DOS read of a whole block; a failed seek or read leaves what was read.
void fillSlot(ViewBlock& slot, std::int64_t offset) {
    mapSlot(slot);
    slot.fileOffset = offset;
    slot.count = 0;
    if (dos::seek64(b.handle, offset, SEEK_SET) == offset)
        slot.count = static_cast<unsigned>(dos::read(b.handle, slot.buffer, viewBlockBytes));
}

void selectBlock(int i) {
    b.current = i;
    const ViewBlock& slot = b.slots[i];
    mapSlot(slot);
    b.start = slot.buffer;
    b.fileOffset = slot.fileOffset;
    b.count = slot.count;
    b.end = b.start + slot.count;
}

// The oldest block's slot moves to the end of a full run and is reused.
void recycleOldest() {
    ViewBlock oldest = b.slots[0];
    for (int i = 0; i < b.last; ++i)
        b.slots[i] = b.slots[i + 1];
    b.slots[b.last] = oldest;
    --b.current;
}

// Reads the block after the run into a new slot, or into the oldest one when
// the run is full or no further buffer can be had; false when it is empty.
bool appendBlock(std::int64_t offset) {
    for (;;) {
        if (b.last + 1 == b.maxBlocks) {
            recycleOldest();
            break;
        }
        ++b.last;
        ViewBlock& slot = b.slots[b.last];
        if (slot.buffer || allocateBuffer(slot)) break;
        --b.last;
        if (b.last < 0) ui::messageBox(0, 1, {"No memory for view buffer"});
        b.maxBlocks = b.last + 1;
    }
    fillSlot(b.slots[b.last], offset);
    return b.slots[b.last].count != 0;
}

// Reads the block before the run into the buffer of its highest block.
void prependBlock(std::int64_t offset) {
    ViewBlock highest = b.slots[b.last];
    for (int i = b.last; i > 0; --i)
        b.slots[i] = b.slots[i - 1];
    b.slots[0] = highest;
    ++b.current;
    fillSlot(b.slots[0], offset);
}

void restartRun(std::int64_t offset) {
    b.last = 0;
    fillSlot(b.slots[0], offset);
    selectBlock(0);
}

std::int64_t blockOf(std::int64_t position) {
    return position - position % viewBlockBytes;
}

bool holds(std::int64_t fileOffset, std::int64_t position) {
    return fileOffset <= position && position < fileOffset + viewBlockBytes;
}

// After an append found nothing more: the block the position is in is
// mapped again, or read again when its own buffer was the one recycled.
void keepCurrentBlock(std::int64_t fileOffset) {
    if (b.current >= 0) {
        selectBlock(b.current);
        return;
    }
    restartRun(fileOffset);
    b.position = b.end;
}

}  // namespace

void viewOpen(int handle) {
    b.handle = handle;
    b.maxBlocks = viewBlockSlots;
    b.last = -1;
    b.current = 0;
    appendBlock(0);
    selectBlock(0);
    b.position = b.start;
}

void viewClose() {
    for (ViewBlock& slot : b.slots)
        if (slot.buffer) releaseBuffer(slot);
    int handle = b.handle;
    b = ViewBuffer{};
    b.handle = handle;
}

std::int64_t viewTell() {
    return b.fileOffset + (b.position - b.start);
}

void viewSeek(std::int64_t position) {
    if (position < 0) position = 0;
    if (!holds(b.fileOffset, position)) {
        int found = -1;
        for (int i = 0; i <= b.last && found < 0; ++i)
            if (holds(b.slots[i].fileOffset, position)) found = i;
        std::int64_t block = blockOf(position);
        if (found >= 0) {
            selectBlock(found);
        } else if (block == b.fileOffset + viewBlockBytes) {
            appendBlock(block);
            selectBlock(b.current + 1);
        } else if (block == b.fileOffset - viewBlockBytes) {
            prependBlock(block);
            selectBlock(b.current - 1);
        } else {
            restartRun(block);
        }
    }
    b.position = b.start + (position - b.fileOffset);
}

void viewReload() {
    std::int64_t position = viewTell();
    restartRun(blockOf(position));
    b.position = b.start + (position - b.fileOffset);
}

int nextByteAcrossBlocks() {
    if (b.position < b.end) return *b.position++;
    if (b.count < viewBlockBytes) return -1;  // this block holds the end of the file
    if (b.current == b.last) {
        std::int64_t here = b.fileOffset;
        if (!appendBlock(here + viewBlockBytes)) {
            keepCurrentBlock(here);
            return -1;
        }
    }
    selectBlock(b.current + 1);
    b.position = b.start;
    if (b.count == 0) return -1;  // the file ends exactly at a block boundary
    return *b.position++;
}

int prevByteAcrossBlocks() {
    // Past the end of the data there is nothing to step back over.
    if (b.position > b.end) b.position = b.end;
    for (;;) {
        if (b.position > b.start) return *--b.position;
        if (b.fileOffset == 0) return -1;
        if (b.current == 0) prependBlock(b.fileOffset - viewBlockBytes);
        selectBlock(b.current - 1);
        b.position = b.end;
    }
}

}  // namespace viewer
