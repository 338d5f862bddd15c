/*
 * Hands out conventional memory from one arena of paragraphs, kept as a list of blocks sorted by
 * address that together cover it without gaps. Allocation takes the first free block that fits and
 * splits it; release joins a block with its free neighbours, so two free blocks are never
 * adjacent. The public functions start the arena on first use.
 */
#include "dos/memory.h"

#include <cstdlib>
#include <vector>

#include "dos/ems.h"
#include "dos/pc.h"

namespace dos {

namespace {

// One memory control block of the arena: a paragraph of header at `start`,
// then `size` paragraphs of data. Blocks lie back to back.
struct Block {
    // In paragraphs from the start of the arena; the data begins one paragraph later.
    std::uint32_t start;
    std::uint32_t size;
    bool free;
};

struct Arena {
    bool started = false;
    std::uint8_t* memory = nullptr;
    std::vector<Block> blocks;
};

Arena arena;

void ensureStarted() {
    if (!arena.started) startMemory();
}

std::uint8_t* dataOf(const Block& block) {
    return arena.memory + (block.start + 1) * 16ull;
}

std::uint32_t largestParagraphs() {
    std::uint32_t largest = 0;
    for (const Block& block : arena.blocks)
        if (block.free && block.size > largest) largest = block.size;
    return largest;
}

std::uint8_t* allocateParagraphs(std::uint64_t paragraphs) {
    for (std::size_t i = 0; i < arena.blocks.size(); ++i) {
        Block& block = arena.blocks[i];
        if (!block.free || block.size < paragraphs) continue;
        std::uint32_t wanted = static_cast<std::uint32_t>(paragraphs);
        if (block.size > wanted) {
            // The remainder pays for its own header: taking 10 of 100 paragraphs leaves 89. It may
            // have size 0, and its paragraph comes back when the block before it is released.
            Block rest{block.start + 1 + wanted, block.size - wanted - 1, true};
            block.size = wanted;
            arena.blocks.insert(arena.blocks.begin() + static_cast<long>(i) + 1, rest);
        }
        // Goes through the index again because the insert may have moved the blocks and left
        // `block` dangling.
        arena.blocks[i].free = false;
        return dataOf(arena.blocks[i]);
    }
    return nullptr;
}

}  // namespace

void startMemory() {
    // Pointers handed out before a restart are no longer valid.
    std::free(arena.memory);
    arena = Arena{};
    arena.started = true;
    std::uint32_t paragraphs = pcConfig().convKB * 64;
    // The extra paragraph holds the first block's header.
    arena.memory = static_cast<std::uint8_t*>(std::aligned_alloc(16, (paragraphs + 1) * 16ull));
    arena.blocks.push_back(Block{0, paragraphs, true});
    startEms();
}

std::uint8_t* allocateMemory(std::uint32_t bytes) {
    ensureStarted();
    return allocateParagraphs(bytes / 16ull + 1);
}

std::uint8_t* allocateLargest(std::uint32_t bytes, std::uint32_t& granted) {
    ensureStarted();
    if (std::uint8_t* block = allocateParagraphs(bytes / 16ull + 1)) {
        granted = bytes;
        return block;
    }
    std::uint32_t largest = largestParagraphs();
    std::uint8_t* block = largest ? allocateParagraphs(largest) : nullptr;
    granted = block ? largest * 16 : 0;
    return block;
}

void releaseMemory(std::uint8_t* pointer) {
    ensureStarted();
    auto& blocks = arena.blocks;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].free || dataOf(blocks[i]) != pointer) continue;
        blocks[i].free = true;
        // The following block is joined first, so that joining with the one before carries both
        // along. Each join also regains a header paragraph.
        if (i + 1 < blocks.size() && blocks[i + 1].free) {
            blocks[i].size += 1 + blocks[i + 1].size;
            blocks.erase(blocks.begin() + static_cast<long>(i) + 1);
        }
        if (i > 0 && blocks[i - 1].free) {
            blocks[i - 1].size += 1 + blocks[i].size;
            blocks.erase(blocks.begin() + static_cast<long>(i));
        }
        return;
    }
}

std::uint32_t largestFreeBlock() {
    ensureStarted();
    // allocateMemory refuses a request for exactly this many bytes, since it rounds up to one more
    // paragraph; allocateLargest grants it.
    return largestParagraphs() * 16;
}

}  // namespace dos
