// Conventional memory: DOS memory blocks from an arena of ZLPC conv KB, in
// 16-byte paragraphs with DOS's allocation rules.
#pragma once

#include <cstdint>

namespace dos {

// Sets up the arena (every block free) and the EMS manager (every handle
// released) from pcConfig(); the shell calls it after startMachine. The
// first use of either starts it when nobody has.
void startMemory();

// INT 21h 48h for bytes / 16 + 1 paragraphs; nullptr when refused.
std::uint8_t* allocateMemory(std::uint32_t bytes);
// As allocateMemory; when refused, takes the largest free block instead and
// gives the bytes granted (0 and nullptr when nothing is free).
std::uint8_t* allocateLargest(std::uint32_t bytes, std::uint32_t& granted);
// INT 21h 49h.
void releaseMemory(std::uint8_t* block);
// Bytes of the largest free block.
std::uint32_t largestFreeBlock();

}  // namespace dos
