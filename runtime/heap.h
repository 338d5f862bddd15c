// Heap allocation that never returns empty-handed: on exhaustion the program
// ends through fatalError with "Zelvaran ran out of memory!".
#pragma once

#include <cstddef>

namespace runtime {

constexpr const char* outOfMemory = "Zelvaran ran out of memory!";

void* mustAlloc(std::size_t n);  // released with std::free
char* mustDup(const char* text);
// At most n characters of text, terminated.
char* mustDupPrefix(const char* text, std::size_t n);

}  // namespace runtime
