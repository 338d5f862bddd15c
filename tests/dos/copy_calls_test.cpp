/*
 * Checks the drive layer's block copying, its replacement of whole files and the directory cache
 * behind its listings, comparing what DOS-style calls report with what the host's files hold. The
 * tests make files in a temporary host tree, act on them by DOS names through mapped drives, then
 * read the tree back directly. The copying tests look at the counts and errno of single calls as
 * well as at the finished file. The cache tests compare a listing taken straight after a change
 * with one read anew from disk, so a stale entry shows up as a difference.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/dir_cache.h"
#include "dos/file_copy.h"
#include "dos/files.h"
#include "tests/dos/dos_fixture.h"

namespace {

using dostest::DriveFixture;

// The fixed seed gives the same bytes on each run, and a shorter pattern is a prefix of a longer
// one. Because the bytes vary along the file, a block copied twice or to the wrong offset fails
// the comparison.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned seed = 7;
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

class CopyCalls : public DriveFixture {
  protected:
    // A count passed to copyBlock must not exceed this size; the largest used here, 65536, fills
    // it exactly.
    std::vector<char> buffer = std::vector<char>(65536);

    // Runs copyBlock until the end and gives each call's bytes read.
    std::vector<int> copyAll(int source, int target, unsigned count) {
        std::vector<int> reads;
        for (;;) {
            // A return of 0 means either the end or a failed read, and errno tells them apart, so
            // it is cleared before each call and checked even on the last one.
            errno = 0;
            int written = 0;
            int got = dos::copyBlock(source, target, buffer.data(), count, written);
            EXPECT_EQ(errno, 0);
            if (got == 0) break;
            EXPECT_EQ(written, got);
            reads.push_back(got);
        }
        return reads;
    }
    int openSource(const char* path) { return dos::open(path, O_RDONLY); }
    // O_EXCL makes this fail while the target still exists, so tests that copy in rounds remove it
    // after each one.
    int createTarget(const char* path) { return dos::open(path, O_WRONLY | O_CREAT | O_EXCL); }
    off_t hostSize(const std::string& relative) {
        struct stat st;
        return stat((tree / relative).c_str(), &st) == 0 ? st.st_size : -1;
    }
};

TEST_F(CopyCalls, EveryCallReportsWhatTheCallerAskedForUntilTheEnd) {
    struct Case {
        std::size_t size;
        unsigned count;
    };
    // clang-format off
    const Case cases[] = {
        {0, 65535}, {1, 65535}, {65534, 65535}, {65535, 65535}, {65536, 65535},
        {(1 << 20) + 7, 65535}, {3 * (1 << 20) + 4095, 65535}, {200000, 1023}, {(1 << 20), 4096},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string bytes = pattern(c.size);
        tree.file("c/src.bin", bytes);
        int source = openSource("SRC.BIN");
        int target = createTarget("DST.BIN");
        ASSERT_GE(source, 0);
        ASSERT_GE(target, 0);
        std::vector<int> reads = copyAll(source, target, c.count);
        EXPECT_EQ(dos::close(target), 0);
        EXPECT_EQ(dos::close(source), 0);
        // Rounds up: 65536 bytes by 65535 give (65536 + 65534) / 65535 = 2 calls, the second
        // reading 1 byte. An empty file gives 0, since the call that finds the end is not
        // recorded.
        std::size_t calls = (c.size + c.count - 1) / c.count;
        ASSERT_EQ(reads.size(), calls) << c.size << " bytes by " << c.count;
        // Written as i + 1 < calls because calls - 1 would wrap round to a huge unsigned value for
        // the empty file.
        for (std::size_t i = 0; i + 1 < calls; ++i)
            EXPECT_EQ(reads[i], static_cast<int>(c.count));
        if (calls > 0) {
            EXPECT_EQ(reads.back(), static_cast<int>(c.size - (calls - 1) * c.count));
        }
        EXPECT_TRUE(harness::readHostFile(tree / "c/dst.bin") == bytes) << c.size << " bytes";
        ASSERT_EQ(dos::remove("DST.BIN"), 0);
    }
}

TEST_F(CopyCalls, ACopyLeftMidwayHoldsExactlyWhatWasReported) {
    // 12 MiB is more than the longest round copies, 80 * 65535 = 5,242,800 bytes, so no call here
    // meets the end of the source and each must return its full count.
    std::string bytes = pattern(12 << 20);
    tree.file("c/src.bin", bytes);
    struct Case {
        int calls;
        unsigned count;
    };
    // The last stops where the layer's own steps end, nothing run ahead.
    for (Case c :
         {Case{1, 65535}, Case{5, 65535}, Case{17, 65535}, Case{80, 65535}, Case{64, 65536}}) {
        int source = openSource("SRC.BIN");
        int target = createTarget("DST.BIN");
        for (int i = 0; i < c.calls; ++i) {
            int written = 0;
            ASSERT_EQ(dos::copyBlock(source, target, buffer.data(), c.count, written),
                      static_cast<int>(c.count));
        }
        long told = static_cast<long>(c.count) * c.calls;
        // Another call on either handle sees the positions the caller knows.
        EXPECT_EQ(dos::seek(source, 0, SEEK_CUR), told);
        // A packed DOS date: year 1980 + 8, month 9, day 20. It is set while the copy is still
        // open, so the close must leave it alone.
        EXPECT_EQ(dos::setFileDateTime(target, 0, (8 << 9) | (9 << 5) | 20), 0);
        EXPECT_EQ(dos::close(target), 0);
        dos::close(source);
        EXPECT_EQ(hostSize("c/dst.bin"), told);
        struct stat st;
        ASSERT_EQ(stat((tree / "c/dst.bin").c_str(), &st), 0);
        // st_blocks counts units of 512 bytes, so this measures allocated space, which st_size
        // would not reveal.
        EXPECT_LE(st.st_blocks * 512, told + (1 << 20)) << "no room kept past the end";
        EXPECT_TRUE(harness::readHostFile(tree / "c/dst.bin") == bytes.substr(0, told));
        dostest::Listed listed = dostest::list("DST.BIN").at(0);
        EXPECT_EQ(listed.date, (8 << 9) | (9 << 5) | 20);  // the cut came before the date
        ASSERT_EQ(dos::remove("DST.BIN"), 0);
    }
}

// A file size limit makes the host's own writes fail part of the way, as a
// full disk does.
TEST_F(CopyCalls, AHostWriteFailingPartWayIsAShortWriteOfThatCall) {
    std::string bytes = pattern(3 << 20);
    // Written before the limit is lowered, as the limit would cut this 3 MiB file short too.
    tree.file("c/src.bin", bytes);
    int source = openSource("SRC.BIN");
    int target = createTarget("DST.BIN");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Lowering the soft limit alone lets the process raise it again later. 22 full blocks make
    // 1,441,770 bytes, so the next call has room for 58,230 of its 65535.
    limited.rlim_cur = 1500000;
    // Going past the limit raises SIGXFSZ, which ends the process by default; with the signal
    // ignored the write fails with EFBIG instead.
    sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    long copied = 0;
    int got = 0, written = 0;
    for (;;) {
        errno = 0;
        got = dos::copyBlock(source, target, buffer.data(), 65535, written);
        if (got == 0 || written < got) break;
        copied += written;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(got, 65535);
    EXPECT_LT(written, got);
    // The maximum turns a written of -1 into 0, so that it takes nothing off the sum.
    EXPECT_EQ(copied + std::max(written, 0), 1500000);
    EXPECT_EQ(errno, EFBIG);
    dos::close(target);
    dos::close(source);
    EXPECT_TRUE(harness::readHostFile(tree / "c/dst.bin") == bytes.substr(0, 1500000));
}

TEST_F(CopyCalls, InjectedFaultsReachTheCallerAsReadAndWriteFailures) {
    tree.file("c/src.bin", pattern(200000));
    int source = openSource("SRC.BIN");
    int target = createTarget("DST.BIN");
    int written = 0;
    // With these arguments the first write goes through and the second fails. The second call's
    // read still succeeds, so it returns 65535 and shows the failure in written and errno.
    dos::injectFault(dos::HostCall::Write, ENOSPC, 1, 1);
    EXPECT_EQ(dos::copyBlock(source, target, buffer.data(), 65535, written), 65535);
    EXPECT_EQ(written, 65535);
    EXPECT_EQ(dos::copyBlock(source, target, buffer.data(), 65535, written), 65535);
    EXPECT_EQ(written, -1);
    EXPECT_EQ(errno, ENOSPC);
    // Two blocks leave 200000 - 131070 = 68,930 bytes unread, so the 0 returned below cannot mean
    // the end of the file.
    dos::injectFault(dos::HostCall::Read, ESTALE, 1);
    EXPECT_EQ(dos::copyBlock(source, target, buffer.data(), 65535, written), 0);
    EXPECT_EQ(errno, ESTALE);
    dos::close(target);
    dos::close(source);
}

TEST_F(CopyCalls, SameHostFileThroughDrivesAliasesAndLinks) {
    tree.file("c/sub/a.txt", "a");
    tree.file("c/sub/b.txt", "b");
    tree.file("c/sub/Long File Name.txt", "l");
    ASSERT_EQ(link((tree / "c/sub/a.txt").c_str(), (tree / "c/sub/hard.txt").c_str()), 0);
    ASSERT_EQ(symlink("b.txt", (tree / "c/sub/soft.txt").c_str()), 0);
    // Drive E: is a directory inside drive C:, which gives one host file two DOS paths.
    mapDrives("C=" + (tree / "c") + ";E=" + (tree / "c/sub"), tree / "c");
    // The alias has a tail worked out from the long name, so it is looked up by wildcard rather
    // than spelled out.
    std::string alias = dostest::names(dostest::list("SUB\\LONG*.TXT")).at(0);
    struct Case {
        std::string a, b;
        bool same;
    };
    // clang-format off
    const Case cases[] = {
        {"C:\\SUB\\A.TXT", "E:\\A.TXT",        true},
        {"C:\\SUB\\A.TXT", "C:\\SUB\\HARD.TXT", true},
        {"E:\\SOFT.TXT",   "C:\\SUB\\B.TXT",   true},
        {"E:\\" + alias,   "C:\\SUB\\" + alias, true},
        {"C:\\SUB\\A.TXT", "C:\\SUB\\B.TXT",   false},
        {"C:\\SUB\\A.TXT", "C:\\SUB\\NONE.TXT", false},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(dos::sameHostFile(c.a.c_str(), c.b.c_str()), c.same) << c.a << " " << c.b;
}

// Covers replacing a file as a whole: openReplacement gives a handle for the new contents, and
// closeReplacement puts them in place when passed true or drops them when passed false.
class Replacements : public DriveFixture {
  protected:
    // Reads the host directory itself, so a temporary file left behind shows up whatever the DOS
    // listing says.
    std::vector<std::string> hostNames(const std::string& relative) {
        return tree.entries(relative);
    }
    void writeAll(int fd, const std::string& bytes) {
        ASSERT_EQ(dos::write(fd, bytes.data(), static_cast<unsigned>(bytes.size())),
                  static_cast<int>(bytes.size()));
    }
};

TEST_F(Replacements, KeptTakesTheOldPlaceNameAndModeDroppedLeavesTheOldFile) {
    std::string old = tree.file("c/Data.Txt", "old contents");
    chmod(old.c_str(), 0640);
    int fd = dos::openReplacement("DATA.TXT");
    ASSERT_GE(fd, 0) << std::strerror(errno);
    writeAll(fd, "new");
    EXPECT_EQ(harness::readHostFile(old), "old contents");  // untouched while written
    for (const std::string& name : dostest::names(dostest::list()))
        EXPECT_TRUE(name == "DATA.TXT" || name[0] == '.') << name;  // no window lists it
    EXPECT_EQ(dos::closeReplacement(fd, true), 0);
    // The single entry shows that no temporary file stays and that the host's mixed-case name
    // survives being opened as DATA.TXT.
    EXPECT_EQ(hostNames("c"), (std::vector<std::string>{"Data.Txt"}));
    EXPECT_EQ(harness::readHostFile(old), "new");
    struct stat st;
    ASSERT_EQ(stat(old.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    fd = dos::openReplacement("DATA.TXT");
    ASSERT_GE(fd, 0);
    writeAll(fd, "half");
    EXPECT_EQ(dos::closeReplacement(fd, false), 0);
    EXPECT_EQ(hostNames("c"), (std::vector<std::string>{"Data.Txt"}));
    EXPECT_EQ(harness::readHostFile(old), "new");
}

TEST_F(Replacements, ALinkStaysALinkAndTheFileBehindItIsReplaced) {
    tree.file("c/real.txt", "old");
    ASSERT_EQ(symlink("real.txt", (tree / "c/link.txt").c_str()), 0);
    int fd = dos::openReplacement("LINK.TXT");
    ASSERT_GE(fd, 0);
    writeAll(fd, "new");
    EXPECT_EQ(dos::closeReplacement(fd, true), 0);
    struct stat st;
    // lstat looks at the link itself; stat would follow it to the regular file behind it.
    ASSERT_EQ(lstat((tree / "c/link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(harness::readHostFile(tree / "c/real.txt"), "new");
}

TEST_F(Replacements, RefusedAsOpeningForWritingWouldBe) {
    tree.file("c/ro.txt", "keep");
    ASSERT_EQ(dos::setAttributes("RO.TXT", dos::attrReadOnly), 0);
    tree.dir("c/dir");
    struct Case {
        const char* path;
        int error;
    };
    for (Case c : {Case{"RO.TXT", EACCES}, Case{"DIR", EACCES}, Case{"NONE.TXT", ENOENT}}) {
        errno = 0;
        EXPECT_EQ(dos::openReplacement(c.path), -1) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
    EXPECT_EQ(harness::readHostFile(tree / "c/ro.txt"), "keep");
    EXPECT_EQ(hostNames("c"), (std::vector<std::string>{"dir", "ro.txt"}));
}

TEST_F(Replacements, ADirectoryRefusingNewFilesIsWrittenInPlace) {
    std::string old = tree.file("c/data.txt", "old contents");
    // The failed host open makes the layer write to the old file itself. That file is emptied at
    // once, so its old contents are gone before the new ones arrive.
    dos::injectFault(dos::HostCall::Open, EACCES, 1);
    int fd = dos::openReplacement("DATA.TXT");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(harness::readHostFile(old), "");
    writeAll(fd, "new");
    EXPECT_EQ(dos::closeReplacement(fd, true), 0);
    EXPECT_EQ(harness::readHostFile(old), "new");
    dos::injectFault(dos::HostCall::Open, EACCES, 1);
    fd = dos::openReplacement("DATA.TXT");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(dos::closeReplacement(fd, false), 0);  // a failed copy in place goes
    EXPECT_EQ(hostNames("c"), std::vector<std::string>{});
}

}  // namespace

namespace {

// What a listing shows of a directory, as the layer's cache has it and as a
// fresh read of the disk gives it.
std::string listing() {
    std::string out;
    for (const dostest::Listed& entry : dostest::list())
        out += entry.name + " " + std::to_string(entry.attributes) + " " +
               std::to_string(entry.size) + "\n";
    return out;
}

// Drops the cache so that the listing comes from disk.
std::string freshListing() {
    dos::forgetAllDirectories();
    return listing();
}

class OwnChanges : public DriveFixture {};

TEST_F(OwnChanges, TheListingFollowsWhatTheLayerItselfChanged) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool shows = true;  // whether the listing differs afterwards
    };
    auto create = [](const char* name) {
        int fd = dos::open(name, O_WRONLY | O_CREAT | O_EXCL);
        ASSERT_GE(fd, 0) << name;
        dos::close(fd);
    };
    // The cases run in order on one directory and build on each other: B.TXT from the first
    // becomes Y.TXT in the third and is moved out and back in the fourth.
    const Case cases[] = {
        {"new files, out of order",
         [&] {
             for (const char* name : {"M.TXT", "B.TXT", "Z.TXT", "A.DAT"})
                 create(name);
         }},
        {"a file removed", [] { ASSERT_EQ(dos::remove("M.TXT"), 0); }},
        {"a file renamed", [] { ASSERT_EQ(dos::rename("B.TXT", "Y.TXT"), 0); }},
        {"moved out and back",
         [] {
             ASSERT_EQ(dos::rename("Y.TXT", "SUB\\Y.TXT"), 0);
             ASSERT_EQ(dos::rename("SUB\\Y.TXT", "Y.TXT"), 0);
         },
         false},
        {"a directory made and removed",
         [] {
             ASSERT_EQ(dos::makeDirectory("NEWDIR"), 0);
             ASSERT_EQ(dos::removeDirectory("EMPTY"), 0);
         }},
        // Upper-case A.TXT holds the name; once it goes, a.txt takes it
        // back from its alias.
        {"the holder of a name others want goes", [] { ASSERT_EQ(dos::remove("A.TXT"), 0); }},
        {"an alias removed",
         [] {
             std::string alias = dostest::names(dostest::list("LONG*.*")).at(0);
             ASSERT_EQ(dos::remove(alias.c_str()), 0);
         }},
        {"a file replaced whole",
         [] {
             // Z.TXT was created empty and becomes 3 bytes long, so its size makes the change
             // visible.
             int fd = dos::openReplacement("Z.TXT");
             ASSERT_GE(fd, 0);
             ASSERT_EQ(dos::write(fd, "new", 3), 3);
             ASSERT_EQ(dos::closeReplacement(fd, true), 0);
         }},
        {"a replacement dropped",
         [] {
             int fd = dos::openReplacement("Z.TXT");
             ASSERT_GE(fd, 0);
             ASSERT_EQ(dos::closeReplacement(fd, false), 0);
         },
         false},
    };
    // A.TXT holds 5 bytes and a.txt 10, so the listed size tells which of them has the name A.TXT.
    tree.file("c/A.TXT", "upper");
    tree.file("c/a.txt", "lower case");
    tree.file("c/long file name.txt", "long");
    tree.dir("c/sub");
    tree.dir("c/empty");
    for (const Case& c : cases) {
        std::string before = listing();  // read moments before the change
        c.change();
        // Must come before freshListing, which drops the cache; in the other order both listings
        // would rest on the fresh read.
        std::string followed = listing();
        EXPECT_EQ(followed, freshListing()) << c.what;
        EXPECT_EQ(followed != before, c.shows) << c.what;
    }
}

TEST_F(OwnChanges, ChangesByOthersStillShow) {
    tree.file("c/a.txt", "a");
    // Fills the cache, so that both files below arrive after the directory has been read.
    listing();
    int fd = dos::open("MINE.TXT", O_WRONLY | O_CREAT | O_EXCL);
    ASSERT_GE(fd, 0);
    dos::close(fd);
    tree.file("c/theirs.txt", "t");  // right after the layer's own change
    // 32 is 0x20, the DOS archive attribute.
    EXPECT_EQ(listing(), "A.TXT 32 1\nMINE.TXT 32 0\nTHEIRS.TXT 32 1\n");
}

}  // namespace
