// The viewer's block cache on the virtual PC's memory: the byte stream in
// both directions over every kind of block boundary, jumps, the run growing,
// recycling and restarting, EMS or conventional buffers, and memory running
// short.
#include "viewer/view_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "dos/ems.h"
#include "dos/memory.h"
#include "dos/pc.h"
#include "harness/scenario.h"
#include "harness/temp_tree.h"
#include "runtime/control.h"

namespace {

using viewer::viewBuffer;
using viewer::viewNextByte;
using viewer::viewPrevByte;
using viewer::viewTell;
constexpr int block = viewer::viewBlockBytes;

// Bytes that differ from block to block and from line to line.
std::string patterned(std::size_t size, unsigned seed = 1) {
    // A linear congruential generator on wrapping unsigned arithmetic; bits 16 to 23 of each state
    // become the byte. The same size and seed give the same content. A byte of 0xFF can occur, and
    // the readers must keep it (255) apart from the -1 at the end.
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        out[i] = static_cast<char>(seed >> 16);
    }
    return out;
}

// Paragraphs one 16 KB buffer takes from the arena with its header.
constexpr std::uint32_t bufferParagraphs = block / 16 + 1 + 1;

// The tests share the global viewBuffer and one virtual PC. A round calls start, then leaveRoomFor
// if memory is to be short, then viewOpen; leaveRoomFor measures the memory that start laid out,
// so the order matters.
class ViewBufferTest : public ::testing::Test {
  protected:
    harness::TempTree tree;
    std::vector<int> handles;

    void start(unsigned convKB, unsigned emsKB, bool useEms) {
        zltest::startPc();
        dos::pcConfig().convKB = convKB;
        dos::pcConfig().emsKB = emsKB;
        dos::startMemory();
        config::settings.useEms = useEms ? 1 : 0;
    }

    // Takes conventional memory until exactly `buffers` view buffers fit.
    void leaveRoomFor(int buffers) {
        std::uint32_t free = dos::largestFreeBlock() / 16;
        // A buffer takes 16384 / 16 + 2 = 1026 paragraphs, so three buffers keep 3 * 1026 + 8 =
        // 3086. The 8 spare paragraphs are far too few for one more buffer, and with 0 buffers
        // only they remain. The 2 taken off below are what the filling allocation costs beyond its
        // own size, as the last check confirms.
        std::uint32_t keep = buffers * bufferParagraphs + 8;
        ASSERT_GT(free, keep + 2);
        ASSERT_NE(dos::allocateMemory((free - keep - 2) * 16), nullptr);
        ASSERT_EQ(dos::largestFreeBlock() / 16, keep);
    }

    void TearDown() override {
        // The view hands its buffers back while the old memory still stands; startMemory then sets
        // it up again with the default sizes.
        viewer::viewClose();
        for (int fd : handles)
            ::close(fd);
        dos::pcConfig() = dos::PcConfig{};
        dos::startMemory();
        config::settings = config::defaultSettings();
    }

    int openFile(const std::string& name, const std::string& content) {
        int fd = ::open(tree.file(name, content).c_str(), O_RDONLY);
        handles.push_back(fd);
        return fd;
    }

    static std::string readForward() {
        std::string out;
        for (int c; (c = viewNextByte()) >= 0;)
            out += static_cast<char>(c);
        return out;
    }
    // Runs from the current position to the start of the file. The bytes come last first and are
    // turned round, to compare with the content directly.
    static std::string readBackward() {
        std::string out;
        for (int c; (c = viewPrevByte()) >= 0;)
            out += static_cast<char>(c);
        return {out.rbegin(), out.rend()};
    }
};

TEST_F(ViewBufferTest, TheStreamGivesTheFileBothWaysOverEveryBoundary) {
    struct Memory {
        const char* what;
        unsigned emsKB;
        bool useEms;
        int buffers;  // conventional buffers to leave room for; 0 all there are
    } memories[] = {
        {"EMS pages", 1024, true, 0},
        {"conventional memory", 1024, false, 0},
        {"three conventional buffers", 0, true, 3},
        {"one conventional buffer", 0, false, 1},
        {"two EMS pages", 32, true, 0},
    };
    // Sizes just below, on and above a block boundary. Nine blocks are one more than the cache has
    // slots, so buffers must be recycled even in the set-ups with the most memory.
    const std::size_t sizes[] = {
        1, 20, block - 1, block, block + 1, 2 * block, 3 * block + 100, 9 * block, 9 * block + 5};
    for (const Memory& m : memories) {
        for (std::size_t size : sizes) {
            SCOPED_TRACE(std::string(m.what) + ", " + std::to_string(size) + " bytes");
            start(640, m.emsKB, m.useEms);
            if (m.buffers) leaveRoomFor(m.buffers);
            std::string content = patterned(size, static_cast<unsigned>(size));
            viewer::viewOpen(openFile("f" + std::to_string(size), content));
            EXPECT_EQ(readForward(), content);
            EXPECT_EQ(viewTell(), static_cast<std::int64_t>(size));
            EXPECT_EQ(viewNextByte(), -1) << "the end stays the end";
            EXPECT_EQ(viewTell(), static_cast<std::int64_t>(size));
            EXPECT_EQ(readBackward(), content);
            EXPECT_EQ(viewTell(), 0);
            EXPECT_EQ(viewPrevByte(), -1);
            // Forwards again after the way back, then from the middle.
            EXPECT_EQ(readForward(), content);
            viewer::viewSeek(static_cast<std::int64_t>(size / 2));
            EXPECT_EQ(readBackward(), content.substr(0, size / 2));
            viewer::viewSeek(static_cast<std::int64_t>(size / 2));
            EXPECT_EQ(readForward(), content.substr(size / 2));
            // Reading to the end touches every block and the empty one after
            // a whole last block.
            int touched = static_cast<int>(size / block) + 1;
            // 32 KB of EMS are two pages of 16 KB, one buffer each. The first two set-ups have
            // room for a buffer in every slot.
            int available = m.buffers ? m.buffers : m.emsKB == 32 ? 2 : viewer::viewBlockSlots;
            // maxBlocks drops from the slot count only when a further buffer was needed and could
            // not be had. With room for three, 2 * block bytes touch 2 + 1 = 3 blocks and it
            // stays; 3 * block + 100 bytes touch 4 and it becomes 3.
            EXPECT_EQ(viewBuffer.maxBlocks,
                      touched > available ? available : viewer::viewBlockSlots);
            EXPECT_LE(viewBuffer.last + 1, viewBuffer.maxBlocks);
            viewer::viewClose();
        }
    }
}

// A file that ends exactly at a block boundary: nothing of another block is
// ever given, in EMS (one page frame window for all) or conventional memory.
TEST_F(ViewBufferTest, AFileOfOneWholeBlockEndsAtItsLastByte) {
    for (bool ems : {true, false}) {
        SCOPED_TRACE(ems ? "EMS" : "conventional");
        start(640, 1024, ems);
        // The pages and blocks of an earlier file keep their bytes when reused.
        viewer::viewOpen(openFile("earlier", std::string(4 * block, 'A')));
        // Loads the earlier file's blocks, so that a read past the next file's end would show an
        // 'A' rather than -1.
        readForward();
        viewer::viewClose();

        std::string content = patterned(block);
        viewer::viewOpen(openFile("exact", content));
        EXPECT_EQ(readForward(), content);
        const int lastByte = static_cast<unsigned char>(content.back());
        EXPECT_EQ(viewPrevByte(), lastByte) << "right after the end was found";
        EXPECT_EQ(viewNextByte(), lastByte);
        for (int i = 0; i < 3; ++i) {
            // Reading at the end must not move the position, or the step back below would miss the
            // last byte.
            EXPECT_EQ(viewNextByte(), -1);
            EXPECT_EQ(viewTell(), block);
        }
        EXPECT_EQ(viewPrevByte(), lastByte);
        EXPECT_EQ(viewNextByte(), lastByte);
        EXPECT_EQ(viewNextByte(), -1);
        EXPECT_EQ(readBackward(), content);
        viewer::viewClose();
    }
}

TEST_F(ViewBufferTest, APositionBeyondTheEndReadsNothingAndStepsBackToTheLastByte) {
    start(640, 1024, true);
    viewer::viewOpen(openFile("earlier", std::string(block, 'X')));
    readForward();
    viewer::viewClose();
    viewer::viewOpen(openFile("short", "0123456789abcdefghij"));
    viewer::viewSeek(100);
    // The seek keeps 100 although the file has 20 bytes. The step back skips the gap and gives
    // offset 19, not 99.
    EXPECT_EQ(viewTell(), 100);
    EXPECT_EQ(viewNextByte(), -1);
    EXPECT_EQ(viewPrevByte(), 'j');
    EXPECT_EQ(viewTell(), 19);
}

TEST_F(ViewBufferTest, AFarJumpRestartsTheRunAndPagingBackReusesTheHighestBuffer) {
    // Without EMS each buffer has an address of its own, so an equal pointer further down means
    // the same buffer was used again.
    start(640, 0, false);
    const std::size_t size = 1 << 20;
    std::string content = patterned(size);
    viewer::viewOpen(openFile("mega", content));
    // The file is 64 blocks long; its last byte lies in block 63, which starts at 63 * 16384 =
    // 1032192.
    viewer::viewSeek(size - 1);
    EXPECT_EQ(viewBuffer.last, 0) << "the run restarts with one block";
    EXPECT_EQ(viewBuffer.slots[0].fileOffset, static_cast<std::int64_t>(size - block));
    EXPECT_EQ(viewNextByte(), static_cast<unsigned char>(content.back()));
    const std::uint8_t* buffer = viewBuffer.slots[0].buffer;
    std::int64_t offset = size - block;
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE("block " + std::to_string(step) + " back");
        offset -= block;
        viewer::viewSeek(offset + 10);
        // The block in front takes over the buffer of the highest one, here the only one, so the
        // run stays at one block although memory for more is free.
        EXPECT_EQ(viewBuffer.last, 0);
        EXPECT_EQ(viewBuffer.slots[0].buffer, buffer);
        EXPECT_EQ(viewBuffer.slots[0].fileOffset, offset);
        EXPECT_EQ(viewNextByte(), static_cast<unsigned char>(content[offset + 10]));
    }
    // Byte steps backwards across a boundary prepend the same way.
    viewer::viewSeek(offset);
    EXPECT_EQ(viewPrevByte(), static_cast<unsigned char>(content[offset - 1]));
    EXPECT_EQ(viewBuffer.last, 0);
    EXPECT_EQ(viewBuffer.slots[0].buffer, buffer);
    EXPECT_EQ(viewBuffer.slots[0].fileOffset, offset - block);
    // Reading on from there grows the run again, one block at a time.
    std::int64_t from = viewTell();
    std::string ahead;
    for (int i = 0; i < 3 * block; ++i)
        ahead += static_cast<char>(viewNextByte());
    EXPECT_EQ(ahead, content.substr(from, 3 * block));
    // Reading began one byte before offset, in the block already held, and went on through the
    // next three: 1 + 3 blocks make last 3.
    EXPECT_EQ(viewBuffer.last, 3);
}

TEST_F(ViewBufferTest, BlocksTakeEmsPagesOnlyWhenEmsIsToBeUsed) {
    for (bool useEms : {true, false}) {
        SCOPED_TRACE(useEms ? "useEms on" : "useEms off");
        start(640, 1024, useEms);
        unsigned pages = dos::emsUnallocatedPages();
        std::uint32_t conventional = dos::largestFreeBlock();
        viewer::viewOpen(openFile("data", patterned(20 * block)));
        readForward();
        EXPECT_EQ(viewBuffer.last, viewer::viewBlockSlots - 1);
        for (const viewer::ViewBlock& slot : viewBuffer.slots)
            EXPECT_EQ(slot.inEms, useEms);
        EXPECT_EQ(dos::emsUnallocatedPages(), useEms ? pages - 8 : pages);
        // Eight conventional buffers cost 8 * 1026 * 16 = 131328 bytes; with EMS the largest free
        // block keeps its size.
        if (useEms)
            EXPECT_EQ(dos::largestFreeBlock(), conventional);
        else
            EXPECT_EQ(dos::largestFreeBlock(), conventional - 8 * bufferParagraphs * 16);
        viewer::viewClose();
        EXPECT_EQ(dos::emsUnallocatedPages(), pages);
        EXPECT_EQ(dos::largestFreeBlock(), conventional) << "every buffer goes back";
    }
}

TEST_F(ViewBufferTest, WithRoomForThreeBuffersAForwardScanKeepsThreeAndSaysNothing) {
    // useEms is on but the PC has no EMS, so the buffers come from conventional memory.
    start(640, 0, true);
    leaveRoomFor(3);
    std::string content = patterned(12 * block + 7);
    viewer::viewOpen(openFile("long", content));
    EXPECT_EQ(readForward(), content);
    // The missing fourth buffer sets the limit to 3. The file has 13 blocks, the last of 7 bytes,
    // and the run ends up holding blocks 10, 11 and 12.
    EXPECT_EQ(viewBuffer.maxBlocks, 3);
    EXPECT_EQ(viewBuffer.last, 2);
    EXPECT_EQ(viewBuffer.slots[2].fileOffset, 12 * block);
    EXPECT_EQ(viewBuffer.slots[3].buffer, nullptr);
    EXPECT_TRUE(zltest::waits().empty()) << "no message box";
    EXPECT_TRUE(zltest::tones().empty());
    EXPECT_LT(dos::largestFreeBlock(), bufferParagraphs * 16) << "no more memory was taken";
}

TEST_F(ViewBufferTest, WithoutAnyBufferTheViewIsAbandoned) {
    for (bool useEms : {true, false}) {
        SCOPED_TRACE(useEms ? "EMS full" : "no conventional memory");
        // EMS is a single page. With useEms on, that page is taken first, and the free
        // conventional memory is not used instead; with it off, the page stays free but does not
        // help.
        start(640, 16, useEms);
        std::uint16_t handle;
        if (useEms)
            ASSERT_TRUE(dos::emsAllocate(1, handle));
        else
            leaveRoomFor(0);
        // Esc for the message box, queued beforehand because viewOpen waits for a key before it
        // throws.
        zltest::addKeys({zltest::key(27)});
        int fd = openFile("data", "text");
        EXPECT_THROW(viewer::viewOpen(fd), runtime::Abandon);
        ASSERT_EQ(zltest::waits().size(), 1u);
        EXPECT_TRUE(zltest::waits()[0].contains("No memory for view buffer"));
        for (const viewer::ViewBlock& slot : viewBuffer.slots)
            EXPECT_EQ(slot.buffer, nullptr);
    }
}

}  // namespace
