// Rename and move in process, on real files: the disk and every window
// follow without a reread.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "fileops/move_erase.h"
#include "tests/fileops/copy_fixture.h"

namespace {

using copytest::FileOps;
using zltest::Key;
using zltest::key;
using zltest::keys;
namespace k = runtime::key;

const char* const moveTagged = "Tagged Files  Alt-M";
const char* const renameCurrent = "Current File  Alt-R";

class Move : public FileOps {
  protected:
    // The tree is filled before login() because the tests expect A.TXT, REPORT.TXT, SUB and Z.TXT
    // in the window from the start. The mixed case of Report.Txt tells the name kept on disk from
    // the upper-case one in the window.
    void SetUp() override {
        FileOps::SetUp();
        tree.file("c/a.txt", "aa");
        tree.file("c/Report.Txt", "report");
        tree.file("c/z.txt", "zzz");
        tree.dir("c/sub");
        login();
    }
    // The name is given as the window lists it, in upper case. The script ends with one Enter, so
    // a rename that brings up an error message needs its own script with an Esc, as in
    // AFailedRenameSaysWhy.
    void renameCurrentTo(const char* name, const std::string& answer) {
        putCursorOn(name);
        std::vector<Key> script = keys(answer.c_str(), key(k::Enter));
        run(renameCurrent, fileops::renameOrMoveFiles, script);
    }
};

TEST_F(Move, ToAnotherDriveEachFailsAndStaysTaggedInPlace) {
    tag({"A.TXT", "Z.TXT"});
    // Enter answers the prompt; two Esc follow because both tagged files fail with a message of
    // their own.
    run(moveTagged, fileops::renameOrMoveFiles,
        keys("D:\\", key(k::Enter), key(k::Esc), key(k::Esc)));
    // EXDEV is what a rename across file systems gives. Nothing is copied instead: D stays empty
    // and both tags stay set, so the user can still act on the files.
    std::string error = std::strerror(EXDEV);
    EXPECT_TRUE(shown("Unable to rename or move A.TXT: " + error));
    EXPECT_TRUE(shown("Unable to rename or move Z.TXT: " + error));
    EXPECT_EQ(tagged(), (std::vector<std::string>{"A.TXT", "Z.TXT"}));
    EXPECT_EQ(filewin::current.taggedCount, 2);
    EXPECT_EQ(hostNames("c"), (std::vector<std::string>{"Report.Txt", "a.txt", "sub", "z.txt"}));
    EXPECT_TRUE(hostNames("d").empty());
}

TEST_F(Move, TaggedFilesGoToTheDirectoryKeepingTheirHostNames) {
    tag({"REPORT.TXT", "Z.TXT"});
    run(moveTagged, fileops::renameOrMoveFiles, keys("sub", key(k::Enter)));
    EXPECT_EQ(hostNames("c/sub"), (std::vector<std::string>{"Report.Txt", "z.txt"}));
    EXPECT_EQ(contents("c/sub/Report.Txt"), "report");
    EXPECT_EQ(listed(), (std::vector<std::string>{"A.TXT", "SUB"}));
    EXPECT_EQ(filewin::current.listedCount, 2);
    // Of the 11 bytes listed before, 6 and 3 went with the moved files; A.TXT's 2 remain. The
    // count of 2 includes the directory SUB.
    EXPECT_EQ(filewin::current.listedBytes, 2u);
    EXPECT_EQ(filewin::current.taggedCount, 0);
    EXPECT_EQ(filewin::current.taggedBytes, 0u);
}

TEST_F(Move, ATaggedMoveNeedsADirectory) {
    tag({"A.TXT"});
    // NEW.TXT names no directory. With a single current file such an answer would be its new name,
    // but several tagged files can't share one.
    EXPECT_TRUE(
        run(moveTagged, fileops::renameOrMoveFiles, keys("NEW.TXT", key(k::Enter), key(k::Esc))));
    EXPECT_TRUE(shown("Enter a drive and/or directory name!"));
    EXPECT_TRUE(exists("c/a.txt"));
}

TEST_F(Move, RenamingTheCurrentFile) {
    struct Case {
        const char* file;
        std::string answer;
        const char* hostPath;  // where it is afterwards
        std::vector<std::string> listed;
    };
    // An existing directory as the answer moves the file under its old name, while any other last
    // part becomes the new name. Long names are cut to eight and three characters:
    // verylongname.text becomes verylong.tex.
    const Case cases[] = {
        {"A.TXT", "b.txt", "c/b.txt", {"B.TXT", "REPORT.TXT", "SUB", "Z.TXT"}},
        {"A.TXT",
         "verylongname.text",
         "c/verylong.tex",
         {"REPORT.TXT", "SUB", "VERYLONG.TEX", "Z.TXT"}},
        {"A.TXT", "SUB", "c/sub/a.txt", {"REPORT.TXT", "SUB", "Z.TXT"}},
        {"A.TXT", "sub\\new.txt", "c/sub/new.txt", {"REPORT.TXT", "SUB", "Z.TXT"}},
        {"REPORT.TXT", "SUB\\", "c/sub/Report.Txt", {"A.TXT", "SUB", "Z.TXT"}},
        // The name it has, typed in another case: nothing changes, and the
        // window keeps the file.
        {"REPORT.TXT", "report.txt", "c/Report.Txt", {"A.TXT", "REPORT.TXT", "SUB", "Z.TXT"}},
        {"SUB", "DIR", "c/dir", {"A.TXT", "DIR", "REPORT.TXT", "Z.TXT"}},
    };
    for (const Case& c : cases) {
        renameCurrentTo(c.file, c.answer);
        EXPECT_TRUE(exists(c.hostPath)) << c.answer;
        EXPECT_EQ(listed(), c.listed) << c.answer;
        EXPECT_FALSE(shown("Unable")) << c.answer;
        // The cases move files about, so the whole drive directory is rebuilt and logged again;
        // otherwise the next case would start from the last one's result.
        std::filesystem::remove_all(tree / "c");
        tree.file("c/a.txt", "aa");
        tree.file("c/Report.Txt", "report");
        tree.file("c/z.txt", "zzz");
        tree.dir("c/sub");
        login();
    }
}

TEST_F(Move, AFailedRenameSaysWhy) {
    struct Case {
        std::string answer;
        int error;
    };
    // A plain POSIX rename would silently replace z.txt. Here an existing target gives EACCES and
    // both files keep their contents; a missing directory gives ENOENT.
    for (const Case& c : {Case{"z.txt", EACCES}, Case{"none\\x.txt", ENOENT}}) {
        putCursorOn("A.TXT");
        run(renameCurrent, fileops::renameOrMoveFiles,
            keys(c.answer.c_str(), key(k::Enter), key(k::Esc)));
        EXPECT_TRUE(shown(std::string("Unable to rename or move A.TXT: ") + std::strerror(c.error)))
            << c.answer;
        EXPECT_EQ(contents("c/a.txt"), "aa");
        EXPECT_EQ(contents("c/z.txt"), "zzz");
    }
}

TEST_F(Move, AWindowOnTheTargetListsTheMovedFileAtOnce) {
    tree.file("c/sub/m.txt", "m");
    // The second window is logged to the target directory before the move, and the rename is then
    // made from the first.
    filewin::openWindow();
    login("C:\\SUB");
    filewin::prevWindow();
    renameCurrentTo("Z.TXT", "SUB\\B.TXT");
    EXPECT_EQ(listed(), (std::vector<std::string>{"A.TXT", "REPORT.TXT", "SUB"}));
    filewin::nextWindow();
    EXPECT_EQ(listed(), (std::vector<std::string>{"B.TXT", "M.TXT"}));
    // M.TXT's 1 byte plus the 3 of the moved file. No login comes between the move and this check,
    // so the figures must have been updated by the move itself.
    EXPECT_EQ(filewin::current.listedBytes, 4u);
}

}  // namespace
