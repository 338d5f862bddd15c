/*
 * Checks where a window's entries are stored and how many fit, in EMS pages or in plain DOS
 * memory, and how they are copied, compacted and freed. Each allocation test starts a PC with its
 * own memory sizes, asks for a number of entries and compares the granted capacity and any message
 * box. EMS areas share one page frame, so an area has to be mapped before its entries are touched.
 * The last tests cover compaction, overlapping moves and shared directory texts.
 */
#include "filewin/entry_store.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dos/ems.h"
#include "window_fixture.h"

namespace {

using namespace filewin;
using zltest::key;

// Each case starts the PC with its own ZLPC sizes.
class EntryStoreTest : public WindowTest {
  protected:
    // The order matters: memory is set up on the PC just started, the store is reset on top of it,
    // and the window is taken last so that it holds nothing from the case before. The scripted Esc
    // is there to answer the low memory box.
    void startWith(const std::string& zlpc, unsigned filesPerWindow) {
        zltest::startPc({key(runtime::key::Esc)}, zlpc);
        dos::startMemory();
        resetEntryStore();
        config::settings.filesPerWindow = static_cast<std::uint16_t>(filesPerWindow);
        window = initialWindow();
    }
    std::string message() const {
        return zltest::waits().empty() ? std::string() : zltest::waits().back().row(12);
    }
    FileWindow window{};
};

TEST_F(EntryStoreTest, EmsCapacities) {
    // An entry takes 26 bytes and an EMS page 16384, so one page holds 630 entries. 2515 entries
    // need 4 pages and 1000 need 2; with a single page of EMS a wish for 1000 is cut to 630 and
    // reported.
    struct Case {
        const char* zlpc;
        unsigned wanted, capacity, pages;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {"", 2515, 2515, 4, nullptr},
        {"", 1000, 1000, 2, nullptr},
        {"ems=16", 1000, 630, 1, "Memory low: only 630 files can be stored"},
    };
    // clang-format on
    for (const Case& c : cases) {
        startWith(c.zlpc, c.wanted);
        EXPECT_EQ(allocateEntryArea(window, c.wanted), c.capacity) << c.zlpc;
        EXPECT_EQ(window.emsPages, c.pages);
        // An EMS area has no address of its own; its entries are reached through the page frame
        // that all such areas use.
        EXPECT_EQ(window.entries, dos::emsPageFrame());
        if (c.message) {
            ASSERT_EQ(zltest::waits().size(), 1u);
            EXPECT_TRUE(zltest::waits()[0].contains(c.message)) << zltest::waits()[0].text();
        } else {
            EXPECT_TRUE(zltest::waits().empty());
        }
        freeEntryArea(window);
    }
}

TEST_F(EntryStoreTest, WithoutEmsTheDosAreaIsTakenSilently) {
    startWith("ems=0", 1000);
    EXPECT_EQ(allocateEntryArea(window, 1000), 1000u);
    // The allocation itself switches the setting off when it finds no EMS. As all 1000 entries fit
    // in DOS memory, no box appears.
    EXPECT_EQ(config::settings.useEms, 0);
    EXPECT_EQ(window.emsPages, 0);
    EXPECT_NE(window.entries, nullptr);
    EXPECT_TRUE(zltest::waits().empty());
    freeEntryArea(window);
}

TEST_F(EntryStoreTest, DosCapacities) {
    startWith("ems=0 conv=16", 1000);
    // This is computed before the allocation, which changes the largest free block. The two
    // assertions make sure that the amount of memory really leads to a reduced capacity and not to
    // a refusal or a full grant.
    unsigned expected = dos::largestFreeBlock() / 26;
    ASSERT_GE(expected, 100u);
    ASSERT_LT(expected, 1000u);
    EXPECT_EQ(allocateEntryArea(window, 1000), expected);
    ASSERT_EQ(zltest::waits().size(), 1u);
    EXPECT_TRUE(zltest::waits()[0].contains("Memory low: only " + std::to_string(expected) +
                                            " files can be stored"));
    freeEntryArea(window);

    startWith("ems=0 conv=2", 1000);
    std::uint32_t before = dos::largestFreeBlock();
    // Fewer than 100 entries are not worth a window: the answer is 0 and the pointer stays null.
    ASSERT_LT(before / 26, 100u);
    EXPECT_EQ(allocateEntryArea(window, 1000), 0u);
    EXPECT_EQ(window.entries, nullptr);
    EXPECT_EQ(dos::largestFreeBlock(), before);  // the small block went back
    ASSERT_EQ(zltest::waits().size(), 1u);
    EXPECT_TRUE(zltest::waits()[0].contains("No memory to hold file entries!"));
}

TEST_F(EntryStoreTest, CopyBetweenEmsAreasAndDosAreas) {
    startWith("", 2515);
    FileWindow source = initialWindow(), target = initialWindow();
    ASSERT_EQ(allocateEntryArea(source, 2515), 2515u);
    ASSERT_EQ(allocateEntryArea(target, 2515), 2515u);
    // Each area fills 4 pages and the page frame holds 4, so source and target cannot be visible
    // together. Each is mapped before its entries are written or read.
    mapEntryArea(source);
    source.count = 2515;
    for (int i = 0; i < 2515; ++i)
        entryOf(source, i).size = i;
    copyEntryArea(target, source);
    mapEntryArea(target);
    // Every entry carries its own index as its size, so a page copied to the wrong place shows.
    // Steps of 97 end at 2425, hence the extra check of the last entry. The unary plus passes a
    // plain value, so the macro does not bind a reference to the field.
    for (int i = 0; i < 2515; i += 97)
        EXPECT_EQ(+entryOf(target, i).size, i);
    EXPECT_EQ(+entryOf(target, 2514).size, 2514);
    // From here allocations take DOS memory, while the areas already allocated stay in EMS, which
    // gives a copy from one kind to the other.
    config::settings.useEms = 0;
    FileWindow dosArea = initialWindow();
    ASSERT_EQ(allocateEntryArea(dosArea, 2515), 2515u);
    target.count = source.count;
    copyEntryArea(dosArea, target);
    EXPECT_EQ(+entryOf(dosArea, 2514).size, 2514);
    EXPECT_EQ(+entryOf(dosArea, 1000).size, 1000);
    for (FileWindow* w : {&source, &target, &dosArea})
        freeEntryArea(*w);
}

TEST_F(WindowTest, CompactEntries) {
    fill(6);
    compactEntries();
    EXPECT_EQ(current.count, 6);
    EXPECT_STREQ(entryAt(5).name, "E005");
    // An empty first character marks an entry as removed. With 1 and 4 gone, E000, E002, E003 and
    // E005 close up in their old order.
    entryAt(1).name[0] = 0;
    entryAt(4).name[0] = 0;
    compactEntries();
    ASSERT_EQ(current.count, 4);
    EXPECT_STREQ(entryAt(1).name, "E002");
    EXPECT_STREQ(entryAt(3).name, "E005");
    // Removed entries at the very end have nothing behind them to move down, so only the count
    // drops.
    entryAt(3).name[0] = 0;
    entryAt(2).name[0] = 0;
    compactEntries();
    EXPECT_EQ(current.count, 2);
    EXPECT_STREQ(entryAt(1).name, "E002");
}

TEST(FarMemory, MoveBackwardsShiftsUpOverlapping) {
    char text[] = "abcdef";
    // In this direction the pointers name the last byte of each range. Copying from the front
    // would overwrite "c" before it was read and end in "abbbbb".
    moveFar(text + 5, text + 4, 4, true);  // "bcde" one place up
    EXPECT_STREQ(text, "abbcde");
    const char* name = "A.B.C";
    EXPECT_EQ(findCharFar(name, '.'), name + 1);
    EXPECT_EQ(findCharFar(name, 'X'), nullptr);
}

TEST(DirectoryTexts, EqualTextsShareOneReference) {
    std::uint16_t a = internDirectory("C:\\DOS");
    // The text is built at run time and so has another address than the literal; the match must
    // come from its characters.
    EXPECT_EQ(internDirectory(std::string("C:\\") + "DOS"), a);
    EXPECT_NE(internDirectory("C:\\UTIL"), a);
    EXPECT_EQ(internDirectory(""), 0);
    EXPECT_STREQ(directoryText(a), "C:\\DOS");
}

}  // namespace
