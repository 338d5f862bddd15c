/*
 * Checks the two memories the program gets: a conventional arena handed out in 16-byte paragraphs,
 * and expanded memory whose 16 KB logical pages are shown through a frame of four physical pages.
 * Tests in the Memory fixture choose the sizes with start() and compare exact byte and page
 * counts, so each step depends on the blocks and mappings left by the steps before it. The last
 * test runs the whole program as a scenario under a file size limit.
 */
#include "dos/memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <string>
#include <vector>

#include "dos/ems.h"
#include "dos/pc.h"
#include "harness/scenario.h"

namespace {

class Memory : public ::testing::Test {
  protected:
    // The sizes go into the global configuration first, because startMemory() takes them from
    // there. One KB of conventional memory is 64 paragraphs, and 16 KB of EMS is one page.
    void start(unsigned convKB, unsigned emsKB) {
        dos::pcConfig().convKB = convKB;
        dos::pcConfig().emsKB = emsKB;
        dos::startMemory();
    }
    // The configuration is global, so defaults are put back and the memory restarted, or the next
    // test would inherit these sizes.
    void TearDown() override {
        dos::pcConfig() = dos::PcConfig{};
        dos::startMemory();
    }
};

TEST_F(Memory, TheArenaAllocatesParagraphsFirstFitAndCoalesces) {
    start(1, 0);  // 64 paragraphs
    EXPECT_EQ(dos::largestFreeBlock(), 1024u);
    std::uint8_t* a = dos::allocateMemory(100);  // 100 / 16 + 1 = 7 paragraphs
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(dos::largestFreeBlock(), (64u - 7 - 1) * 16);
    std::uint8_t* b = dos::allocateMemory(0);  // 1 paragraph
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b - a, (7 + 1) * 16) << "each block follows its header paragraph";
    EXPECT_EQ(dos::largestFreeBlock(), (56u - 1 - 1) * 16);
    // Fills all 7 paragraphs, 112 bytes rather than the 100 asked for; the block must hold that
    // without harm to the header of b behind it.
    std::memset(a, 0xAA, 112);
    dos::releaseMemory(a);
    EXPECT_EQ(dos::largestFreeBlock(), 54u * 16) << "the hole of 7 is smaller than the rest";
    std::uint8_t* c = dos::allocateMemory(40);  // 3 paragraphs fit the hole first
    EXPECT_EQ(c, a);
    dos::releaseMemory(c);
    dos::releaseMemory(b);
    EXPECT_EQ(dos::largestFreeBlock(), 1024u) << "free neighbours merge with their headers";
    // A request takes size / 16 + 1 paragraphs, so 1024 bytes never fit in 64, while 1008 / 16 + 1
    // = 64 fits exactly.
    EXPECT_EQ(dos::allocateMemory(1024), nullptr) << "1024 bytes ask for 65 paragraphs";
    EXPECT_NE(dos::allocateMemory(1008), nullptr);
    EXPECT_EQ(dos::largestFreeBlock(), 0u);
}

TEST_F(Memory, AllocateLargestTakesWhatIsLeft) {
    start(2, 0);
    std::uint32_t granted = 0;
    std::uint8_t* small = dos::allocateLargest(260, granted);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(granted, 260u);
    std::uint8_t* rest = dos::allocateLargest(100000, granted);
    ASSERT_NE(rest, nullptr);
    // The first block took 260 / 16 + 1 = 17 paragraphs and a header, so 128 - 18 = 110 paragraphs
    // or 1760 bytes are left.
    EXPECT_EQ(granted, (128u - 17 - 1) * 16);
    std::memset(rest, 0x55, granted);
    EXPECT_EQ(dos::allocateLargest(10, granted), nullptr);
    EXPECT_EQ(granted, 0u);
    dos::releaseMemory(small);
    EXPECT_EQ(dos::largestFreeBlock(), 17u * 16);
}

TEST_F(Memory, TheLargestBlockIsTheLargestHoleWithItsNeighboursMerged) {
    start(2, 0);  // 128 paragraphs
    // Gives the byte count that takes exactly this many paragraphs: for 10 it is 144, and 144 / 16
    // + 1 = 10.
    auto paragraphsOf = [](std::uint32_t paragraphs) { return (paragraphs - 1) * 16; };
    std::uint8_t* a = dos::allocateMemory(paragraphsOf(10));
    // The one-paragraph blocks x, y and z keep the holes left by a, b and c from merging.
    std::uint8_t* x = dos::allocateMemory(0);
    std::uint8_t* b = dos::allocateMemory(paragraphsOf(30));
    std::uint8_t* y = dos::allocateMemory(0);
    std::uint8_t* c = dos::allocateMemory(paragraphsOf(20));
    std::uint8_t* z = dos::allocateMemory(0);
    std::uint32_t granted = 0;
    std::uint8_t* rest = dos::allocateLargest(0xFFFFFFFF, granted);
    ASSERT_TRUE(a && x && b && y && c && z && rest);
    EXPECT_EQ(granted, (128u - 11 - 2 - 31 - 2 - 21 - 2) * 16) << "each block and its header";
    for (std::uint8_t* block : {a, b, c})
        dos::releaseMemory(block);
    EXPECT_EQ(dos::largestFreeBlock(), 30u * 16);
    EXPECT_EQ(dos::allocateMemory(30 * 16), nullptr) << "30 * 16 bytes ask for 31 paragraphs";
    // allocateLargest can hand out the hole of 30 paragraphs in full, where allocateMemory would
    // ask for 31 for the same 480 bytes and fail.
    EXPECT_EQ(dos::allocateLargest(30 * 16, granted), b) << "the largest, not the first, hole";
    EXPECT_EQ(granted, 30u * 16);
    EXPECT_EQ(dos::largestFreeBlock(), 20u * 16);
    EXPECT_EQ(dos::allocateMemory(paragraphsOf(5)), a) << "first fit";
    dos::releaseMemory(z);
    EXPECT_EQ(dos::largestFreeBlock(), (20u + 1 + 1) * 16) << "z and its header join c's hole";
    // y now joins the hole behind it: its own paragraph, c's header, c's 20, z's header and z's
    // paragraph make 24.
    dos::releaseMemory(y);
    EXPECT_EQ(dos::largestFreeBlock(), (1u + 1 + 20 + 1 + 1) * 16);
}

TEST_F(Memory, EmsMappingShowsEachHandlesOwnPages) {
    start(560, 128);  // 8 pages
    EXPECT_EQ(dos::emsDetect(), 0xE000);
    std::uint8_t* frame = dos::emsPageFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(dos::emsUnallocatedPages(), 8u);
    std::uint16_t a = 0, b = 0;
    ASSERT_TRUE(dos::emsAllocate(3, a));
    ASSERT_TRUE(dos::emsAllocate(2, b));
    EXPECT_NE(a, b);
    EXPECT_EQ(dos::emsUnallocatedPages(), 3u);
    const std::pair<std::uint16_t, unsigned> pages[] = {{a, 0}, {a, 1}, {a, 2}, {b, 0}, {b, 1}};
    // Each logical page passes through physical page 0 and gets its own fill value, such as 18 for
    // handle 1, page 2. Every mapping replaces the one before, so the contents must outlive being
    // mapped out.
    for (auto [handle, logical] : pages) {
        ASSERT_TRUE(dos::emsMap(handle, logical, 0));
        std::memset(frame, static_cast<int>(handle * 16 + logical), dos::emsPageBytes);
    }
    ASSERT_TRUE(dos::emsMap(a, 2, 3));
    for (auto [handle, logical] : pages) {
        ASSERT_TRUE(dos::emsMap(handle, logical, 1));
        std::uint8_t* page = frame + dos::emsPageBytes;
        EXPECT_EQ(page[0], handle * 16 + logical);
        EXPECT_EQ(page[dos::emsPageBytes - 1], handle * 16 + logical);
    }
    EXPECT_EQ(frame[3 * dos::emsPageBytes + 100], a * 16 + 2) << "an untouched page keeps its page";
    // One logical page in two physical pages is one memory.
    ASSERT_TRUE(dos::emsMap(b, 1, 2));
    // The loop above left page 1 of b in physical page 1, so this write through physical page 2
    // must show there too.
    frame[2 * dos::emsPageBytes + 5] = 0x77;
    EXPECT_EQ(frame[dos::emsPageBytes + 5], 0x77);
    ASSERT_TRUE(dos::emsRelease(a));
    EXPECT_EQ(dos::emsUnallocatedPages(), 6u);
    EXPECT_FALSE(dos::emsMap(a, 0, 0));
    EXPECT_EQ(dos::emsLastStatus(), dos::emsInvalidHandle);
    dos::emsReleaseAll();
    EXPECT_EQ(dos::emsUnallocatedPages(), 8u);
}

// What is written through a page of the frame, alone or shared with another
// physical page, is what that logical page holds wherever it shows next.
TEST_F(Memory, EmsPagesKeepWhatWasWrittenThroughEveryWayOfShowingThem) {
    start(560, 64);  // 4 pages
    std::uint8_t* frame = dos::emsPageFrame();
    std::uint16_t h = 0;
    ASSERT_TRUE(dos::emsAllocate(3, h));
    auto at = [&](unsigned physical) { return frame + physical * dos::emsPageBytes; };
    ASSERT_TRUE(dos::emsMap(h, 0, 0));
    at(0)[1] = 0x10;
    ASSERT_TRUE(dos::emsMap(h, 0, 1));  // shared by physical pages 0 and 1
    EXPECT_EQ(at(1)[1], 0x10);
    at(1)[2] = 0x20;
    EXPECT_EQ(at(0)[2], 0x20);
    ASSERT_TRUE(dos::emsMap(h, 1, 1));  // physical page 0 alone shows page 0 again
    at(1)[1] = 0x30;
    at(0)[3] = 0x40;
    // Logical page 0 is now shown nowhere. The next write, at an offset it also used, belongs to
    // logical page 2 and must not reach it.
    ASSERT_TRUE(dos::emsMap(h, 2, 0));
    at(0)[1] = 0x50;
    ASSERT_TRUE(dos::emsMap(h, 0, 2));
    EXPECT_EQ(at(2)[1], 0x10);
    EXPECT_EQ(at(2)[2], 0x20);
    EXPECT_EQ(at(2)[3], 0x40);
    ASSERT_TRUE(dos::emsMap(h, 0, 0));  // and shared again, now by 0 and 2
    at(0)[4] = 0x60;
    EXPECT_EQ(at(2)[4], 0x60);
    ASSERT_TRUE(dos::emsMap(h, 2, 2));
    EXPECT_EQ(at(2)[1], 0x50);
    ASSERT_TRUE(dos::emsMap(h, 1, 3));
    EXPECT_EQ(at(3)[1], 0x30);
    EXPECT_EQ(at(1)[1], 0x30);
    at(3)[5] = 0x70;
    EXPECT_EQ(at(1)[5], 0x70);
}

TEST_F(Memory, EmsRefusalsGiveTheDriverStatus) {
    start(560, 512);  // 32 pages
    std::uint16_t handle = 0;
    // clang-format off
    struct Case { unsigned pages; std::uint8_t status; };
    const Case refused[] = {{0, dos::emsZeroPages}, {33, dos::emsTooManyPages}};
    // clang-format on
    for (const Case& c : refused) {
        EXPECT_FALSE(dos::emsAllocate(c.pages, handle));
        EXPECT_EQ(dos::emsLastStatus(), c.status) << c.pages;
    }
    ASSERT_TRUE(dos::emsAllocate(30, handle));
    // Two of the 32 pages are free. Three are more than that but not more than the total, hence a
    // different status than for 33.
    EXPECT_FALSE(dos::emsAllocate(3, handle));
    EXPECT_EQ(dos::emsLastStatus(), dos::emsNotEnoughFree);
    EXPECT_FALSE(dos::emsMap(handle, 30, 0));
    EXPECT_EQ(dos::emsLastStatus(), dos::emsBadLogicalPage);
    EXPECT_FALSE(dos::emsMap(handle, 0, 4));
    EXPECT_EQ(dos::emsLastStatus(), dos::emsBadPhysicalPage);
    EXPECT_FALSE(dos::emsRelease(99));
    EXPECT_EQ(dos::emsLastStatus(), dos::emsInvalidHandle);
    dos::emsReleaseAll();
    // Twenty single pages leave 12 of the 32 free, so the refusal that follows comes from the
    // number of handles and not from a lack of pages.
    std::vector<std::uint16_t> handles(20);
    for (auto& h : handles)
        ASSERT_TRUE(dos::emsAllocate(1, h));
    EXPECT_FALSE(dos::emsAllocate(1, handle));
    EXPECT_EQ(dos::emsLastStatus(), dos::emsNoHandles);
}

TEST_F(Memory, WithoutEmsThereIsNoManager) {
    start(560, 0);
    EXPECT_EQ(dos::emsDetect(), 0);
    EXPECT_EQ(dos::emsPageFrame(), nullptr);
    EXPECT_EQ(dos::emsUnallocatedPages(), 0u);
    std::uint16_t handle = 0;
    EXPECT_FALSE(dos::emsAllocate(1, handle));
    EXPECT_FALSE(dos::emsMap(1, 0, 0));
}

// The expanded memory takes no file, so a limit on file sizes far below its
// 4 MB neither ends the program nor costs it its expanded memory: the first
// window's entries are in EMS pages.
TEST(EmsUnderAFileSizeLimit, TheProgramStartsWithItsExpandedMemory) {
    zltest::Scenario s;
    s.files["c/A.TXT"] = "a";
    s.setup = [](const std::string&) {
        // Writing a file past this limit raises SIGXFSZ, which by default ends the process, so the
        // check for signal 0 below would catch it.
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    s.keys = zltest::keys(" ");  // the probe runs at the end of the script
    s.probe = [] {
        return std::to_string(dos::emsDetect()) + " " + std::to_string(dos::emsUnallocatedPages());
    };
    const zltest::Result r = zltest::runScenario(s);
    EXPECT_EQ(r.signal, 0);
    EXPECT_TRUE(r.scriptExhausted);
    ASSERT_EQ(r.screens.size(), 2u);
    EXPECT_TRUE(r.screens[1].contains("A.TXT"));
    // The probe prints decimal numbers, so this is 57344 254. Of the 256 pages in 4 MB, the
    // running program holds 2.
    EXPECT_EQ(r.probe, std::to_string(0xE000) + " 254");
}

}  // namespace
