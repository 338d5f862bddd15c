// The viewer's block scans against the search as the byte-by-byte reading
// defines it, on random files of few distinct bytes (many near matches,
// Ctrl-Z, both cases, strings across block boundaries): the same match, and
// the same end of text recorded, in both directions and both modes.
#include "viewer/view_find.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "config/settings.h"
#include "dos/memory.h"
#include "dos/pc.h"
#include "harness/scenario.h"
#include "harness/temp_tree.h"
#include "viewer/view_buffer.h"
#include "viewer/view_lines.h"

namespace {

using namespace viewer;

int upper(int c) {
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

// The wanted character goes through unsigned char because the readers hand back bytes as
// non-negative ints. With a signed char, 0xE9 would become -23 and equal no byte read.
bool same(int c, char wanted, bool caseMatch) {
    int w = static_cast<unsigned char>(wanted);
    return c == w || (!caseMatch && upper(c) == upper(w));
}

// Candidates read one by one, each compared by reading on from it.
std::int64_t oneByOneForward(const std::string& s, bool caseMatch) {
    for (;;) {
        int c = readForward();
        if (c < 0) return notFound;
        if (!same(c, s[0], caseMatch)) continue;
        // The position just past the candidate serves twice: less one it is the offset of the
        // match, and it is where the scan resumes after a failure.
        const std::int64_t after = viewTell();
        std::size_t i = 1;
        // The length is tested before the read, so no byte beyond the pattern is consumed. That
        // matters because reading on may meet a Ctrl-Z and change the recorded end of text, which
        // the test compares.
        for (int d; i < s.size() && (d = readForward()) >= 0 && same(d, s[i], caseMatch);)
            ++i;
        if (i == s.size()) return after - 1;
        // Going back to just after the candidate keeps overlapping starts. For "aab" in "aaab",
        // the try at 0 fails on the third byte, and the next one, at 1, matches.
        viewSeek(after);
    }
}

std::int64_t oneByOneBackward(const std::string& s, bool caseMatch) {
    for (;;) {
        int c = viewPrevByte();
        if (c < 0) return notFound;
        if (!same(c, s[0], caseMatch)) continue;
        // viewPrevByte leaves the position on the byte it returned, so this is the candidate's own
        // offset. The readForward below steps over that byte before the rest is compared forwards,
        // which lets a match reach past the point where the search began.
        const std::int64_t at = viewTell();
        readForward();
        std::size_t i = 1;
        for (int d; i < s.size() && (d = readForward()) >= 0 && same(d, s[i], caseMatch);)
            ++i;
        if (i == s.size()) return at;
        viewSeek(at);
    }
}

TEST(ViewFind, TheBlockScansFindWhatTheByteByByteSearchFinds) {
    harness::TempTree tree;
    // The fixed seed gives the same files and patterns on each run, so a failing round can be
    // repeated.
    std::mt19937 random(20240229);
    const std::string alphabet = "aAbBaab\nxx";
    int found = 0, withTextEnd = 0;
    for (int round = 0; round < 600; ++round) {
        zltest::startPc();
        // One round in four has 20 KB of conventional memory and leaves EMS unused, though the PC
        // then has 1024 KB of it. The other rounds have 640 KB, with EMS in the odd ones.
        const bool oneBuffer = round % 4 == 3;
        dos::pcConfig().convKB = oneBuffer ? 20 : 640;
        dos::pcConfig().emsKB = round % 2 ? 1024 : 0;
        dos::startMemory();
        config::settings.useEms = !oneBuffer;

        std::size_t size = 1 + random() % (4 * viewBlockBytes);
        std::string content(size, 'x');
        for (char& c : content)
            c = alphabet[random() % alphabet.size()];
        std::string pattern(1 + random() % 7, 'a');
        for (char& c : pattern)
            c = "aAbB\n"[random() % 5];
        // Some strings across a block boundary.
        if (size > viewBlockBytes + 8 && random() % 2)
            content.replace(viewBlockBytes - random() % pattern.size(), pattern.size(), pattern);
        // The start may equal the size, so searches from the very end of the file are covered too.
        const std::int64_t start = static_cast<std::int64_t>(random() % (size + 1));
        // A Ctrl-Z near the start in a third of the files, inside a string.
        if (random() % 3 == 0) {
            std::size_t at = std::min<std::size_t>(size - 1, start + random() % 64);
            // The pattern is laid so that its last byte falls on the Ctrl-Z. With at = 10 and four
            // characters it covers 7 to 10, and then byte 10 is overwritten. Near the start of the
            // file it begins at 0 and is cut to what fits.
            std::size_t from = at >= pattern.size() ? at - pattern.size() + 1 : 0;
            content.replace(from, std::min(pattern.size(), size - from), pattern, 0,
                            std::min(pattern.size(), size - from));
            content[at] = static_cast<char>(ctrlZ);
        }

        int fd = ::open(tree.file("f" + std::to_string(round), content).c_str(), O_RDONLY);
        const bool caseMatch = random() % 2;
        const bool backward = random() % 2;
        const ViewMode mode = random() % 2 ? ViewMode::Ascii : ViewMode::Hexadecimal;
        SCOPED_TRACE("round " + std::to_string(round) + ": \"" + pattern + "\" from " +
                     std::to_string(start) + (backward ? " backward" : " forward") +
                     (caseMatch ? ", case match" : "") +
                     (mode == ViewMode::Ascii ? ", Ascii" : ", hex"));

        viewOpen(fd);
        view = ViewState{};
        view.viewMode = mode;
        viewSeek(start);
        std::int64_t expected =
            backward ? oneByOneBackward(pattern, caseMatch) : oneByOneForward(pattern, caseMatch);
        std::int64_t expectedMark = view.viewEofMark;

        // The mark left by the first search is cleared, so the block scan has to record the end of
        // text by itself.
        view.viewEofMark = 0;
        viewSeek(start);
        std::int64_t got =
            backward ? searchBackward(pattern, caseMatch) : searchForward(pattern, caseMatch);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(view.viewEofMark, expectedMark);
        found += expected >= 0;
        withTextEnd += expectedMark != 0;
        viewClose();
        ::close(fd);
    }
    // The two totals guard against a test that passes because hardly any round had a match or a
    // Ctrl-Z to compare.
    EXPECT_GT(found, 200) << "many searches find something";
    EXPECT_GT(withTextEnd, 25) << "and a good many meet a Ctrl-Z";
    // The PC's configuration and the settings are global, so they are put back for the tests that
    // run afterwards.
    dos::pcConfig() = dos::PcConfig{};
    dos::startMemory();
    config::settings = config::defaultSettings();
}

}  // namespace
