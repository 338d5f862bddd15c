// The selection criteria of the "Other" menu on the scripted PC: the mask,
// its sense and the attribute selection decide what the window lists, the
// header shows them, and every change rereads the window and drops its tags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileops_disk.h"
#include "runtime/keys.h"

namespace {

using namespace zltest;
using fileops_test::DiskFile;
using fileops_test::diskScenario;
namespace k = runtime::key;

// clang-format off
const std::vector<DiskFile> disk = {
    {"c/AB.TXT",     10},
    {"c/ALPHA.TXT",  20, "1988-09-20 10:00:00", 0},     // normal: no attribute at all
    {"c/HIDDEN.SYS", 30, "1988-09-20 10:00:00", 0x02},  // listed only with Hidden
    {"c/DOS/"},
    {"c/README",     80},
};
// clang-format on

// The listed names, then the TAGGED figures: "AB.TXT DOS | tagged 0 0 ...".
std::string listState() {
    // Directories are listed here too. The tagged names follow straight after the listed ones, so
    // a tagged AB.TXT appears twice: "AB.TXT ALPHA.TXT DOS README AB.TXT | tagged 1 10".
    std::string names;
    for (int i = 0; i < filewin::current.count; ++i)
        names += std::string(filewin::entryAt(i).name) + " ";
    return names + fileops_test::tagState();
}

// The window starts with AB.TXT tagged.
Result run(const std::vector<Key>& script) {
    // "+" tags AB.TXT and moves down, and Home brings the cursor back to 0. The tag is the witness
    // for a reread: "tagged 0 0" afterwards means the window was read again, "tagged 1 10" that it
    // was left alone.
    Scenario s = diskScenario(disk, keys(" ", "+", key(k::Home), script));
    s.probe = listState;
    return runScenario(s);
}

// Eleven columns: the first holds "~" when the sense is inverted, the other ten the mask.
// ABCDEFG.TX fills them exactly.
std::string maskField(const Result& r) {
    return r.last().cp437(4, 68, 11);
}
// Six places with a blank between them. A deselected attribute shows a dot, except Normal in the
// first place, which goes blank.
std::string attributeField(const Result& r) {
    return r.last().cp437(5, 68, 11);
}

TEST(SelectionMask, MaskSenseAndClearRereadAndDropTags) {
    std::vector<Key> mask = keys("o", "c", "m", "*.txt", key(k::Enter));
    // Inverting is a toggle, so typing this twice restores the first sense. It also works with no
    // mask set: the same four entries stay listed, yet the tag is lost because the window is
    // reread.
    std::vector<Key> invert = keys("o", "c", "i");
    // clang-format off
    struct Case { const char* what; std::vector<Key> typed; const char* listed; const char* field; } cases[] = {
        {"a mask",             mask,
         "AB.TXT ALPHA.TXT | tagged 0 0 | listed 2 30 | cursor 0",   " *.TXT     "},
        {"the mask inverted",  keys(mask, invert),
         "DOS README | tagged 0 0 | listed 2 80 | cursor 0",         "~*.TXT     "},
        {"inverted back",      keys(mask, invert, invert),
         "AB.TXT ALPHA.TXT | tagged 0 0 | listed 2 30 | cursor 0",   " *.TXT     "},
        {"no mask inverted",   invert,
         "AB.TXT ALPHA.TXT DOS README | tagged 0 0 | listed 4 110 | cursor 0", "~          "},
        {"cleared",            keys(mask, invert, "o", "c", "c"),
         "AB.TXT ALPHA.TXT DOS README | tagged 0 0 | listed 4 110 | cursor 0", "           "},
        {"Esc at the prompt",  keys("o", "c", "m", "*.txt", key(k::Esc)),
         "AB.TXT ALPHA.TXT DOS README AB.TXT | tagged 1 10 | listed 4 110 | cursor 0", "           "},
        {"an empty mask",      keys("o", "c", "m", key(k::Enter)),
         "AB.TXT ALPHA.TXT DOS README AB.TXT | tagged 1 10 | listed 4 110 | cursor 0", "           "},
        {"ten characters",     keys("o", "c", "m", "abcdefg.tx", key(k::Enter)),
         "| tagged 0 0 | listed 0 0 | cursor 0",                     " ABCDEFG.TX"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Result r = run(c.typed);
        // The mask applies to directories as well: *.TXT drops DOS, and the inverted mask lists it
        // with README, 2 entries but 80 bytes since DOS adds none. Esc, or Enter on an empty mask,
        // keeps the tag.
        EXPECT_EQ(r.probe, c.listed) << c.what;
        EXPECT_EQ(maskField(r), c.field) << c.what;
    }
    Result prompt = run(keys("o", "c", "m"));
    EXPECT_TRUE(prompt.last().contains("Enter Selection Mask: "));
}

TEST(SelectionAttributes, ToggleMenuLoadedFromTheWindow) {
    // The root sign marks a selected attribute and the "¬" a deselected one. Hidden and System
    // start off, which is why HIDDEN.SYS is missing from the first list.
    Result r = run(keys("o", "c", "a"));
    // clang-format off
    for (const char* item : {"√ Normal (none of the following)", "√ Archive", "√ Directory",
                             "¬ Hidden", "√ Read/Only", "¬ System",
                             "  Quit W/O Changing Attrib's", "  Change Attrib's as shown"})
        EXPECT_TRUE(r.last().contains(item)) << item;
    // clang-format on

    // A toggle flipped and then left with "Quit" changes nothing, and the
    // next opening shows the window's selection again.
    Result quit = run(keys("o", "c", "a", "h", "q", "o", "c", "a"));
    EXPECT_TRUE(quit.last().contains("¬ Hidden"));
    EXPECT_EQ(quit.probe,
              "AB.TXT ALPHA.TXT DOS README AB.TXT | tagged 1 10 | listed 4 110 | cursor 0");
}

TEST(SelectionAttributes, ChangeAsShownRereadsWithTheNewSelection) {
    // clang-format off
    struct Case { const char* what; std::vector<Key> typed; const char* listed; const char* field; } cases[] = {
        {"Hidden added",      keys("o", "c", "a", "h", "c"),
         "AB.TXT ALPHA.TXT DOS HIDDEN.SYS README | tagged 0 0 | listed 5 140 | cursor 0", "N R H . A D"},
        {"Directory removed", keys("o", "c", "a", "d", "c"),
         "AB.TXT ALPHA.TXT README | tagged 0 0 | listed 3 110 | cursor 0",              "N R . . A ."},
        {"only Normal",       keys("o", "c", "a", "a", "d", "r", "c"),
         "ALPHA.TXT | tagged 0 0 | listed 1 20 | cursor 0",                             "N . . . . ."},
        {"only Hidden",       keys("o", "c", "a", "n", "a", "d", "r", "h", "c"),
         "HIDDEN.SYS | tagged 0 0 | listed 1 30 | cursor 0",                            "  . H . . ."},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The toggles take effect together at the final "c". Normal selects just the entries with
        // no attribute at all: with the others off, ALPHA.TXT remains while AB.TXT goes. Adding
        // Hidden brings in 30 bytes, 110 + 30 = 140.
        Result r = run(c.typed);
        EXPECT_EQ(r.probe, c.listed) << c.what;
        EXPECT_EQ(attributeField(r), c.field) << c.what;
    }
}

TEST(SelectionAttributes, ResetToDefaultsTakesTheSettingsAndClearsTheMask) {
    // Hidden, Directory, the mask and its sense are all moved off their defaults first, so the
    // reset has something to undo in both fields. Afterwards DOS is back, HIDDEN.SYS is gone, and
    // the "~" has left the mask field.
    Result r = run(keys("o", "c", "a", "h", "d", "c", "o", "c", "m", "*.sys", key(k::Enter), "o",
                        "c", "i", "o", "c", "r"));
    EXPECT_EQ(r.probe, "AB.TXT ALPHA.TXT DOS README | tagged 0 0 | listed 4 110 | cursor 0");
    EXPECT_EQ(attributeField(r), "N R . . A D");
    EXPECT_EQ(maskField(r), "           ");
}

}  // namespace
