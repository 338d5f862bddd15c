/*
 * Checks path building and file selection as plain text work, with no test disk set up. Paths are
 * joined, cut to short names and resolved against a base directory, and resolveTarget brings these
 * steps together for the answer to a target prompt. The selection tests match names against a mask
 * and attributes against the selection held in the shared window state.
 */
#include "filewin/paths.h"

#include <gtest/gtest.h>

#include "filewin/directory.h"
#include "filewin/file_window.h"

namespace {

using namespace filewin;

// A backslash goes between the parts unless the directory is empty or already ends in a backslash,
// a slash or a colon. "C:" has to stay "C:X", because "C:\X" would mean the root and not the
// drive's current directory.
TEST(Paths, JoinPath) {
    struct Case {
        const char *directory, *name, *expected;
    };
    // clang-format off
    for (Case c : {Case{"", "X.TXT", "X.TXT"}, Case{"C:\\", "X", "C:\\X"}, Case{"C:", "X", "C:X"},
                   Case{"A/", "X", "A/X"}, Case{"C:\\DOS", "X", "C:\\DOS\\X"}})
        EXPECT_EQ(joinPath(c.directory, c.name), c.expected) << c.directory;
    // clang-format on
}

TEST(Paths, NamePartsAndSlashes) {
    EXPECT_EQ(fileNamePart("C:\\DOS\\X.TXT"), "X.TXT");
    EXPECT_EQ(fileNamePart("X.TXT"), "X.TXT");
    std::string text = "a/b\\c/";
    normaliseSlashes(text);
    EXPECT_EQ(text, "a\\b\\c\\");
    struct Case {
        const char *name, *expected;
    };
    // Name and extension are cut on their own, to 8 and 3 characters, so "VERYLONGNAME.TEXT" keeps
    // the start of both. A name within the limits is left alone, even with two dots.
    for (Case c : {Case{"VERYLONGNAME.TEXT", "VERYLONG.TEX"}, Case{"SHORT.C", "SHORT.C"},
                   Case{"NINECHARS", "NINECHAR"}, Case{"A.B.C", "A.B.C"}}) {
        std::string name = c.name;
        cutToShortName(name);
        EXPECT_EQ(name, c.expected) << c.name;
    }
}

// An empty result means the path cannot be resolved, as when ".." climbs above the root. A drive
// letter in the relative part is dropped and the base drive kept. The two long cases set the
// length limit: 65 characters are accepted, while "\H" makes 67 and is refused.
TEST(Paths, ResolvePath) {
    struct Case {
        const char *base, *relative, *expected;
    };
    // clang-format off
    const Case cases[] = {
        {"C:\\DOS", "..\\UTIL", "C:\\UTIL"},
        {"C:\\DOS", "\\", "C:\\"},
        {"C:\\", "..", ""},
        {"C:\\DOS", "A:X", "C:\\DOS\\X"},
        {"C:\\DOS", ".\\SUB\\.\\", "C:\\DOS\\SUB"},
        {"C:\\", "A\\B\\..\\C", "C:\\A\\C"},
        {"C:\\DOS", "\\WORK", "C:\\WORK"},
        {"C:\\", "AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG", "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG"},
        {"C:\\", "AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\H", ""},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(resolvePath(c.base, c.relative), c.expected) << c.base << " + " << c.relative;
}

TEST(Paths, ResolveTargetOnTheSameDrive) {
    std::string directory, name;
    EXPECT_EQ(resolveTarget("c:\\dos", "FILE.TXT", "..\\util\\new.txt", false, &directory, &name),
              "C:\\UTIL\\NEW.TXT");
    EXPECT_EQ(directory, "C:\\UTIL");
    EXPECT_EQ(name, "NEW.TXT");
    // The flag says that the target is a directory, so the source file's name is added to it.
    // Without the flag the last part is taken as the new name and cut to 8 characters.
    EXPECT_EQ(resolveTarget("C:\\DOS", "FILE.TXT", "SUB", true), "C:\\DOS\\SUB\\FILE.TXT");
    EXPECT_EQ(resolveTarget("C:\\DOS", "FILE.TXT", "averylongname", false), "C:\\DOS\\AVERYLON");
    EXPECT_EQ(resolveTarget("C:\\", "F", "..\\X", false), "\\X");
}

// These forms are recognised by their look alone: a bare drive, one or two dots, or a slash or
// backslash at the end.
TEST(Paths, DirectoryTargetsKnownWithoutTheDisk) {
    for (const char* target : {"A:", ".", "..", "SUB\\", "SUB/"})
        EXPECT_TRUE(isDirectoryTarget("C:\\DOS", target)) << target;
}

TEST(Selection, NameMatches) {
    // A star stops at the dot, so "*" matches README but not A.B, while "*.*" also takes names
    // without a dot. A question mark may match nothing at the end of a part, as in "A?" for "A",
    // but not in the middle: in RAD it uses up the A, and D then fails against A.
    struct Case {
        const char *name, *mask;
        bool expected;
    };
    // clang-format off
    const Case cases[] = {
        {"OLD.BAK", "*.BAK", true}, {"OLD.BA", "*.BAK", false}, {"OLDBAK", "*.BAK", false},
        {"A.B", "*.*", true}, {"README", "*.*", true}, {"README", "*", true},
        {"A.B", "*", false}, {"READ.ME", "R?AD.*", true}, {"RAD.ME", "R?AD.*", false},
        {"AB", "A?", true}, {"A", "A?", true}, {"ABC", "A?", false}, {"X.C", "X.?", true},
        {"X.CPP", "X.?", false}, {"X", "X.", true}, {"X.C", "X", false},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(nameMatches(c.name, c.mask), c.expected) << c.name << " " << c.mask;
}

TEST(Selection, AttributesSelected) {
    struct Case {
        std::uint8_t selection, attributes;
        bool expected;
    };
    // One shared bit is enough to select a file, so 0x22 passes by its archive bit although hidden
    // is not selected. 0x40 stands for files without attributes: it lets 0x00 pass, which 0x20
    // alone does not.
    constexpr std::uint8_t defaults = 0x40 | 0x20 | 0x10 | 0x01;
    // clang-format off
    const Case cases[] = {
        {defaults, 0x22, true}, {defaults, 0x02, false}, {defaults, 0x00, true},
        {defaults, 0x04, false}, {defaults, 0x10, true}, {0x40, 0x20, false},
        {0x02, 0x02, true}, {0x20, 0x00, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        current.selectionAttributes = c.selection;
        EXPECT_EQ(attributesSelected(c.attributes), c.expected)
            << int(c.selection) << " " << int(c.attributes);
    }
}

}  // namespace
