/*
 * Checks the code page 437 table in both directions, bytes to Unicode and back, leaving byte 0 out
 * of the round trip.
 */
#include "dos/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, TableAndReverse) {
    // Control codes have glyphs here too: 0x1A is a right arrow.
    EXPECT_EQ(dos::cp437ToUnicode(0x01), U'\u263A');
    EXPECT_EQ(dos::cp437ToUnicode(0x1A), U'\u2192');
    EXPECT_EQ(dos::cp437ToUnicode(0x1B), U'\u2190');
    EXPECT_EQ(dos::cp437ToUnicode(0x7F), U'\u2302');
    EXPECT_EQ(dos::cp437ToUnicode(0xB3), U'\u2502');
    EXPECT_EQ(dos::cp437ToUnicode('A'), U'A');
    EXPECT_EQ(dos::unicodeToCp437(U'x'), 'x');
    EXPECT_EQ(dos::unicodeToCp437(U'\u20AC'), -1);
    // Every glyph maps back to its byte.
    for (int byte = 1; byte < 256; ++byte)
        EXPECT_EQ(dos::unicodeToCp437(dos::cp437ToUnicode(static_cast<std::uint8_t>(byte))), byte)
            << byte;
}

}  // namespace
