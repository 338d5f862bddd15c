/*
 * Builds checked allocation and string copies on malloc.
 */
#include "runtime/heap.h"

#include <cstdlib>
#include <cstring>

#include "runtime/control.h"

namespace runtime {

void* mustAlloc(std::size_t n) {
    // malloc(0) may return null, which would pass for exhaustion.
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) runtime::fatalError(outOfMemory);
    return p;
}

char* mustDup(const char* text) {
    return mustDupPrefix(text, std::strlen(text));
}

char* mustDupPrefix(const char* text, std::size_t n) {
    // Stops at n, so text needs no terminator within it.
    n = strnlen(text, n);
    auto* copy = static_cast<char*>(mustAlloc(n + 1));
    std::memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

}  // namespace runtime
