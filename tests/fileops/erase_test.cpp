// Erase in process, on real files: the read-only question, directories, and
// the window's figures.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

const char* const eraseTagged = "Tagged Files  Alt-Y";
const char* const eraseCurrent = "Current File  Alt-E";

// Gives each test a fresh C: with two plain files, a read-only one, an empty directory and one
// that is not empty.
class Erase : public FileOps {
  protected:
    void SetUp() override {
        FileOps::SetUp();
        tree.file("c/a.txt", "a");
        tree.file("c/ro.txt", "read only");
        chmod((tree / "c/ro.txt").c_str(), 0444);
        tree.file("c/z.txt", "zzz");
        tree.dir("c/empty");
        tree.file("c/full/inside.txt", "x");
        // Comes after the files are made, so that the window lists them.
        login();
    }
};

TEST_F(Erase, TaggedFilesAskOnceForTheReadOnlyOne) {
    struct Case {
        Key answer;
        std::vector<std::string> left;
        std::vector<std::string> tagged;
    };
    // The order matters: n leaves RO.TXT on the disk, and the second round needs it there to erase
    // it with y.
    for (const Case& c : {Case{key('n'), {"EMPTY", "FULL", "RO.TXT"}, {"RO.TXT"}},
                          Case{key('y'), {"EMPTY", "FULL"}, {}}}) {
        // The round before erased these two, so they are made again and login() lists them afresh.
        tree.file("c/a.txt", "a");
        tree.file("c/z.txt", "zzz");
        login();
        tag({"A.TXT", "RO.TXT", "Z.TXT"});
        // Tones from earlier rounds stay in the log, so only those after this count are searched.
        std::size_t tones = zltest::tones().size();
        run(eraseTagged, fileops::eraseFiles, {key('y'), c.answer});
        EXPECT_TRUE(shown("Erase all tagged files ? (y/N): "));
        EXPECT_EQ(timesShown("RO.TXT is Read/Only, delete it anyway? (y/N): "), 1);
        EXPECT_EQ(std::count(zltest::tones().begin() + static_cast<long>(tones),
                             zltest::tones().end(), zltest::Tone{75, 3}),
                  1);
        EXPECT_EQ(listed(), c.left);
        EXPECT_EQ(tagged(), c.tagged);
        EXPECT_EQ(filewin::current.taggedCount, static_cast<int>(c.tagged.size()));
        // The 9 bytes are the text "read only" in RO.TXT. The two directories add nothing.
        EXPECT_EQ(filewin::current.listedBytes, c.tagged.empty() ? 0u : 9u);
        EXPECT_FALSE(exists("c/a.txt"));
        EXPECT_FALSE(exists("c/z.txt"));
        EXPECT_EQ(exists("c/ro.txt"), !c.tagged.empty());
    }
}

TEST_F(Erase, OnlyYesErases) {
    for (Key answer : {key('n'), key(k::Enter), key(k::Esc)}) {
        tag({"A.TXT"});
        run(eraseTagged, fileops::eraseFiles, {answer});
        EXPECT_TRUE(exists("c/a.txt"));
        // Entry and count are put back by hand, so that each round tags A.TXT from the same start.
        entryNamed("A.TXT")->attributes = 0x20;
        filewin::current.taggedCount = 0;
    }
    putCursorOn("A.TXT");
    run(eraseCurrent, fileops::eraseFiles, {key('Y')});
    EXPECT_TRUE(shown("Erase A.TXT ? (y/N): "));
    EXPECT_FALSE(exists("c/a.txt"));
}

TEST_F(Erase, AConfirmedReadOnlyFileIsWritableBeforeTheDelete) {
    // The refused delete keeps the file in place, so that its attributes can still be looked at
    // afterwards.
    dos::injectFault(dos::HostCall::Remove, EBUSY, 1);
    putCursorOn("RO.TXT");
    // The first y agrees to the erase, the second to the read-only question, and Esc closes the
    // error message.
    run(eraseCurrent, fileops::eraseFiles, {key('y'), key('y'), key(k::Esc)});
    EXPECT_TRUE(shown(std::string("Unable to erase RO.TXT: ") + std::strerror(EBUSY)));
    // The bit must be gone both on disk and in the window's entry, which are separate copies.
    EXPECT_EQ(attributesOf("RO.TXT") & dos::attrReadOnly, 0);
    EXPECT_EQ(entryNamed("RO.TXT")->attributes & dos::attrReadOnly, 0);
    EXPECT_EQ(contents("c/ro.txt"), "read only");
}

TEST_F(Erase, DirectoriesGoOnlyWhenEmpty) {
    putCursorOn("EMPTY");
    run(eraseCurrent, fileops::eraseFiles, {key('y')});
    EXPECT_FALSE(exists("c/empty"));
    putCursorOn("FULL");
    run(eraseCurrent, fileops::eraseFiles, {key('y'), key(k::Esc)});
    EXPECT_TRUE(shown(std::string("Unable to erase FULL: ") + std::strerror(ENOTEMPTY)));
    EXPECT_EQ(contents("c/full/inside.txt"), "x");
    // EMPTY has left the list, while FULL, whose delete failed, keeps its place.
    EXPECT_EQ(listed(), (std::vector<std::string>{"A.TXT", "FULL", "RO.TXT", "Z.TXT"}));
}

}  // namespace
