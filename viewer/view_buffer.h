// The viewer's block cache: a contiguous run of the open file in up to eight
// 16 KB blocks, each in one EMS page or in 16 KB of conventional memory, read
// as a byte stream forwards and backwards with jumps to any position.
//
// Positions are 64-bit, so a file beyond 2 GiB is seen whole. The byte steps
// inside the current block are inline (a comparison and a memory read);
// blocks are read, mapped and recycled only when a step crosses a boundary.
#pragma once

#include <cstdint>

namespace viewer {

constexpr unsigned viewBlockBytes = 16384;
constexpr int viewBlockSlots = 8;

// One slot of the run; slots keep their buffer until viewClose, also while
// out of use, and a later use of the slot takes it again.
struct ViewBlock {
    unsigned count = 0;           // bytes read into the block
    std::int64_t fileOffset = 0;  // a multiple of viewBlockBytes
    std::uint8_t* buffer = nullptr;
    bool inEms = false;
    std::uint16_t emsHandle = 0;  // owns the one page of an EMS buffer
};

struct ViewBuffer {
    int handle = -1;                 // the DOS file handle; opened and closed by the viewer
    int last = -1;                   // slots 0..last hold consecutive blocks of the file
    int maxBlocks = viewBlockSlots;  // lowered when a buffer cannot be had
    int current = 0;
    // Copies of the current block's fields.
    const std::uint8_t* start = nullptr;
    std::int64_t fileOffset = 0;
    unsigned count = 0;
    const std::uint8_t* end = nullptr;  // start + count
    const std::uint8_t* position = nullptr;
    ViewBlock slots[viewBlockSlots];
};
extern ViewBuffer viewBuffer;

// Reads the block at offset 0 and stands at the first byte. With no buffer
// for it at all: "No memory for view buffer", and the command is abandoned
// (nothing is held then).
void viewOpen(int handle);
// Releases every buffer (EMS pages and DOS blocks); the handle stays open.
void viewClose();
std::int64_t viewTell();
// Any position from 0 up; one beyond the end of the file (inside its last
// block) is kept, and reading from it gives -1.
void viewSeek(std::int64_t position);
// Drops what the run holds and reads the block of the current position
// again: for a file that changed under the viewer.
void viewReload();

// The slow halves of the byte steps, for a step that leaves the block.
int nextByteAcrossBlocks();
int prevByteAcrossBlocks();

// The byte at the position, which moves on; -1 at the end of the file.
inline int viewNextByte() {
    ViewBuffer& b = viewBuffer;
    if (b.position < b.end) return *b.position++;
    return nextByteAcrossBlocks();
}

// Steps back one byte and gives it; -1 at the start of the file.
inline int viewPrevByte() {
    ViewBuffer& b = viewBuffer;
    if (b.position > b.start && b.position <= b.end) return *--b.position;
    return prevByteAcrossBlocks();
}

}  // namespace viewer
