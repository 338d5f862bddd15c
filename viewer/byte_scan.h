// The viewer's inner scans over one block in memory: the first or the last
// byte of a range that is one of up to three values, sixteen bytes at a time
// (line feeds, a Ctrl-Z, both cases of a search string's first letter).
#pragma once

#include <cstddef>
#include <cstdint>

namespace viewer {

struct ByteSet {
    std::uint8_t values[3] = {};
    int count = 0;

    void add(std::uint8_t value) {
        for (int i = 0; i < count; ++i)
            if (values[i] == value) return;
        values[count++] = value;
    }
    bool has(int value) const {
        for (int i = 0; i < count; ++i)
            if (values[i] == value) return true;
        return false;
    }
};

// The first byte of [from, to) in the set, or nullptr.
const std::uint8_t* findFirstOf(const std::uint8_t* from, const std::uint8_t* to,
                                const ByteSet& set);
// The last byte of [from, to) in the set, or nullptr.
const std::uint8_t* findLastOf(const std::uint8_t* from, const std::uint8_t* to,
                               const ByteSet& set);

// The first (last) p of [from, to) with *p in `firsts` and p[gap] in `lasts`,
// or nullptr; the bytes up to to + gap must be readable.
const std::uint8_t* findFirstPair(const std::uint8_t* from, const std::uint8_t* to,
                                  const ByteSet& firsts, const ByteSet& lasts, std::size_t gap);
const std::uint8_t* findLastPair(const std::uint8_t* from, const std::uint8_t* to,
                                 const ByteSet& firsts, const ByteSet& lasts, std::size_t gap);

}  // namespace viewer
