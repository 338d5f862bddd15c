// Copy and update in process, on real files, with faults injected into the
// host calls and a real file size limit standing in for a full disk.
#include "fileops/copy.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "dos/find.h"
#include "tests/fileops/copy_fixture.h"

namespace {

using copytest::FileOps;
using copytest::pattern;
using zltest::key;
using zltest::Key;
using zltest::keys;
namespace k = runtime::key;

// Both items run fileops::copyFiles, so the current menu item is what tells the command which
// files to take. run() looks the item up by this text, which therefore has to match the menu.
const char* const copyTagged = "Tagged Files  Alt-K";
const char* const copyCurrent = "Current File  Alt-C";

// A host file size limit for the life of the object: writes beyond it fail
// part of the way, as on a full disk.
class FileSizeLimit {
  public:
    // SIGXFSZ is ignored before the limit drops, because its default action would kill the test
    // process; with it ignored, the write beyond the limit returns an error. Only the soft limit
    // is lowered, so the destructor can raise it again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        previous = signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undoes the constructor in reverse: the limit goes up first, so that no write can meet the
    // old signal action while the low limit still holds. Both are process-wide, which is why the
    // tests keep the object in a narrow block.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previous);
    }

  private:
    rlimit saved{};
    sighandler_t previous;
};

// What makes a copy fail part of the way, and the message that says so.
struct Failure {
    const char* what;
    // Called right before each run, because clearFaults() after the previous run has taken away
    // whatever was armed. The message is matched letter for letter against the recorded screens.
    std::function<void()> arrange;
    const char* message;
};

std::vector<Failure> failuresPartWay() {
    // A failed close counts as a failed write: the host may report lost data only then, so the
    // command has to treat the target as incomplete even though each write succeeded. The read
    // error carries the host's own text for ESTALE.
    return {
        {"full disk", [] { dos::injectFault(dos::HostCall::Write, ENOSPC, 1, 1); },
         "Error writting to BIG.DAT: Disk may be full"},
        {"read error", [] { dos::injectFault(dos::HostCall::Read, ESTALE, 1, 1); },
         "Error reading BIG.DAT: Stale file handle"},
        {"close fails", [] { dos::injectFault(dos::HostCall::Close, EIO, 1); },
         "Error writting to BIG.DAT: Disk may be full"},
    };
}

class Copy : public FileOps {
  protected:
    void SetUp() override {
        FileOps::SetUp();
        big = pattern(300000);
        tree.file("c/big.dat", big);
        tree.file("c/small.txt", pattern(5000, 3));
        // The time is set before login() so that the entry read from disk carries it. A test that
        // adds files to C: later has to log in again and set its tags afresh, since tag() finds
        // only listed names.
        setModified("c/big.dat", copytest::someTime);
        login();
        tag({"BIG.DAT", "SMALL.TXT"});
    }
    std::string big;
};

TEST_F(Copy, AFailurePartWayDeletesTheTargetReportsItAndGoesOn) {
    // The rounds share the tags set in SetUp, which survive a copy. Esc answers the error for
    // BIG.DAT, and SMALL.TXT must then still arrive whole.
    for (const Failure& f : failuresPartWay()) {
        f.arrange();
        run(copyTagged, fileops::copyFiles, keys("D:\\", key(k::Enter), key(k::Esc)));
        dos::clearFaults();
        EXPECT_TRUE(shown(f.message)) << f.what;
        EXPECT_EQ(hostNames("d"), std::vector<std::string>{"small.txt"}) << f.what;
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole contents, which for
        // BIG.DAT are 300000 bytes.
        EXPECT_TRUE(contents("d/small.txt") == contents("c/small.txt")) << f.what;
        EXPECT_TRUE(contents("c/big.dat") == big) << f.what;
        EXPECT_EQ(modified("c/big.dat"), copytest::someTime) << f.what;
        // D: has to be empty again for the next round, or SMALL.TXT would meet its earlier copy
        // and could raise an overwrite question the script has no key for.
        std::filesystem::remove(tree / "d/small.txt");
    }
}

TEST_F(Copy, AFullHostDiskIsAShortWrite) {
    {
        // With a limit of 100000 bytes, BIG.DAT at 300000 cannot be written whole, while SMALL.TXT
        // at 5000 fits under the same limit.
        FileSizeLimit limit(100000);
        run(copyTagged, fileops::copyFiles, keys("D:\\", key(k::Enter), key(k::Esc)));
    }
    EXPECT_TRUE(shown("Error writting to BIG.DAT: Disk may be full"));
    EXPECT_EQ(hostNames("d"), std::vector<std::string>{"small.txt"});
}

TEST_F(Copy, AFailedOverwriteLeavesTheOldTargetAsItWas) {
    std::string old = pattern(50000, 11);
    std::vector<Failure> failures = failuresPartWay();
    // This case arms no fault; its name is what switches on the lower limit further down, so the
    // two strings have to agree.
    failures.push_back({"file size limit", [] {}, "Error writting to BIG.DAT: Disk may be full"});
    for (std::uint8_t check : {0, 1}) {
        for (const Failure& f : failures) {
            tree.file("d/big.dat", old);
            setModified("d/big.dat", copytest::someTime - 3600);
            config::settings.overwriteCheck = check;
            std::vector<Key> script = keys("D:\\", key(k::Enter));
            // Only BIG.DAT exists in the target, so with the check on there is one question to
            // answer. The Esc after it is for the error message.
            if (check) script.push_back(key('y'));
            script.push_back(key(k::Esc));
            f.arrange();
            {
                FileSizeLimit limit(std::string(f.what) == "file size limit" ? 100000
                                                                             : RLIM_INFINITY);
                run(copyTagged, fileops::copyFiles, script);
            }
            dos::clearFaults();
            EXPECT_TRUE(shown(f.message)) << f.what << " check " << int(check);
            // The old bytes and the old time both have to survive, so the command may not truncate
            // or replace the target until the new copy is whole and closed.
            EXPECT_TRUE(contents("d/big.dat") == old) << f.what << " check " << int(check);
            EXPECT_EQ(modified("d/big.dat"), copytest::someTime - 3600) << f.what;
            EXPECT_EQ(hostNames("d"), (std::vector<std::string>{"big.dat", "small.txt"}))
                << f.what << ": no half-written file beside it";
            std::filesystem::remove(tree / "d/small.txt");
        }
    }
}

TEST_F(Copy, AWholeOverwriteReplacesTheTargetInItsPlace) {
    // The target differs from the source big.dat in the case of its host name. DOS sees one file,
    // so the overwrite has to keep the spelling Big.Dat; on a case-sensitive host a second file
    // would otherwise appear beside it.
    tree.file("d/Big.Dat", "old");
    config::settings.overwriteCheck = 0;
    run(copyTagged, fileops::copyFiles, keys("D:\\", key(k::Enter)));
    EXPECT_EQ(hostNames("d"), (std::vector<std::string>{"Big.Dat", "small.txt"}));
    EXPECT_TRUE(contents("d/Big.Dat") == big);
}

TEST_F(Copy, TheBufferIsGivenBackAfterTheCommand) {
    std::uint32_t before = dos::largestFreeBlock();
    run(copyTagged, fileops::copyFiles, keys("D:\\", key(k::Enter)));
    EXPECT_EQ(dos::largestFreeBlock(), before);
    EXPECT_EQ(hostNames("d"), (std::vector<std::string>{"big.dat", "small.txt"}));

    std::vector<std::uint8_t*> taken;
    // Takes the largest block left again and again until a grant falls below 1023, so too little
    // is left for the copy buffer. Starting granted at 1023 lets the loop begin; the last call may
    // yield a null block, hence the test before the release.
    for (std::uint32_t granted = 1023; granted >= 1023;)
        taken.push_back(dos::allocateLargest(0xFFFFF, granted));
    EXPECT_TRUE(run(copyTagged, fileops::copyFiles, keys("D:\\", key(k::Enter), key(k::Esc))));
    EXPECT_TRUE(shown("No memory for buffer -- copy aborted!"));
    for (std::uint8_t* block : taken)
        if (block) dos::releaseMemory(block);
    EXPECT_EQ(dos::largestFreeBlock(), before);
    EXPECT_EQ(hostNames("d"), (std::vector<std::string>{"big.dat", "small.txt"}));
}

TEST_F(Copy, ATaggedCopyNeedsADirectory) {
    EXPECT_TRUE(
        run(copyTagged, fileops::copyFiles, keys("D:\\NONE.TXT", key(k::Enter), key(k::Esc))));
    EXPECT_TRUE(shown("Enter a drive and/or directory name!"));
    EXPECT_TRUE(hostNames("d").empty());
}

TEST_F(Copy, TheCopyKeepsDateTimeAndHostName) {
    tree.file("c/Report.Txt", "report");
    // The odd second cannot be held in a DOS time. The copy is therefore compared with the listed
    // date and time, while the source must keep its exact host time.
    setModified("c/Report.Txt", copytest::someTime + 1);  // DOS keeps two-second steps
    login();
    const filewin::FileEntry listed = *entryNamed("REPORT.TXT");
    struct Case {
        const char* target;
        const char* hostName;
    };
    // When the target names the same file in DOS terms, the copy takes the source's host spelling,
    // even if it was typed in capitals. A different name is stored as typed.
    for (Case c : {Case{"D:", "Report.Txt"}, Case{"D:\\REPORT.TXT", "Report.Txt"},
                   Case{"d:\\other.txt", "other.txt"}}) {
        putCursorOn("REPORT.TXT");
        run(copyCurrent, fileops::copyFiles, keys(c.target, key(k::Enter)));
        EXPECT_EQ(hostNames("d"), std::vector<std::string>{c.hostName}) << c.target;
        dos::FindRecord found;
        ASSERT_TRUE(dos::findFirst((std::string("D:\\") + c.hostName).c_str(), 0x16, found));
        EXPECT_EQ(found.date, listed.date) << c.target;
        EXPECT_EQ(found.time, listed.time) << c.target;
        EXPECT_EQ(modified("c/Report.Txt"), copytest::someTime + 1) << "source untouched";
        std::filesystem::remove(tree / (std::string("d/") + c.hostName));
    }
}

TEST_F(Copy, AReadOnlyFileCopiesReadOnlyAndCannotBeOverwritten) {
    tree.file("c/ro.txt", "source");
    chmod((tree / "c/ro.txt").c_str(), 0444);
    login();
    putCursorOn("RO.TXT");
    run(copyCurrent, fileops::copyFiles, keys("D:", key(k::Enter)));
    EXPECT_EQ(attributesOf("D:\\RO.TXT"), dos::attrReadOnly | dos::attrArchive);
    EXPECT_EQ(contents("d/ro.txt"), "source");

    // The copy is read-only by now, so it is made writable just long enough to give it a text that
    // differs from the source. An overwrite would then show in its contents.
    chmod((tree / "d/ro.txt").c_str(), 0644);
    tree.file("d/ro.txt", "the copy as it was");
    chmod((tree / "d/ro.txt").c_str(), 0444);
    const char* question = "Overwrite RO.TXT in target directory? (y/N): ";
    struct Case {
        Key answer;
        bool refused;
    };
    for (Case c : {Case{key('Y'), true}, Case{key('n'), false}, Case{key(k::Esc), false}}) {
        // The tone list keeps growing over the runs, so its earlier length marks where this run's
        // first tone will be.
        std::size_t tones = zltest::tones().size();
        std::vector<Key> script = keys("D:", key(k::Enter), c.answer);
        // Only a yes leads to the attempt to open the target, and so to an error message that
        // needs Esc. The other two answers end the command without one.
        if (c.refused) script.push_back(key(k::Esc));
        putCursorOn("RO.TXT");
        run(copyCurrent, fileops::copyFiles, script);
        EXPECT_TRUE(shown(question));
        ASSERT_GT(zltest::tones().size(), tones);
        EXPECT_EQ(zltest::tones()[tones], (zltest::Tone{75, 3})) << "the warning tone first";
        EXPECT_EQ(shown("Can't open RO.TXT: Permission denied"), c.refused);
        EXPECT_EQ(contents("d/ro.txt"), "the copy as it was");
        EXPECT_EQ(hostNames("d"), std::vector<std::string>{"ro.txt"});
    }
}

TEST_F(Copy, NeverOntoItselfWhateverTheTargetSays) {
    tree.file("c/a.txt", "a");
    // E: is a second letter for the directory behind C:, so comparing DOS paths would not reveal
    // that E:\A.TXT is the source. The check must also come before the overwrite question, which
    // may not appear.
    mapDrives("C=" + (tree / "c") + ";D=" + (tree / "d") + ";E=" + (tree / "c"));
    login();
    for (const char* target : {"A.TXT", ".", "C:\\", "E:\\", "E:A.TXT", "e:\\a.txt"}) {
        putCursorOn("A.TXT");
        run(copyCurrent, fileops::copyFiles, keys(target, key(k::Enter), key(k::Esc)));
        EXPECT_TRUE(shown("You can't copy a file to itself!")) << target;
        EXPECT_FALSE(shown("Overwrite")) << target;
        EXPECT_EQ(contents("c/a.txt"), "a") << target;
    }
    EXPECT_TRUE(hostNames("d").empty());
}

TEST_F(Copy, TheRestOfTheTaggedFilesCopyAfterASelfCopy) {
    tree.file("c/one.txt", "1");
    tree.file("c/two.txt", "2");
    // A hard link makes d/small.txt the same host file as the source, though drive and path
    // differ. Opening it for writing would empty the source. SMALL.TXT comes before TWO.TXT in the
    // list, so the copy of TWO.TXT proves that the loop went on.
    ASSERT_EQ(link((tree / "c/small.txt").c_str(), (tree / "d/small.txt").c_str()), 0);
    login();
    tag({"BIG.DAT", "ONE.TXT", "SMALL.TXT", "TWO.TXT"});
    run(copyTagged, fileops::copyFiles, keys("D:\\", key(k::Enter), key(k::Esc)));
    EXPECT_EQ(timesShown("You can't copy a file to itself!"), 1);
    EXPECT_EQ(hostNames("d"),
              (std::vector<std::string>{"big.dat", "one.txt", "small.txt", "two.txt"}));
    EXPECT_EQ(contents("d/two.txt"), "2");
    EXPECT_TRUE(contents("c/small.txt") == pattern(5000, 3));
    EXPECT_EQ(tagged(), (std::vector<std::string>{"BIG.DAT", "ONE.TXT", "SMALL.TXT", "TWO.TXT"}))
        << "the tags of the copied entries stay";
}

TEST_F(Copy, VerifyIsOnForEachCopyAndAsItWasAfter) {
    struct Case {
        std::uint8_t setting;
        bool before;
        bool during;
    };
    // Static because the handler is passed as a plain function, and a lambda that captures a local
    // would not convert to one.
    static bool seen;
    for (Case c :
         {Case{0, false, false}, Case{0, true, true}, Case{1, false, true}, Case{1, true, true}}) {
        config::settings.dosVerify = c.setting;
        dos::setVerifyFlag(c.before);
        // A write-protect error asked about in mid-copy shows the flag.
        dos::setCriticalErrorHandler([](unsigned, unsigned, const std::uint8_t*) {
            seen = dos::verifyFlag();
            return dos::CriticalAnswer::Retry;
        });
        dos::injectFault(dos::HostCall::Write, EROFS, 1);
        // Starts with the wrong answer, so the test fails if the handler is never called.
        seen = !c.during;
        putCursorOn("SMALL.TXT");
        run(copyCurrent, fileops::copyFiles, keys("D:", key(k::Enter)));
        EXPECT_EQ(seen, c.during) << int(c.setting) << c.before;
        EXPECT_EQ(dos::verifyFlag(), c.before) << int(c.setting) << c.before;
        EXPECT_TRUE(contents("d/small.txt") == contents("c/small.txt"));
        std::filesystem::remove(tree / "d/small.txt");
    }
}

TEST_F(Copy, AWindowOnTheTargetListsTheCopiesInOrderAtOnce) {
    tree.file("c/a.txt", "new a");
    tree.file("c/e.txt", "eeeee");
    tree.file("d/a.txt", "old a, longer");
    tree.file("d/f.txt", "f");
    login();
    filewin::openWindow();
    login("D:\\");
    tag({"A.TXT"});
    filewin::prevWindow();
    tag({"A.TXT", "BIG.DAT", "E.TXT", "SMALL.TXT"});
    config::settings.overwriteCheck = 0;
    run(copyTagged, fileops::copyFiles, keys("D:\\", key(k::Enter)));
    filewin::nextWindow();
    EXPECT_STREQ(filewin::current.path, "D:\\");
    EXPECT_EQ(listed(),
              (std::vector<std::string>{"A.TXT", "BIG.DAT", "E.TXT", "F.TXT", "SMALL.TXT"}));
    EXPECT_EQ(filewin::current.listedCount, 5);
    // In name order these are A.TXT with its new 5 bytes, then BIG.DAT, E.TXT, F.TXT and
    // SMALL.TXT, though the sum is written in another order: 305011 in total. Had the old A.TXT of
    // 13 bytes still been counted, it would be 305019.
    EXPECT_EQ(filewin::current.listedBytes, 300000u + 5 + 1 + 5000 + 5);
    EXPECT_TRUE(tagged().empty()) << "the replaced A.TXT lost its tag";
    EXPECT_EQ(filewin::current.taggedCount, 0);
    EXPECT_EQ(entryNamed("A.TXT")->attributes & dos::attrArchive, dos::attrArchive);
}

TEST_F(Copy, TheWalkKeepsToTheEntriesThatWereThere) {
    tree.file("c/sub/small.txt", "older");
    login();
    filewin::toggleShowDirs(filewin::showAllDirs);
    for (int i = 0; i < filewin::current.count; ++i) {
        filewin::FileEntry& e = filewin::entryAt(i);
        if (!filewin::isDirectory(e) &&
            filewin::directoryText(e.directory) == std::string("C:\\")) {
            e.attributes |= filewin::tagBit;
            ++filewin::current.taggedCount;
        }
    }
    config::settings.overwriteCheck = 0;
    run(copyTagged, fileops::copyFiles, keys("C:\\SUB", key(k::Enter)));
    EXPECT_FALSE(shown("Press ESC to continue")) << "each file once: no message";
    EXPECT_FALSE(shown("Overwrite"));
    EXPECT_EQ(hostNames("c/sub"), (std::vector<std::string>{"big.dat", "small.txt"}));
    EXPECT_TRUE(contents("c/sub/small.txt") == pattern(5000, 3));
    // Two files in C:\, the directory SUB, and its SMALL.TXT and new BIG.DAT make five. The new
    // entry joins the list while the command is still walking it, and the replaced SMALL.TXT must
    // not be listed twice.
    EXPECT_EQ(filewin::current.count, 5);
}

// The critical error handler of the test moves the clock on and presses
// Ctrl-Break: the copy has run for more than a second and the user wants out.
TEST_F(Copy, ALongCopyShowsHowFarItIsAndTheInterruptPollAnswers) {
    std::string large = pattern(3 << 20);
    tree.file("c/big.dat", large);
    login();
    tag({"BIG.DAT", "SMALL.TXT"});
    dos::setCriticalErrorHandler([](unsigned, unsigned, const std::uint8_t*) {
        // The PC clock ticks about 18.2 times a second, so 20 ticks are roughly 1.1 seconds. The
        // Retry below lets the failed write succeed, so the fault itself costs no data.
        for (int i = 0; i < 20; ++i)
            dos::waitTick();
        dos::breakCounter = static_cast<std::uint16_t>(dos::breakCounter + 1);
        return dos::CriticalAnswer::Retry;
    });
    for (char answer : {'n', 'y'}) {
        dos::injectFault(dos::HostCall::Write, EIO, 1, 3);
        run(copyTagged, fileops::copyFiles, keys("D:\\", key(k::Enter), key(answer)));
        ASSERT_FALSE(zltest::waits().empty());
        const zltest::Snapshot& asked = zltest::waits().back();
        EXPECT_TRUE(asked.contains("Interrupt? (Y/n): "));
        // The text is 18 characters long and the comparison takes 25, so the seven blanks also
        // check that nothing of an earlier status text remains behind it.
        EXPECT_EQ(asked.cp437(24, 3, 25), "Copying BIG.DAT 8%       ") << asked.row(24);
        if (answer == 'n') {
            EXPECT_TRUE(contents("d/big.dat") == large);
            EXPECT_EQ(hostNames("d"), (std::vector<std::string>{"big.dat", "small.txt"}));
        } else {
            EXPECT_TRUE(hostNames("d").empty()) << "the partial copy goes, and no more";
        }
        // The directory is what D: maps to, so it has to be made again at once. Emptying it keeps
        // the files left by the "n" round from raising an overwrite question in the "y" round.
        std::filesystem::remove_all(tree / "d");
        tree.dir("d");
    }
}

class Update : public FileOps {
  protected:
    void SetUp() override {
        FileOps::SetUp();
        // The source files share one time, and the targets are equal, two seconds older (one DOS
        // step), missing, or a minute newer. The old and new texts differ in length, so same.txt
        // also shows that the time decides and not the size.
        for (const char* name : {"same.txt", "older.txt", "missing.txt", "newer.txt"}) {
            tree.file(std::string("c/") + name, std::string("new ") + name);
            setModified(std::string("c/") + name, copytest::someTime);
        }
        tree.dir("c/sub");
        tree.file("d/same.txt", "old");
        setModified("d/same.txt", copytest::someTime);
        tree.file("d/older.txt", "old");
        setModified("d/older.txt", copytest::someTime - 2);
        tree.file("d/newer.txt", "old");
        setModified("d/newer.txt", copytest::someTime + 60);
        login();
    }
};

TEST_F(Update, CopiesWhatIsNewerOrMissingWithoutAsking) {
    // The order matters: the round with 0 creates missing.txt, which the round with 1 would then
    // find already there.
    for (std::uint8_t existingOnly : {1, 0}) {
        config::settings.updateExistingOnly = existingOnly;
        // The check is on, yet no question may appear: the update has to suspend the setting for
        // its own copies and restore it.
        config::settings.overwriteCheck = 1;
        run("Update Target Directory", fileops::updateTargetDirectory, keys("D:", key(k::Enter)));
        EXPECT_FALSE(shown("Overwrite"));
        EXPECT_EQ(config::settings.overwriteCheck, 1) << "put back";
        EXPECT_EQ(contents("d/same.txt"), "old");
        EXPECT_EQ(contents("d/older.txt"), "new older.txt");
        EXPECT_EQ(contents("d/newer.txt"), "old");
        EXPECT_EQ(exists("d/missing.txt"), existingOnly == 0);
        EXPECT_FALSE(exists("d/sub")) << "directories are not copied";
        // Makes the target older again for the second round; same.txt and newer.txt were not
        // touched and need no reset.
        tree.file("d/older.txt", "old");
        setModified("d/older.txt", copytest::someTime - 2);
    }
}

TEST_F(Update, TheTargetMustBeADirectory) {
    // SAME.TXT exists on D: as a file, so this covers a target that is found but is no directory.
    // The command is abandoned before it changes the file.
    EXPECT_TRUE(run("Update Target Directory", fileops::updateTargetDirectory,
                    keys("D:\\SAME.TXT", key(k::Enter), key(k::Esc))));
    EXPECT_TRUE(shown("Enter a drive and/or directory name!"));
    EXPECT_EQ(contents("d/same.txt"), "old");
}

}  // namespace
