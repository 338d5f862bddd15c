/*
 * Runs the DOS file, directory, attribute and drive calls on a temporary host tree and checks both
 * sides: what the call returns and what the host then holds. The Files tests use c and d below the
 * tree as drives C: and D:, and follow names from DOS to host and back. Injected faults make
 * single host calls fail on demand. The CriticalErrors tests add a drive whose root is missing and
 * a recording hook, whose answer decides whether the failed call is repeated or given up.
 */
#include "dos/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "dos/dos_names.h"
#include "dos/environment.h"
#include "dos/scripted_frontend.h"
#include "tests/dos/dos_fixture.h"

namespace {

using dostest::DriveFixture;
using dostest::list;
using dostest::names;

class Files : public DriveFixture {
  protected:
    // Asks the host directly, with the exact spelling and case, so the name matching of the DOS
    // layer cannot hide a wrongly named file. lstat also counts a symbolic link as existing
    // without following it.
    bool hostExists(const std::string& relative) {
        struct stat st;
        return lstat((tree / relative).c_str(), &st) == 0;
    }
};

TEST_F(Files, NewDosNamesCreateLowerCaseHostNames) {
    int fd = dos::open("NewFile.TXT", O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(dos::write(fd, "hello", 5), 5);
    EXPECT_EQ(dos::close(fd), 0);
    EXPECT_EQ(harness::readHostFile(tree / "c/newfile.txt"), "hello");
    EXPECT_EQ(dos::makeDirectory("C:\\NEWDIR"), 0);
    EXPECT_TRUE(hostExists("c/newdir"));
    // The name differs from NEWDIR in case only, so it must meet the existing directory instead of
    // making a second one.
    EXPECT_EQ(dos::makeDirectory("newdir"), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(dos::open("NEWFILE.TXT", O_WRONLY | O_CREAT | O_EXCL), -1);
    EXPECT_EQ(errno, EEXIST);
    // A plus sign is not allowed in a DOS name, so nothing is created even with O_CREAT.
    EXPECT_EQ(dos::open("BAD+NAME", O_WRONLY | O_CREAT), -1);
    EXPECT_EQ(dos::open("MISSING.TXT", O_RDONLY), -1);
    EXPECT_EQ(errno, ENOENT);
    // O_CREAT makes the file but not a missing directory on the way to it.
    EXPECT_EQ(dos::open("NODIR\\X.TXT", O_WRONLY | O_CREAT), -1);
    EXPECT_EQ(errno, ENOENT);
    // A long name is cut to 8.3 as DOS cuts it.
    fd = dos::open("verylongname.text", O_WRONLY | O_CREAT);
    // The base is cut to 8 characters and the extension to 3, so "verylongname.text" becomes
    // "verylong.tex".
    ASSERT_GE(fd, 0);
    dos::close(fd);
    EXPECT_TRUE(hostExists("c/verylong.tex"));
}

// A sparse file of 3 GiB: the DOS seek stops at 2 GiB - 1, the 64-bit one
// reaches every byte.
TEST_F(Files, TheLongSeekReachesBeyondTwoGigabytes) {
    // 3 << 30 is 3221225472, beyond 2147483647, the largest offset a signed 32-bit result can
    // hold. The type must be 64-bit before the shift, or the constant itself would overflow.
    const std::int64_t size = 3LL << 30;
    std::string host = tree / "c/huge.bin";
    int hostFd = ::open(host.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(hostFd, 0);
    // Writing just the last two bytes leaves a hole before them, so the file takes up hardly any
    // disk space.
    ASSERT_EQ(pwrite(hostFd, "ZY", 2, size - 2), 2);
    ::close(hostFd);

    int fd = dos::open("HUGE.BIN", O_RDONLY);
    ASSERT_GE(fd, 0);
    // The end cannot be expressed in the DOS result, so the seek fails with EOVERFLOW rather than
    // returning a cut-off offset.
    EXPECT_EQ(dos::seek(fd, 0, SEEK_END), -1);
    EXPECT_EQ(errno, EOVERFLOW);
    EXPECT_EQ(dos::seek64(fd, 0, SEEK_END), size);
    EXPECT_EQ(dos::seek64(fd, size - 2, SEEK_SET), size - 2);
    char buffer[4] = {};
    // Four bytes are asked for but two remain, so the read comes back short. The zeroed buffer
    // ends the string for the comparison.
    EXPECT_EQ(dos::read(fd, buffer, 4), 2);
    EXPECT_STREQ(buffer, "ZY");
    dos::injectFault(dos::HostCall::Seek, EIO);
    EXPECT_EQ(dos::seek64(fd, 0, SEEK_SET), -1);
    dos::close(fd);
}

TEST_F(Files, HandlesReadWriteSeekAndCutWithAnEmptyWrite) {
    int fd = dos::open("DATA.BIN", O_RDWR | O_CREAT);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(dos::write(fd, "0123456789", 10), 10);
    EXPECT_EQ(dos::seek(fd, 4, SEEK_SET), 4);
    char buffer[8] = {};
    EXPECT_EQ(dos::read(fd, buffer, 3), 3);
    EXPECT_STREQ(buffer, "456");
    // A write of zero bytes cuts the file at the current position, as in DOS. From offset 6
    // "0123456789" becomes "012345".
    EXPECT_EQ(dos::seek(fd, 6, SEEK_SET), 6);
    EXPECT_EQ(dos::write(fd, "", 0), 0);
    dos::close(fd);
    EXPECT_EQ(harness::readHostFile(tree / "c/data.bin"), "012345");
    // The handle is closed by now. A failed read returns 0 just like the end of the file, so errno
    // is the only way to tell them apart, and it is cleared first to show that this call set it.
    errno = 0;
    EXPECT_EQ(dos::read(fd, buffer, 1), 0) << "a failed read moves nothing";
    EXPECT_EQ(errno, EBADF);
}

TEST_F(Files, CopyAndSameNameMoveKeepTheHostName) {
    tree.file("c/My Document.txt", "text");
    tree.dir("c/copies");
    tree.dir("c/moved");
    // The alias is taken from the listing, because the 8.3 form of a long name is generated: four
    // characters of the name, then a tilde and a suffix.
    std::string alias = list().at(0).name;
    ASSERT_EQ(alias.substr(0, 5), "MYDO~");
    // The last argument names the source. The target has the same DOS name, so the copy takes over
    // the long host name of the source instead of the lower-case alias.
    std::FILE* out = dos::openStreamCopyTarget(("COPIES\\" + alias).c_str(), "wb", alias.c_str());
    ASSERT_NE(out, nullptr) << std::strerror(errno);
    std::fputs("text", out);
    std::fclose(out);
    EXPECT_EQ(harness::readHostFile(tree / "c/copies/My Document.txt"), "text");
    EXPECT_EQ(names(list("COPIES\\*.*", 0)), (std::vector<std::string>{alias}));
    // A copy under another name gets the lower-case new name.
    int fd = dos::openCopyTarget("COPIES\\OTHER.TXT", O_WRONLY | O_TRUNC, alias.c_str());
    ASSERT_GE(fd, 0);
    dos::close(fd);
    EXPECT_TRUE(hostExists("c/copies/other.txt"));

    // The last part of the name does not change, so this is a move and the long host name goes
    // along. The rename after it gives a new name, which is stored in lower case.
    ASSERT_EQ(dos::rename(alias.c_str(), ("MOVED\\" + alias).c_str()), 0) << std::strerror(errno);
    EXPECT_TRUE(hostExists("c/moved/My Document.txt"));
    ASSERT_EQ(dos::rename(("MOVED\\" + alias).c_str(), "MOVED\\RENAMED.TXT"), 0);
    EXPECT_TRUE(hostExists("c/moved/renamed.txt"));
    // A host rename would silently replace the target. The DOS one refuses with EACCES and leaves
    // both files alone; OTHER.TXT is empty because it was opened above but never written.
    EXPECT_EQ(dos::rename("MOVED\\RENAMED.TXT", "COPIES\\OTHER.TXT"), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(harness::readHostFile(tree / "c/copies/other.txt"), "") << "no target is clobbered";
}

TEST_F(Files, RenameBetweenDrivesIsACrossDeviceLink) {
    tree.file("c/a.txt", "a");
    // Both drives are directories of one temporary tree, so the error comes from the differing
    // drive letters and not from the host's devices.
    EXPECT_EQ(dos::rename("C:\\A.TXT", "D:\\A.TXT"), -1);
    EXPECT_EQ(errno, EXDEV);
    // The first letter is left out because C libraries differ in the wording: "Invalid
    // cross-device link" or "Cross-device link".
    EXPECT_NE(std::string(std::strerror(errno)).find("ross-device link"), std::string::npos);
    EXPECT_TRUE(hostExists("c/a.txt"));
    EXPECT_FALSE(hostExists("d/a.txt"));
}

TEST_F(Files, ReadOnlyFilesRefuseWritingAndDeletingEvenForRoot) {
    tree.file("c/locked.txt", "keep");
    ASSERT_EQ(dos::setAttributes("LOCKED.TXT", dos::attrReadOnly | dos::attrArchive), 0);
    struct stat st;
    ASSERT_EQ(stat((tree / "c/locked.txt").c_str(), &st), 0);
    // Read-only clears the write bits of owner, group and others alike.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_EQ(dos::getAttributes("LOCKED.TXT") & dos::attrReadOnly, dos::attrReadOnly);
    // Root passes the host's mode check, so the refusal has to come from the DOS layer. O_RDONLY
    // with O_TRUNC is among the cases because it changes the file although it does not ask to
    // write.
    for (int flags : {O_WRONLY, O_RDWR, O_RDONLY | O_TRUNC, O_WRONLY | O_CREAT | O_TRUNC}) {
        EXPECT_EQ(dos::open("LOCKED.TXT", flags), -1) << flags;
        EXPECT_STREQ(std::strerror(errno), "Permission denied");
    }
    EXPECT_EQ(dos::openStream("LOCKED.TXT", "ab"), nullptr);
    // The host decides deletion by the permissions of the directory, not of the file, so a
    // read-only file would vanish without a check of its own.
    EXPECT_EQ(dos::remove("LOCKED.TXT"), -1);
    EXPECT_EQ(errno, EACCES);
    int fd = dos::open("LOCKED.TXT", O_RDONLY);
    EXPECT_GE(fd, 0);
    dos::close(fd);
    ASSERT_EQ(dos::setAttributes("LOCKED.TXT", dos::attrArchive), 0);
    ASSERT_EQ(stat((tree / "c/locked.txt").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    EXPECT_EQ(dos::remove("LOCKED.TXT"), 0);
    EXPECT_FALSE(hostExists("c/locked.txt"));
}

TEST_F(Files, HiddenSystemAndArchiveSurviveInTheExtendedAttribute) {
    std::string path = tree.file("c/flags.txt", "");
    // Probes whether this file system takes user attributes at all; without them there is nothing
    // to store the bits in.
    if (setxattr(path.c_str(), "user.test", "1", 1, 0) != 0)
        GTEST_SKIP() << "no user extended attributes under " << tree.path();
    // A file without a stored value counts as archive. In the loop below a stored 0x00 must come
    // back as 0 and not fall back to this default.
    EXPECT_EQ(dos::getAttributes("FLAGS.TXT"), dos::attrArchive);
    // The values cover hidden, system and archive alone and together, none at all, and 0x27 with
    // read-only added. 0x27 has to stay last, since the stored text is checked right after the
    // loop.
    for (std::uint8_t bits : {0x02, 0x04, 0x20, 0x26, 0x00, 0x27}) {
        ASSERT_EQ(dos::setAttributes("FLAGS.TXT", bits), 0);
        EXPECT_EQ(dos::getAttributes("FLAGS.TXT"), bits) << int(bits);
    }
    char stored[16] = {};
    ssize_t length = getxattr(path.c_str(), "user.DOSATTRIB", stored, sizeof stored);
    // Four characters of text and the terminating zero make five bytes.
    EXPECT_EQ(length, 5);
    EXPECT_STREQ(stored, "0x27");
    // The value is 0x3A. Without the directory bit 0x10 and the volume bit 0x08, 0x22 remains.
    ASSERT_EQ(dos::setAttributes("FLAGS.TXT", 0x30 | 0x08 | 0x02), 0);
    EXPECT_EQ(dos::getAttributes("FLAGS.TXT"), 0x22) << "directory and volume bits are not stored";
    // What other software wrote: Samba's binary form.
    std::string v3("0x6\0\3\0\3\0\x11\0\0\0\x06\0\0\0", 16);
    // The value contains zero bytes, so it is built with an explicit length of 16. Another 40 zero
    // bytes bring it to 56.
    v3 += std::string(40, '\0');
    ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", v3.data(), v3.size(), 0), 0);
    EXPECT_EQ(dos::getAttributes("FLAGS.TXT"), 0x06);
    tree.dir("c/folder");
    ASSERT_EQ(dos::setAttributes("FOLDER", dos::attrHidden), 0);
    // The directory bit was not passed to setAttributes; it comes from what the object is on the
    // host.
    EXPECT_EQ(dos::getAttributes("FOLDER"), dos::attrDirectory | dos::attrHidden);
    // Writing to a file whose archive bit is clear sets it again.
    ASSERT_EQ(dos::setAttributes("FLAGS.TXT", 0), 0);
    // Nothing is written through the handle: opening the file for writing and closing it is enough
    // to set the bit.
    int fd = dos::open("FLAGS.TXT", O_WRONLY);
    ASSERT_GE(fd, 0);
    dos::close(fd);
    EXPECT_EQ(dos::getAttributes("FLAGS.TXT"), dos::attrArchive);
}

TEST_F(Files, WithoutUserExtendedAttributesReadOnlyLivesInTheModeAlone) {
    tree.file("c/plain.txt", "");
    // With a count of -1 the fault is not used up and lasts until clearFaults.
    dos::injectFault(dos::HostCall::SetXattr, EOPNOTSUPP, -1);
    dos::injectFault(dos::HostCall::GetXattr, EOPNOTSUPP, -1);
    // The call succeeds although the hidden bit cannot be kept. Read-only survives in the file
    // mode, and archive is reported because no value is stored.
    ASSERT_EQ(dos::setAttributes("PLAIN.TXT", dos::attrHidden | dos::attrReadOnly), 0);
    EXPECT_EQ(dos::getAttributes("PLAIN.TXT"), dos::attrReadOnly | dos::attrArchive);
    EXPECT_EQ(dos::open("PLAIN.TXT", O_WRONLY), -1);
    EXPECT_EQ(errno, EACCES);
    dos::clearFaults();  // the device stays remembered as lacking them
    ASSERT_EQ(dos::setAttributes("PLAIN.TXT", dos::attrSystem), 0);
    EXPECT_EQ(dos::getAttributes("PLAIN.TXT"), dos::attrArchive);
    // Still no attribute on the host, although the injected faults are gone.
    EXPECT_EQ(getxattr((tree / "c/plain.txt").c_str(), "user.DOSATTRIB", nullptr, 0), -1);
    int fd = dos::open("PLAIN.TXT", O_WRONLY);
    EXPECT_GE(fd, 0);
    dos::close(fd);
}

TEST_F(Files, SpecialFilesAreListedAsSystemAndNeverOpened) {
    ASSERT_EQ(mkfifo((tree / "c/pipe").c_str(), 0666), 0);
    // A search without the system bit does not find the pipe, while one that includes it does.
    EXPECT_TRUE(list("PIPE", 0).empty());
    auto listed = list("PIPE", dos::attrSystem);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].attributes & dos::attrSystem, dos::attrSystem);
    alarm(10);  // a blocking open would end the test here
    auto start = std::chrono::steady_clock::now();
    // Opening a pipe for reading or for writing waits for the other end on the host, so the file
    // type must be checked before the open.
    for (int flags : {O_RDONLY, O_WRONLY, O_RDWR}) {
        EXPECT_EQ(dos::open("PIPE", flags), -1);
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_EQ(dos::openStream("PIPE", "rb"), nullptr);
    alarm(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(dos::open("C:\\", O_RDONLY), -1);
    tree.dir("c/folder");
    EXPECT_EQ(dos::open("FOLDER", O_RDONLY), -1);
    EXPECT_EQ(errno, EACCES);
}

TEST_F(Files, DirectoriesChangeAndTheHostWorkingDirectoryFollows) {
    tree.dir("c/sub/deeper");
    tree.dir("d/other");
    ASSERT_EQ(dos::changeDirectory("sub\\DEEPER"), 0);
    EXPECT_EQ(dos::currentDirectory(), "C:\\SUB\\DEEPER");
    EXPECT_EQ(hostCwd(), tree / "c/sub/deeper");
    // Drives are counted from 1 for A:, so 3 is C: and 4 is D:, while 0 means the current drive.
    // The result has neither the drive nor a leading backslash.
    EXPECT_EQ(dos::currentDirectoryOf(0), "SUB\\DEEPER");
    EXPECT_EQ(dos::currentDirectoryOf(3), "SUB\\DEEPER");
    // Every drive keeps a current directory of its own. Changing that of D: neither selects D: nor
    // moves the host's working directory.
    ASSERT_EQ(dos::changeDirectory("D:\\OTHER"), 0);
    EXPECT_EQ(dos::currentDirectory(), "C:\\SUB\\DEEPER") << "another drive's directory changes";
    EXPECT_EQ(dos::currentDirectoryOf(4), "OTHER");
    EXPECT_EQ(hostCwd(), tree / "c/sub/deeper");
    dos::selectDrive('d');
    EXPECT_EQ(dos::currentDrive(), 'D');
    EXPECT_EQ(dos::currentDirectory(), "D:\\OTHER");
    EXPECT_EQ(hostCwd(), tree / "d/other");
    // Selecting a drive that does not exist is ignored, and D: stays current.
    dos::selectDrive('Q');
    EXPECT_EQ(dos::currentDrive(), 'D');
    EXPECT_FALSE(dos::driveExists('Q'));
    EXPECT_TRUE(dos::driveExists('c'));
    tree.file("c/sub/deeper/x.txt", "x");
    int fd = dos::open("C:X.TXT", O_RDONLY);  // relative to C:'s own directory
    EXPECT_GE(fd, 0);
    dos::close(fd);
    // There is nothing above the root of a drive, so ".." must not lead out into the host tree.
    EXPECT_EQ(dos::changeDirectory("C:\\.."), -1);
    EXPECT_EQ(dos::changeDirectory("C:\\SUB\\DEEPER\\X.TXT"), -1);
    EXPECT_EQ(dos::changeDirectory("C:\\SUB\\DEEPER\\..\\.."), 0);
    EXPECT_EQ(dos::currentDirectoryOf(3), "");
    // Renaming or removing a directory that is current on a drive would leave that drive pointing
    // at nothing. C:\SUB may be renamed because C: has gone back to its root.
    EXPECT_EQ(dos::rename("D:\\OTHER", "D:\\MOVED"), -1) << "D:'s current directory";
    EXPECT_EQ(dos::rename("C:\\SUB", "C:\\SUB2"), 0);
    EXPECT_EQ(dos::removeDirectory("D:\\OTHER"), -1) << "the current directory of D:";
    EXPECT_EQ(errno, EACCES);
    // A path without a drive letter applies to D:, the current drive. Once D: stands in its root,
    // OTHER can be removed.
    ASSERT_EQ(dos::changeDirectory("\\"), 0);
    EXPECT_EQ(dos::removeDirectory("D:\\OTHER"), 0);
    EXPECT_FALSE(hostExists("d/other"));
}

TEST_F(Files, TheLaunchDirectoryGetsADriveOfItsOwnWhenItsPathIsTooLong) {
    // Seven names of 8 characters and the separators between them make 62 characters, or 65 with
    // "C:\" in front. That is too long, so the launch directory becomes the root of E:, the next
    // letter after C: and D:.
    std::string deep = tree.dir("c/aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/gggggggg");
    mapDrives("C=" + (tree / "c") + ";D=" + (tree / "d"), deep);
    EXPECT_EQ(dos::currentDrive(), 'E');
    EXPECT_EQ(dos::currentDirectory(), "E:\\");
    std::string fits = tree.dir("c/aaaaaaaa/bbbbbbbb");
    mapDrives("C=" + (tree / "c") + ";D=" + (tree / "d"), fits);
    EXPECT_EQ(dos::currentDirectory(), "C:\\AAAAAAAA\\BBBBBBBB");
    // The length is that of the DOS path, in which the long folder name counts with its 8.3 alias.
    tree.dir("c/Long Folder Name");
    mapDrives("C=" + (tree / "c"), tree / "c/Long Folder Name");
    EXPECT_EQ(dos::currentDirectory(), "C:\\" + dos::preferredDosName("Long Folder Name"));
    mapDrives("C=" + (tree / "d"), tree / "c");
    EXPECT_EQ(dos::currentDrive(), 'D') << "not below any drive";
}

// What the program drew shows while it reads and writes files, at least
// every 50 ms of the (here virtual) clock.
TEST_F(Files, FileWorkBringsTheScreenUpToDate) {
    struct CountingFrontend : dos::ScriptedFrontend {
        int presents = 0;
        void present() override { ++presents; }
    } frontend;
    dos::setFrontend(&frontend);
    int fd = dos::open("WORK.DAT", O_RDWR | O_CREAT);
    ASSERT_GE(fd, 0);
    // The clock jumps far past the 50 ms, so the next file operation has to bring the screen up to
    // date.
    frontend.sleepUntilMs(1000);
    EXPECT_EQ(dos::write(fd, "abc", 3), 3);
    EXPECT_EQ(frontend.presents, 1);
    EXPECT_EQ(dos::write(fd, "def", 3), 3);
    EXPECT_EQ(frontend.presents, 1) << "not again within 50 ms";
    // 60 ms after the last update another one is due. The seek and the read together cause just
    // one, since the clock stands still between them.
    frontend.sleepUntilMs(1060);
    dos::seek(fd, 0, SEEK_SET);
    char buffer[6];
    EXPECT_EQ(dos::read(fd, buffer, 6), 6);
    EXPECT_EQ(frontend.presents, 2);
    dos::close(fd);
    dos::setFrontend(nullptr);
}

TEST_F(Files, DateAndTimeAreSetOnAHandle) {
    int fd = dos::open("STAMP.TXT", O_WRONLY | O_CREAT);
    ASSERT_GE(fd, 0);
    // The date packs years since 1980, month and day: 30, 7 and 4 give 4 July 2010. The time packs
    // hours, minutes and seconds halved: 9, 30 and 10 give 9:30:20. Odd seconds could not be
    // represented.
    std::uint16_t date = (30 << 9) | (7 << 5) | 4, time = (9 << 11) | (30 << 5) | 10;
    EXPECT_EQ(dos::setFileDateTime(fd, time, date), 0);
    // The file is closed before it is listed, so the stamp must also survive the close.
    dos::close(fd);
    auto listed = list("STAMP.TXT");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].date, date);
    EXPECT_EQ(listed[0].time, time);
}

TEST_F(Files, DiskSpaceLabelAndVerifyFlag) {
    dos::DiskSpace space = dos::diskSpace('C');
    EXPECT_GT(space.totalBytes, 0u);
    struct statvfs fs;
    ASSERT_EQ(statvfs(dos::hostPath("C:\\").c_str(), &fs), 0);
    // The block count is widened first, so the product is computed in 64 bits even where the
    // host's types are narrower.
    EXPECT_EQ(space.totalBytes, std::uint64_t{fs.f_blocks} * fs.f_frsize)
        << "every byte, not 32 bits";
    EXPECT_LE(space.freeBytes, space.totalBytes);
    EXPECT_GT(space.bytesPerCluster, 0);
    // 32768 is the largest cluster size a caller may see, whatever block size the host uses.
    EXPECT_LE(space.bytesPerCluster, 32768);
    dos::DiskSpace none = dos::diskSpace('Q');
    EXPECT_EQ(none.totalBytes, 0u);
    EXPECT_EQ(none.bytesPerCluster, 0);

    EXPECT_EQ(dos::readVolumeLabel(), "");
    // Only the first line counts. It is put in upper case, ":" and "*" are dropped, and the rest
    // is cut to 11 characters: "MY DISK" has 7, which leaves room for "1234".
    tree.file("c/.windows-label", "my disk:*12345678\nsecond line\n");
    EXPECT_EQ(dos::readVolumeLabel(), "MY DISK1234");
    EXPECT_EQ(dos::writeVolumeLabel("New Label"), 0);
    EXPECT_EQ(harness::readHostFile(tree / "c/.windows-label"), "NEW LABEL\n");
    EXPECT_EQ(dos::readVolumeLabel(), "NEW LABEL");

    dos::setVerifyFlag(true);
    EXPECT_TRUE(dos::verifyFlag());
    dos::setVerifyFlag(false);
    EXPECT_FALSE(dos::verifyFlag());
}

struct HookCall {
    unsigned deviceError;
    unsigned code;
};
std::vector<HookCall> hookCalls;
// Runs inside the hook, so a test can change the host before it answers. An empty function would
// throw when called, so SetUp gives it a default.
std::function<dos::CriticalAnswer()> hookAnswer;

// Notes the call before asking for the answer, so calls are recorded in order whichever answer
// follows. The hook is a free function and therefore reaches the tests through the two variables
// above.
dos::CriticalAnswer recordingHook(unsigned deviceError, unsigned code, const std::uint8_t* header) {
    EXPECT_NE(header, nullptr);
    hookCalls.push_back({deviceError, code});
    return hookAnswer();
}

class CriticalErrors : public DriveFixture {
  protected:
    void SetUp() override {
        DriveFixture::SetUp();
        hookCalls.clear();
        // Also replaces an answer left by an earlier test, which may have captured a fixture that
        // no longer exists.
        hookAnswer = [] { return dos::CriticalAnswer::Fail; };
        // The directory behind E: is deliberately not created. The drive is mapped all the same,
        // so using it is a critical error and not an unknown drive.
        mapDrives("C=" + (tree / "c") + ";E=" + (tree / "missing"), tree / "c");
        dos::setCriticalErrorHandler(recordingHook);
    }
};

TEST_F(CriticalErrors, AMissingDriveRootIsDriveNotReadyForThatDrive) {
    EXPECT_EQ(dos::open("E:\\X.TXT", O_RDONLY), -1);
    ASSERT_EQ(hookCalls.size(), 1u);
    EXPECT_EQ(hookCalls[0].code, 2u);
    // The mask keeps bit 15, which is clear for a disk error, and the low byte with the drive
    // counted from 0 for A:, so 4 is E:. The bits between them are not compared.
    EXPECT_EQ(hookCalls[0].deviceError & 0x80FF, 4u) << "a disk error on drive E:";
    EXPECT_TRUE(list("E:\\*.*").empty());
    EXPECT_EQ(dos::diskSpace('E').totalBytes, 0u);
    // Retry after the disk is back repeats the call.
    hookCalls.clear();
    // Creates the missing root and the file before it answers, so the repeated open succeeds and
    // the hook is called just once.
    hookAnswer = [this] {
        tree.file("missing/x.txt", "back");
        return dos::CriticalAnswer::Retry;
    };
    int fd = dos::open("E:\\X.TXT", O_RDONLY);
    EXPECT_GE(fd, 0);
    dos::close(fd);
    EXPECT_EQ(hookCalls.size(), 1u);
    // Without a hook the call just fails.
    dos::setCriticalErrorHandler(nullptr);
    EXPECT_EQ(dos::open("E:\\NOPE.TXT", O_RDONLY), -1);
}

TEST_F(CriticalErrors, ADirectoryThatCannotBeReadIsAReadErrorOfItsDrive) {
    tree.file("c/listed/inner.txt", "x");
    hookAnswer = [] { return dos::CriticalAnswer::Retry; };
    // The fault strikes one time, so the repeated read succeeds and the listing is complete,
    // without lost or doubled entries.
    dos::injectFault(dos::HostCall::ReadDir, EIO, 1);
    EXPECT_EQ(names(list("LISTED\\*.*", 0)), (std::vector<std::string>{"INNER.TXT"}));
    ASSERT_EQ(hookCalls.size(), 1u);
    EXPECT_EQ(hookCalls[0].code, 11u);
    // The whole value is compared here: 2 is drive C:, and the bits above the drive number are all
    // clear.
    EXPECT_EQ(hookCalls[0].deviceError, 2u) << "a read on drive C:";
    // Finding a file by its DOS name reads the directories on the way, so an open can meet the
    // same error as a listing.
    tree.file("c/walked/deeper/x.txt", "x");
    dos::injectFault(dos::HostCall::ReadDir, EIO, 1);
    int fd = dos::open("WALKED\\DEEPER\\X.TXT", O_RDONLY);
    EXPECT_GE(fd, 0);
    dos::close(fd);
    EXPECT_EQ(hookCalls.size(), 2u);
    hookAnswer = [] { return dos::CriticalAnswer::Fail; };
    tree.file("c/failed/y.txt", "y");
    dos::injectFault(dos::HostCall::ReadDir, EIO, 1);
    EXPECT_TRUE(list("FAILED\\*.*").empty());
    // The empty listing alone would look like a directory without entries; errno tells the failure
    // apart.
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(hookCalls.size(), 3u);
}

TEST_F(CriticalErrors, WriteProtectAndReadErrorsAreRetried) {
    int fd = dos::open("DATA.TXT", O_RDWR | O_CREAT);
    ASSERT_GE(fd, 0);
    hookAnswer = [] { return dos::CriticalAnswer::Retry; };
    // A read-only file system is reported as code 0, write protect. After Retry the write delivers
    // all three bytes, so the caller never sees the failure.
    dos::injectFault(dos::HostCall::Write, EROFS, 1);
    EXPECT_EQ(dos::write(fd, "abc", 3), 3);
    ASSERT_EQ(hookCalls.size(), 1u);
    EXPECT_EQ(hookCalls[0].code, 0u);
    EXPECT_EQ(hookCalls[0].deviceError & 0xFF, 2u);
    dos::seek(fd, 0, SEEK_SET);
    dos::injectFault(dos::HostCall::Read, EIO, 1, 0);
    char buffer[4] = {};
    EXPECT_EQ(dos::read(fd, buffer, 3), 3);
    ASSERT_EQ(hookCalls.size(), 2u);
    EXPECT_EQ(hookCalls[1].code, 11u);
    dos::injectFault(dos::HostCall::Write, EIO, 1);
    hookAnswer = [] { return dos::CriticalAnswer::Fail; };
    // A failed write returns -1, while the failed read below returns 0 and shows its failure in
    // errno only. The hook gets code 10 for the write and 11 for the read.
    EXPECT_EQ(dos::write(fd, "d", 1), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(hookCalls.back().code, 10u);
    dos::seek(fd, 0, SEEK_SET);
    dos::injectFault(dos::HostCall::Read, EIO, 1);
    EXPECT_EQ(dos::read(fd, buffer, 3), 0);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(hookCalls.back().code, 11u);
    // Through a stream the failure is an error, not the end of the file.
    std::FILE* stream = dos::openStream("DATA.TXT", "rb");
    ASSERT_NE(stream, nullptr);
    // The stream must not take the 0 of a failed read for the end of the file, or a damaged file
    // would look merely short.
    dos::injectFault(dos::HostCall::Read, EIO, 1);
    EXPECT_EQ(std::fgetc(stream), EOF);
    EXPECT_TRUE(std::ferror(stream));
    EXPECT_FALSE(std::feof(stream));
    std::fclose(stream);
    // A full disk is an ordinary error.
    dos::injectFault(dos::HostCall::Write, ENOSPC, 1);
    // The number of hook calls must stay the same: ENOSPC goes straight to the caller as -1,
    // without a question to the user.
    std::size_t before = hookCalls.size();
    EXPECT_EQ(dos::write(fd, "d", 1), -1);
    EXPECT_STREQ(std::strerror(errno), "No space left on device");
    EXPECT_EQ(hookCalls.size(), before);
    dos::close(fd);
}

}  // namespace
