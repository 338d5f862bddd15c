// Tagging on the scripted PC: the keys "+", "-", F2, F5 and F6, and every
// item of the "Tag/Untag" menu, on the screen and in the window's figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileops_disk.h"
#include "runtime/keys.h"

namespace {

using namespace zltest;
using fileops_test::DiskFile;
using fileops_test::diskScenario;
using fileops_test::tagState;
namespace k = runtime::key;

// In name order: AB.TXT, ALPHA.TXT, AXB.TXT, DOS, README, ZED.DOC. The clock
// says 20 September 1988, 10:00.
// clang-format off
const std::vector<DiskFile> disk = {
    {"c/AB.TXT",    10,  "1988-09-19 12:00:00"},
    {"c/ALPHA.TXT", 20,  "1988-09-20 00:00:00", 0},  // archive clear
    {"c/AXB.TXT",   40,  "1988-09-20 23:59:58"},
    {"c/DOS/",      0,   "1988-09-20 08:00:00"},
    {"c/README",    80,  "1988-09-21 00:00:00"},
    {"c/ZED.DOC",   160, "1988-09-19 23:59:58"},
};
// clang-format on

Result run(const std::vector<Key>& script) {
    // The cursor starts on AB.TXT with nothing tagged. The probe gives the tagged names, then
    // count and bytes of the tagged and the listed entries, then the cursor index. The untouched
    // list reads "listed 6 310": DOS counts as an entry but adds no bytes.
    Scenario s = diskScenario(disk, keys(" ", script));
    s.probe = tagState;
    return runScenario(s);
}

Key down() {
    return key(k::Down);
}

// The cursor moves on even when the key changes nothing, so the state must be read with the cursor
// in mind: after "+", Up, "+" it is back on 1. Tagging a tagged file again must not add its bytes
// twice, hence 10 and not 20, and 160 for ZED.DOC after two "+" on the last entry.
TEST(TagKeys, PlusMinusAndF2TagUntagOrToggleThenMoveDown) {
    // clang-format off
    struct Case { const char* what; std::vector<Key> typed; const char* state; } cases[] = {
        {"+ tags",                keys("+"),                          "AB.TXT | tagged 1 10 | listed 6 310 | cursor 1"},
        {"+ on a tagged file",    keys("+", key(k::Up), "+"),         "AB.TXT | tagged 1 10 | listed 6 310 | cursor 1"},
        {"- on an untagged file", keys("-"),                          "| tagged 0 0 | listed 6 310 | cursor 1"},
        {"- untags",              keys("+", key(k::Up), "-"),         "| tagged 0 0 | listed 6 310 | cursor 1"},
        {"F2 toggles",            keys(key(k::F2), key(k::F2)),       "AB.TXT ALPHA.TXT | tagged 2 30 | listed 6 310 | cursor 2"},
        {"F2 toggles back",       keys(key(k::F2), key(k::Up), key(k::F2)), "| tagged 0 0 | listed 6 310 | cursor 1"},
        {"Ctrl-T is F2",          keys("\x14"),                       "AB.TXT | tagged 1 10 | listed 6 310 | cursor 1"},
        {"the last entry stays",  keys(key(k::End), "+", "+"),        "ZED.DOC | tagged 1 160 | listed 6 310 | cursor 5"},
        {"a directory is passed", keys(down(), down(), down(), "+", key(k::Up), key(k::F2)),
                                                                      "| tagged 0 0 | listed 6 310 | cursor 4"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Result r = run(c.typed);
        EXPECT_EQ(r.probe, c.state) << c.what;
        // Passing over a directory is not an error: DOS stays untagged and the cursor moves from 3
        // to 4 without a beep. Beeps are expected in the empty window tested below.
        EXPECT_EQ(countBeeps(r), 0) << c.what;
    }
}

TEST(TagKeys, TaggedFileShowsMarkerColourAndHeaderFigures) {
    Result r = run(keys("+", "+"));
    // Six entries in five columns run down columns of two: AB.TXT and
    // ALPHA.TXT in the first, AXB.TXT (highlighted) heads the second.
    const Snapshot& s = r.last();
    // 0x1A is the right arrow in code page 437, the tag marker. It takes the first two of the
    // entry's 15 columns with a blank after it; untagged entries keep two blanks there, so names
    // stay aligned.
    EXPECT_EQ(s.cp437(7, 1, 15), "\x1A AB.TXT       ");
    EXPECT_EQ(s.cp437(8, 1, 15), "\x1A ALPHA.TXT    ");
    EXPECT_EQ(s.cp437(7, 16, 15), "  AXB.TXT      ");
    EXPECT_EQ(s.cp437(8, 16, 15), "  DOS\\         ");
    // Tagged entries in their own colour, the highlight in its own.
    EXPECT_EQ(s.attr(7, 1), s.attr(8, 1));
    // Three entries give three different colours: tagged at column 1, highlighted at row 7, plain
    // at row 8 of the second column. All the pairs are compared, as two of the colours could
    // otherwise coincide unnoticed.
    EXPECT_NE(s.attr(7, 1), s.attr(7, 16));
    EXPECT_NE(s.attr(7, 1), s.attr(8, 16));
    EXPECT_NE(s.attr(7, 16), s.attr(8, 16));
    EXPECT_EQ(s.cp437(5, 21, 39), "TAGGED:       2 FILES          30 BYTES");

    // The highlighted tagged entry keeps its marker in the highlight colour.
    Result back = run(keys("+", key(k::Up)));
    EXPECT_EQ(back.last().cp437(7, 1, 15), "\x1A AB.TXT       ");
    // The highlight of the earlier run lay on the untagged AXB.TXT. Equal attributes show that the
    // highlight wins over the tag colour, leaving the arrow as the sign of the tag.
    EXPECT_EQ(back.last().attr(7, 1), r.last().attr(7, 16));
}

TEST(TagKeys, RefusedInAnEmptyWindow) {
    // "Current file" has no file to tag either, and says nothing.
    Scenario s =
        diskScenario({{"c/EMPTY/"}}, keys(" ", "+", "-", key(k::F2), key(k::F5), "t", "c"));
    s.startDirectory = "c/EMPTY";
    s.probe = tagState;
    Result r = runScenario(s);
    // One beep each for "+", "-" and F2. F5 and the menu's "Current file" add none.
    EXPECT_EQ(countBeeps(r), 3);
    EXPECT_EQ(r.probe, "| tagged 0 0 | listed 0 0 | cursor 0");
}

TEST(TagKeys, F5AndF6GoToTheNextAndPreviousTaggedWrapping) {
    // ALPHA.TXT (1) and README (4) tagged; the cursor ends on ZED.DOC (5).
    std::vector<Key> tagTwo = keys(down(), "+", down(), down(), "+");
    // clang-format off
    struct Case { const char* what; std::vector<Key> typed; const char* cursor; } cases[] = {
        {"F5 wraps to the first",      keys(tagTwo, key(k::F5)),                       "cursor 1"},
        {"F5 twice",                   keys(tagTwo, key(k::F5), key(k::F5)),           "cursor 4"},
        {"F6 goes back",               keys(tagTwo, key(k::F6)),                       "cursor 4"},
        {"F6 wraps to the last",       keys(tagTwo, key(k::F6), key(k::F6), key(k::F6)), "cursor 4"},
        {"a single tag found again",   keys("+", key(k::Up), key(k::F5), key(k::F6)),  "cursor 0"},
        {"nothing tagged: no move",    keys(down(), key(k::F5), key(k::F6)),           "cursor 1"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Result r = run(c.typed);
        // The cursor part alone is compared, because the tags are the same before and after the
        // search. The search may come round to its starting entry, so a single tag is found again,
        // and with no tags at all it must still end, leaving the cursor at 1.
        EXPECT_NE(r.probe.find(c.cursor), std::string::npos) << c.what << ": " << r.probe;
        EXPECT_EQ(countBeeps(r), 0) << c.what;
    }
}

TEST(TagKeys, F5BringsAnEntryOffScreenIntoView) {
    std::vector<DiskFile> many;
    for (int i = 0; i < 120; ++i) {
        char name[16];
        // Three digits with leading zeros make name order equal number order, so F119.DAT stands
        // at index 119.
        std::snprintf(name, sizeof name, "c/F%03d.DAT", i);
        many.push_back({name, 1});
    }
    // F119 tagged at the end, then back home: 85 entries show from the top.
    Scenario s = diskScenario(many, keys(" ", key(k::End), "+", key(k::Home), key(k::F5)));
    s.probe = tagState;
    Result r = runScenario(s);
    EXPECT_EQ(r.probe, "F119.DAT | tagged 1 1 | listed 120 120 | cursor 119");
    EXPECT_TRUE(r.last().contains("→ F119.DAT"));
    EXPECT_FALSE(r.last().contains("F000.DAT"));
}

TEST(TagMenu, CurrentFileTogglesWithoutMoving) {
    // Unlike F2, the menu item leaves the cursor where it is, so choosing it twice acts on the
    // same file and takes the tag off again.
    Result r = run(keys(down(), "t", "c"));
    EXPECT_EQ(r.probe, "ALPHA.TXT | tagged 1 20 | listed 6 310 | cursor 1");
    Result twice = run(keys(down(), "t", "c", "t", "c"));
    EXPECT_EQ(twice.probe, "| tagged 0 0 | listed 6 310 | cursor 1");
}

TEST(TagMenu, InvertPassesDirectoriesAndTwiceRestores) {
    // AB.TXT loses its tag and the four other files gain one: 20 + 40 + 80 + 160 = 300. DOS is
    // skipped both times; were it tagged by the first inversion, the figures would be off.
    Result once = run(keys("+", "t", "i"));
    EXPECT_EQ(once.probe,
              "ALPHA.TXT AXB.TXT README ZED.DOC | tagged 4 300 | listed 6 310 | cursor 1");
    Result twice = run(keys("+", "t", "i", "t", "i"));
    EXPECT_EQ(twice.probe, "AB.TXT | tagged 1 10 | listed 6 310 | cursor 1");
    EXPECT_EQ(twice.last().cp437(5, 31, 29), "    1 FILES          10 BYTES");
}

TEST(TagMenu, ByNamePatternsOnlyAddTags) {
    // clang-format off
    struct Case { const char* pattern; const char* tagged; } cases[] = {
        {"*",       "README | tagged 1 80"},
        {"*.*",     "AB.TXT ALPHA.TXT AXB.TXT README ZED.DOC | tagged 5 310"},
        {"A*B.TXT", "| tagged 0 0"},
        {"AB?.TXT", "AB.TXT | tagged 1 10"},
        {"a?b.txt", "AXB.TXT | tagged 1 40"},
        {"*.TXT",   "AB.TXT ALPHA.TXT AXB.TXT | tagged 3 70"},
        {"Z*",      "| tagged 0 0"},
        {"Z*.*",    "ZED.DOC | tagged 1 160"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Name and extension are matched separately. "*" has no extension and so takes README but
        // not ZED.DOC, while "*.*" takes README too. A "?" at the end of the name may stand for no
        // character, so AB?.TXT finds AB.TXT. Text after a star in the same part matches nothing:
        // A*B.TXT tags neither AB.TXT nor AXB.TXT. Case is ignored, and DOS is passed over even by
        // "*".
        Result r = run(keys("t", "n", c.pattern, key(k::Enter)));
        EXPECT_EQ(r.probe.substr(0, r.probe.find(" | listed")), c.tagged) << c.pattern;
    }
    Result prompt = run(keys("t", "n"));
    EXPECT_TRUE(prompt.last().contains(" Tag by name "));
    EXPECT_TRUE(prompt.last().contains("File name pattern: "));

    // Tags already set stay; Esc and an empty pattern change nothing.
    Result added = run(keys(key(k::End), "+", "t", "n", "*", key(k::Enter)));
    EXPECT_EQ(added.probe, "README ZED.DOC | tagged 2 240 | listed 6 310 | cursor 5");
    for (const std::vector<Key>& typed :
         {keys("+", "t", "n", "*.*", key(k::Esc)), keys("+", "t", "n", key(k::Enter))}) {
        Result r = run(typed);
        EXPECT_EQ(r.probe, "AB.TXT | tagged 1 10 | listed 6 310 | cursor 1");
    }
}

TEST(TagMenu, TodayTagsEveryFileOfTodayWhateverItsTime) {
    // The date alone decides. ALPHA.TXT is stamped at the first second of the day and AXB.TXT at
    // 23:59:58, later than the clock's 10:00, and both count. ZED.DOC and README lie just outside
    // on either side, and DOS is of today but a directory.
    Result r = run(keys("t", "t"));
    EXPECT_EQ(r.probe, "ALPHA.TXT AXB.TXT | tagged 2 60 | listed 6 310 | cursor 0");
}

TEST(TagMenu, ModifiedTagsTheFilesWithTheArchiveAttribute) {
    // The archive attribute is kept in a user extended attribute of the host file, which some file
    // systems don't support. Without it ALPHA.TXT's cleared archive bit could not be told from the
    // others.
    if (!fileops_test::extendedAttributesWork()) GTEST_SKIP() << "no user extended attributes";
    Result r = run(keys("t", "m"));
    EXPECT_EQ(r.probe, "AB.TXT AXB.TXT README ZED.DOC | tagged 4 290 | listed 6 310 | cursor 0");
}

TEST(TagMenu, UntagAllClearsEveryTagAndTheFigures) {
    // "*.*" first tags all five files, so the untagging has 310 bytes to take back to zero.
    Result r = run(keys("t", "n", "*.*", key(k::Enter), "t", "u"));
    EXPECT_EQ(r.probe, "| tagged 0 0 | listed 6 310 | cursor 0");
    EXPECT_EQ(r.last().cp437(5, 31, 29), "    0 FILES           0 BYTES");
    EXPECT_FALSE(r.last().contains("→"));
}

TEST(TagMenu, SelectTaggedKeepsOnlyTheTaggedEntries) {
    // The cursor is on index 5 when the list shrinks to three entries, so it must be pulled back
    // to the last one, 2. The listed figures fall to the tagged ones, 3 and 70. DOS goes as well,
    // since a directory can't be tagged.
    Result r = run(keys("t", "n", "*.TXT", key(k::Enter), key(k::End), "t", "s"));
    EXPECT_EQ(r.probe, "AB.TXT ALPHA.TXT AXB.TXT | tagged 3 70 | listed 3 70 | cursor 2");
    EXPECT_EQ(r.last().cp437(4, 31, 29), "    3 FILES          70 BYTES");
    EXPECT_FALSE(r.last().contains("README"));
    EXPECT_FALSE(r.last().contains("DOS\\"));

    // The files stay on the disk: rereading brings them back, untagged.
    Result reread = run(keys("t", "n", "*.TXT", key(k::Enter), "t", "s", key(k::AltN)));
    EXPECT_EQ(reread.probe, "| tagged 0 0 | listed 6 310 | cursor 0");
}

TEST(TagMenu, SelectTaggedWithNothingTaggedChangesNothing) {
    Result r = run(keys(down(), "t", "s"));
    // The message stays up until a key is pressed, so the first run stops at it. The second
    // answers with Esc and checks that list, cursor and status line are as before.
    EXPECT_TRUE(r.last().contains("There are NO tagged files."));
    Result after = run(keys(down(), "t", "s", key(k::Esc)));
    EXPECT_EQ(after.probe, "| tagged 0 0 | listed 6 310 | cursor 1");
    EXPECT_EQ(after.last().cp437(24, 3, 6), "Ready!");
}

// The form: "MM/DD/YY HH:MM:SS Am/Pm" over the six fields, today's date in
// both date fields the first time.
TEST(TagByDateTime, FormLayoutWithTodayFilledIn) {
    Result r = run(keys("t", "d"));
    const Snapshot& s = r.last();
    EXPECT_EQ(s.cp437(9, 23, 32),
              "\xC9\xCD Tag by Date/Time \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(s.cp437(11, 23, 32), "\xBA      MM/DD/YY HH:MM:SS Am/Pm \xBA");
    // The defaults span the whole day: 12:00:00 A is midnight and 11:59:59 P the last second. The
    // month is padded with a blank here, not a zero.
    EXPECT_EQ(s.cp437(13, 23, 32), "\xBA From  9/20/88 12:00:00   A   \xBA");
    EXPECT_EQ(s.cp437(15, 23, 32), "\xBA To    9/20/88 11:59:59   P   \xBA");
    EXPECT_EQ(s.cp437(17, 23, 32), "\xBA      Press ESC to Quit       \xBA");
    EXPECT_EQ(s.cp437(18, 23, 1), "\xC8");
    // The fields in the field colour, the labels in the box's.
    EXPECT_EQ(s.attr(13, 30), s.attr(13, 39));
    EXPECT_NE(s.attr(13, 30), s.attr(13, 25));
    EXPECT_EQ(s.cursorRow, 13);
    EXPECT_EQ(s.cursorColumn, 30);
}

TEST(TagByDateTime, BothEndsOfTheRangeAreInside) {
    // From noon of the 19th (AB.TXT's stamp) to midnight starting the 20th
    // (ALPHA.TXT's).
    std::vector<Key> form =
        keys("t", "d", "09/19/88", key(k::Enter), key(k::Enter), "P", key(k::Enter), key(k::Enter),
             "12:00:00", key(k::Enter), "A", key(k::Enter));
    Result r = run(form);
    EXPECT_EQ(r.probe, "AB.TXT ALPHA.TXT ZED.DOC | tagged 3 190 | listed 6 310 | cursor 0");

    // Enter through the form: today from 00:00:00 to 23:59:58.
    std::vector<Key> enters(6, key(k::Enter));
    Result today = run(keys("t", "d", enters));
    EXPECT_EQ(today.probe, "ALPHA.TXT AXB.TXT | tagged 2 60 | listed 6 310 | cursor 0");

    // A from date after the to date tags nothing and says nothing.
    Result reversed = run(keys("t", "d", "09/21/88", enters));
    EXPECT_EQ(reversed.probe, "| tagged 0 0 | listed 6 310 | cursor 0");
    EXPECT_FALSE(reversed.last().contains("Invalid"));
}

TEST(TagByDateTime, InvalidFieldsAreReportedOneByOneAndKeptForCorrection) {
    // Month 13 makes the from date invalid. The to time fails because hours run from 1 to 12 next
    // to an Am/Pm field, so 00:30:00 is refused although it would do on a 24-hour clock. The other
    // fields are passed with Enter.
    std::vector<Key> form = keys("t", "d", "13/01/88", key(k::Enter), key(k::Enter), key(k::Enter),
                                 key(k::Enter), "00:30:00", key(k::Enter), key(k::Enter));
    Result r = run(keys(form, key(k::Esc), key(k::Esc), "t", "d"));
    // One message can stand on several snapshots in a row, so it is recorded when it differs from
    // the last one noted. The result is the order in which the messages appeared, and it shows
    // that the two valid fields were not complained about.
    std::vector<std::string> messages;
    for (const Snapshot& s : r.screens)
        for (const char* text :
             {"Invalid from date", "Invalid from time", "Invalid to date", "Invalid to time"})
            if (s.contains(text) && (messages.empty() || messages.back() != text))
                messages.push_back(text);
    EXPECT_EQ(messages, (std::vector<std::string>{"Invalid from date", "Invalid to time"}));
    EXPECT_EQ(r.probe, "| tagged 0 0 | listed 6 310 | cursor 0");
    // The next opening shows the texts as entered.
    EXPECT_EQ(r.last().cp437(13, 30, 21), "13/01/88 12:00:00   A");
    EXPECT_EQ(r.last().cp437(15, 30, 21), "09/20/88 00:30:00   P");
}

TEST(TagByDateTime, EscOrAnEmptyFieldEndsWithoutTagging) {
    for (const std::vector<Key>& typed :
         {keys("t", "d", key(k::Esc)),
          keys("t", "d", key(k::Enter), key(k::Enter), " ", key(k::Enter))}) {
        Result r = run(typed);
        EXPECT_EQ(r.probe, "| tagged 0 0 | listed 6 310 | cursor 0");
        EXPECT_FALSE(r.last().contains("Tag by Date/Time"));
        EXPECT_EQ(r.last().cp437(24, 3, 6), "Ready!");
    }
}

// The TAGGED figures follow the tag bits whatever rebuilds or reorders the
// list, and each window keeps its own.
TEST(TaggedFigures, StayInStepThroughSortRereadAndWindows) {
    // The three .TXT files are tagged first, 10 + 20 + 40 = 70 bytes, so every case starts from
    // the same figures. What follows either keeps the list and its tags or reads the directory
    // again, which drops them.
    std::vector<Key> tagTxt = keys("t", "n", "*.TXT", key(k::Enter));
    // clang-format off
    struct Case { const char* what; std::vector<Key> typed; const char* state; } cases[] = {
        {"sorted by size",  keys(tagTxt, "s", "s"), "AB.TXT ALPHA.TXT AXB.TXT | tagged 3 70 | listed 6 310 | cursor 1"},
        {"reread",          keys(tagTxt, key(k::AltN)), "| tagged 0 0 | listed 6 310 | cursor 0"},
        {"a new window",    keys(tagTxt, key(k::F7)), "AB.TXT ALPHA.TXT AXB.TXT | tagged 3 70 | listed 6 310 | cursor 0"},
        {"the other window's own tags",
                            keys(tagTxt, key(k::F7), "t", "u", key(k::F9)),
                                                "AB.TXT ALPHA.TXT AXB.TXT | tagged 3 70 | listed 6 310 | cursor 0"},
        {"a window closed", keys(tagTxt, key(k::F7), "t", "i", key(k::F8)),
                                                "AB.TXT ALPHA.TXT AXB.TXT | tagged 3 70 | listed 6 310 | cursor 0"},
        {"logged elsewhere and back",
                            keys(tagTxt, key(k::Down), key(k::Down), key(k::Down), key(k::Enter), key(k::F3)),
                                                "| tagged 0 0 | listed 6 310 | cursor 0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A sort carries the tags along with the entries. F7 opens a window with the same tags,
        // but they are its own from then on: untagging or inverting there leaves the first
        // window's 3 and 70 as they were, seen again after F9 or F8. Entering DOS and returning
        // with F3 lists the directory afresh, so the tags are gone, as after Alt-N.
        Result r = run(c.typed);
        EXPECT_EQ(r.probe, c.state) << c.what;
    }
}

}  // namespace
