// The records of \ZL.DIR: which files are taken and what tree they give,
// what is written back, and openTreeFile's guard of other files.
#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dos/dos_fixture.h"
#include "dos/faults.h"
#include "dos/files.h"
#include "harness/temp_tree.h"
#include "tree/tree_data.h"

namespace {

using tree::TreeNode;

// One record: the level byte and the 13-byte name field.
std::string record(int level, const std::string& name, const std::string& afterNul = "") {
    std::string field = name;
    field += '\0';
    field += afterNul;
    field.resize(13, '\0');
    return std::string(1, static_cast<char>(level)) + field;
}

const std::string end(1, '\0');

// The records as readTreeRecords gets them (after signature and 0x1A).
struct Parsed {
    bool accepted = false;
    std::string outline;  // "ALPHA(BETA) GAMMA": children in parentheses
};

void outlineOf(const TreeNode* first, std::string& out) {
    for (const TreeNode* node = first; node != nullptr; node = node->nextSibling) {
        if (node != first) out += ' ';
        out += node->name;
        if (node->firstChild != nullptr) {
            out += '(';
            outlineOf(node->firstChild, out);
            out += ')';
        }
    }
}

Parsed parse(const std::string& bytes, TreeNode& root) {
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    Parsed parsed;
    parsed.accepted = tree::readTreeRecords(file, root);
    std::fclose(file);
    outlineOf(root.firstChild, parsed.outline);
    return parsed;
}

TEST(TreeRecords, ReadOrRejected) {
    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;
        const char* outline;
    } cases[] = {
        {"no directories", end, true, ""},
        {"a subdirectory and a sibling",
         record(1, "ALPHA") + record(2, "BETA") + record(1, "GAMMA") + end, true,
         "ALPHA(BETA) GAMMA"},
        {"back up two levels at once",
         record(1, "A") + record(2, "B") + record(3, "C") + record(1, "D") + end, true,
         "A(B(C)) D"},
        {"bytes after a name's NUL are not part of it",
         record(1, "ALPHA", "JUNK") + record(1, "BETA") + end, true, "ALPHA BETA"},
        {"a full name field without NUL keeps 12 characters",
         std::string(1, '\x01') + "ABCDEFGH.IJKL" + end, true, "ABCDEFGH.IJK"},
        {"a step of two levels still has a parent",
         record(1, "A") + record(3, "DEEP") + record(1, "B") + end, true, "A(DEEP) B"},
        {"what follows the final 0x00 is not read", record(1, "A") + end + record(1, "B"), true,
         "A"},
        {"the first record below level 1", record(2, "ORPHAN") + end, false, ""},
        {"nothing at all", "", false, ""},
        {"cut short before the final 0x00", record(1, "ALPHA") + record(1, "BETA"), false, ""},
        {"cut short in a name field", record(1, "ALPHA") + record(1, "BETA").substr(0, 6), false,
         ""},
        {"an empty name", record(1, "ALPHA") + record(1, "") + end, false, ""},
        {"a name beginning with a dot", record(1, "..") + end, false, ""},
        {"a name holding a backslash", record(1, "A\\B") + end, false, ""},
        {"a name holding a drive", record(1, "D:X") + end, false, ""},
    };
    for (const Case& c : cases) {
        TreeNode root{};
        Parsed parsed = parse(c.bytes, root);
        EXPECT_EQ(parsed.accepted, c.accepted) << c.what;
        EXPECT_EQ(parsed.outline, c.outline) << c.what;
        tree::freeChildren(&root);
    }
}

// What is written is the signature, 0x1A, the records with their levels
// counted from the tree and zeros after each name, and the final 0x00.
TEST(TreeRecords, WrittenBackInCanonicalForm) {
    TreeNode root{};
    std::string read = record(1, "A", "XY") + record(3, "DEEP") + record(2, "B") + record(1, "C") +
                       record(2, "D") + end;
    ASSERT_TRUE(parse(read, root).accepted);
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    EXPECT_TRUE(tree::writeTreeRecords(out, root));
    std::fclose(out);
    std::string written(buffer, size);
    std::free(buffer);
    tree::freeChildren(&root);
    EXPECT_EQ(written, std::string("ZLDIRTREE\x1A", 10) + record(1, "A") + record(2, "DEEP") +
                           record(2, "B") + record(1, "C") + record(2, "D") + end);
}

class TreeFileOnDrive : public dostest::DriveFixture {
  protected:
    std::string zlDir() { return tree / "c/ZL.DIR"; }
};

// A file that cannot be read might be anything: it is not replaced.
TEST_F(TreeFileOnDrive, AFileThatCannotBeReadIsNotOverwritten) {
    tree.file("c/ZL.DIR", "precious");
    dos::injectFault(dos::HostCall::Open, EACCES);
    EXPECT_EQ(::tree::openTreeFile("wb"), nullptr);
    EXPECT_EQ(harness::readHostFile(zlDir()), "precious");

    // Missing, it is made.
    ASSERT_EQ(dos::remove("C:\\ZL.DIR"), 0);
    std::FILE* made = ::tree::openTreeFile("wb");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
}

}  // namespace
