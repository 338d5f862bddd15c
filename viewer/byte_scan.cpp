/*
 * Searches a memory range from either end for a byte of a small set, or for two bytes a fixed gap
 * apart. With SSE2, blocks of sixteen or thirty-two candidates are tested at once, giving a bit
 * mask whose lowest or highest set bit is the hit. The byte loops after them finish the remainder,
 * or do the whole range without SSE2. Both routes give the same answer for sets that are not
 * empty.
 */
#include "viewer/byte_scan.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace viewer {

namespace {

bool inSet(std::uint8_t byte, const ByteSet& set) {
    return set.has(byte);
}

#if defined(__SSE2__)

// Lanes of the sixteen bytes at p that hold a value of the set.
struct Matcher {
    __m128i a, b, c;

    // Unused places repeat the first value, so they add no false hits. The set needs at least one
    // value, because values[0] is compared whatever the count.
    explicit Matcher(const ByteSet& set)
        : a(_mm_set1_epi8(static_cast<char>(set.values[0]))),
          b(_mm_set1_epi8(static_cast<char>(set.values[set.count > 1 ? 1 : 0]))),
          c(_mm_set1_epi8(static_cast<char>(set.values[set.count > 2 ? 2 : 0]))) {}

    unsigned lanes(const std::uint8_t* p) const {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, b)),
                                   _mm_cmpeq_epi8(x, c));
        // Bit i stands for p[i]: hits at p[3] and p[5] give 0x28.
        return static_cast<unsigned>(_mm_movemask_epi8(hit));
    }
};

#endif

bool isPair(const std::uint8_t* p, const ByteSet& firsts, const ByteSet& lasts, std::size_t gap) {
    return firsts.has(p[0]) && lasts.has(p[gap]);
}

}  // namespace

const std::uint8_t* findFirstPair(const std::uint8_t* from, const std::uint8_t* to,
                                  const ByteSet& firsts, const ByteSet& lasts, std::size_t gap) {
    const std::uint8_t* p = from;
#if defined(__SSE2__)
    const Matcher first(firsts), last(lasts);
    // The second load starts gap bytes on, so bit i survives the AND only when p[i] and p[i + gap]
    // both fit. It reads up to to + gap, past the range itself.
    for (; to - p >= 16; p += 16)
        if (unsigned lanes = first.lanes(p) & last.lanes(p + gap)) return p + __builtin_ctz(lanes);
#endif
    for (; p < to; ++p)
        if (isPair(p, firsts, lasts, gap)) return p;
    return nullptr;
}

const std::uint8_t* findLastPair(const std::uint8_t* from, const std::uint8_t* to,
                                 const ByteSet& firsts, const ByteSet& lasts, std::size_t gap) {
    const std::uint8_t* p = to;
#if defined(__SSE2__)
    const Matcher first(firsts), last(lasts);
    // The highest set bit is the last hit: for 0x28, 31 - clz is 5, giving p - 16 + 5.
    for (; p - from >= 16; p -= 16)
        if (unsigned lanes = first.lanes(p - 16) & last.lanes(p - 16 + gap))
            return p - 16 + (31 - __builtin_clz(lanes));
#endif
    while (p > from)
        if (--p, isPair(p, firsts, lasts, gap)) return p;
    return nullptr;
}

const std::uint8_t* findFirstOf(const std::uint8_t* from, const std::uint8_t* to,
                                const ByteSet& set) {
    // Must come before the length cast below, which would turn a negative distance into a huge
    // size.
    if (from >= to || set.count == 0) return nullptr;
    if (set.count == 1)
        return static_cast<const std::uint8_t*>(
            std::memchr(from, set.values[0], static_cast<std::size_t>(to - from)));
    const std::uint8_t* p = from;
#if defined(__SSE2__)
    Matcher matcher(set);
    for (; to - p >= 32; p += 32) {
        unsigned low = matcher.lanes(p), high = matcher.lanes(p + 16);
        // The upper half moves to bits 16 to 31, so a sole hit at p + 20 is bit 4 of high and bit
        // 20 here.
        if (low | high) return p + __builtin_ctz(low | (high << 16));
    }
    for (; to - p >= 16; p += 16)
        if (unsigned lanes = matcher.lanes(p)) return p + __builtin_ctz(lanes);
#endif
    for (; p < to; ++p)
        if (inSet(*p, set)) return p;
    return nullptr;
}

const std::uint8_t* findLastOf(const std::uint8_t* from, const std::uint8_t* to,
                               const ByteSet& set) {
    if (from >= to || set.count == 0) return nullptr;
    if (set.count == 1)
        return static_cast<const std::uint8_t*>(
            memrchr(from, set.values[0], static_cast<std::size_t>(to - from)));
    // p stays one past the bytes still to be searched, hence the loads below it and the decrement
    // before each single test.
    const std::uint8_t* p = to;
#if defined(__SSE2__)
    Matcher matcher(set);
    for (; p - from >= 32; p -= 32) {
        unsigned low = matcher.lanes(p - 32), high = matcher.lanes(p - 16);
        if (unsigned lanes = low | (high << 16)) return p - 32 + (31 - __builtin_clz(lanes));
    }
    for (; p - from >= 16; p -= 16)
        if (unsigned lanes = matcher.lanes(p - 16)) return p - 16 + (31 - __builtin_clz(lanes));
#endif
    // Fewer than sixteen bytes are left here with SSE2, still taken from the top down.
    while (p > from)
        if (inSet(*--p, set)) return p;
    return nullptr;
}

}  // namespace viewer
