// The expanded memory manager of the virtual PC: ZLPC ems KB of 16 KB pages,
// 20 handles, and a 64 KB page frame of four physical pages.
#pragma once

#include <cstdint>

namespace dos {

constexpr unsigned emsPageBytes = 16384;

// Detection: the page frame segment, or 0 when there is no manager.
std::uint16_t emsDetect();
// The address of physical page 0 of the frame (pages 1..3 follow).
std::uint8_t* emsPageFrame();
unsigned emsUnallocatedPages();  // 0 on error
bool emsAllocate(unsigned pages, std::uint16_t& handle);
bool emsMap(std::uint16_t handle, unsigned logicalPage, unsigned physicalPage);
bool emsRelease(std::uint16_t handle);
void emsReleaseAll();  // every recorded handle, at exit
std::uint8_t emsLastStatus();

}  // namespace dos
