// The expanded memory manager of the virtual PC: ZLPC ems KB of 16 KB pages,
// 20 handles, and a 64 KB page frame of four physical pages.
#pragma once

#include <cstdint>

namespace dos {

constexpr unsigned emsPageBytes = 16384;
constexpr std::uint16_t emsFrameSegment = 0xE000;

// EMS driver status bytes.
constexpr std::uint8_t emsInvalidHandle = 0x83;
constexpr std::uint8_t emsNoHandles = 0x85;
constexpr std::uint8_t emsTooManyPages = 0x87;   // more than the manager has
constexpr std::uint8_t emsNotEnoughFree = 0x88;  // more than are unallocated
constexpr std::uint8_t emsZeroPages = 0x89;
constexpr std::uint8_t emsBadLogicalPage = 0x8A;
constexpr std::uint8_t emsBadPhysicalPage = 0x8B;

// Sets the manager up from pcConfig().emsKB (startMemory calls it).
void startEms();

// Detection: the page frame segment, or 0 when there is no manager.
std::uint16_t emsDetect();
// The address of physical page 0 of the frame (pages 1..3 follow).
std::uint8_t* emsPageFrame();
unsigned emsUnallocatedPages();  // 0 on error
bool emsAllocate(unsigned pages, std::uint16_t& handle);
bool emsMap(std::uint16_t handle, unsigned logicalPage, unsigned physicalPage);
bool emsRelease(std::uint16_t handle);
void emsReleaseAll();  // every recorded handle, at exit
// The status byte of the last refused call (0 before any).
std::uint8_t emsLastStatus();

}  // namespace dos
