// Runs the real zlmigr program on files in a scratch directory and checks
// its two streams, its exit status and the files it leaves; then starts
// zelvaran on a converted file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "harness/scenario.h"
#include "runtime/keys.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Starts out as a failure: status stays -1 when a pipe or the fork fails, or when a signal ends
// the program, so a check for 0 cannot pass by accident. A check that status is merely not 0 also
// accepts these cases.
struct RunResult {
    int status = -1;  // exit status, or -1 when the program did not exit
    std::string out;
    std::string err;
};

// The defaults leave the program unrestricted and run by the user of the tests. The file-size
// limit makes a write fail at a known point; dropping root matters because root passes over the
// file and directory modes that some tests set up.
struct RunOptions {
    rlim_t fileSizeLimit = RLIM_INFINITY;
    bool unprivileged = false;  // run as nobody when the tests run as root
};

// Collects until read() gives 0 or fails, then closes fd, which it takes over from the caller. On
// a pipe the 0 comes only when the last write end is closed, so the parent must close its own
// copies first or this would wait for ever.
std::string readAll(int fd) {
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    close(fd);
    return text;
}

// Runs in the forked child and never returns: it becomes zlmigr or leaves with status 127.
// ZL_BUILD_DIR must be set, and should be an absolute path, because execv() comes after the change
// to the scratch directory and would look up a relative one from there.
[[noreturn]] void execZlmigr(const std::vector<std::string>& args, const fs::path& dir,
                             const RunOptions& options, int out, int err) {
    const std::string program = std::string(std::getenv("ZL_BUILD_DIR")) + "/zlmigr";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // execv() finds the end of the argument list by this null pointer. The other pointers refer to
    // strings owned by program and args, which outlive the call.
    argv.push_back(nullptr);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
    signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit then fails with EFBIG
    // Changing directory and setting the limit come before the drop of root, because the scratch
    // directory starts out open to its owner alone. The group must change before the user: once
    // setuid() has given root away, setgid() to another group would be refused.
    bool ready = chdir(dir.c_str()) == 0 && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (ready && options.unprivileged && geteuid() == 0)
        ready = setgid(65534) == 0 && setuid(65534) == 0;
    // A program that blocks ends here instead of stopping the tests.
    alarm(30);
    // The ignored SIGXFSZ, the file-size limit and the pending alarm all survive exec, so they act
    // on zlmigr itself. If the alarm fires it kills the program and runZlmigr() reports -1.
    if (ready) execv(program.c_str(), argv.data());
    // _exit() rather than exit(), so that the child neither runs the test program's exit handlers
    // nor writes out stdio buffers copied from the parent.
    _exit(127);
}

// Forks, lets execZlmigr() replace the child, and gathers both streams to their end before waiting
// for the exit status. The two are read one after the other, out first, which suits the single
// short messages expected here.
RunResult runZlmigr(const std::vector<std::string>& args, const fs::path& dir,
                    const RunOptions& options = {}) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        close(err[0]);
        execZlmigr(args, dir, options, out[1], err[1]);
    }
    // With the parent's write ends closed, the child holds the last ones, and readAll() sees the
    // end of each stream when the program exits. After a failed fork nothing holds them, so both
    // reads end at once and status stays -1.
    close(out[1]);
    close(err[1]);
    RunResult result;
    result.out = readAll(out[0]);
    result.err = readAll(err[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

// The length of the old layout of each version; 957 for the others.
std::size_t layoutSize(std::uint8_t version) {
    // Versions 1 and 2 end after the user keys; version 3 adds the two bytes of files per window
    // (938), version 4 a reserved word (940), and version 5 the 17 bytes from verify to the
    // selection attributes (957).
    const std::size_t sizes[] = {936, 936, 938, 940, 957, 957};
    return version >= 1 && version <= 6 ? sizes[version - 1] : 957;
}

// An old configuration whose every field differs from the built-in default,
// at the offsets of the old layout, as long as its version's layout.
Bytes oldFile(std::uint8_t version) {
    // Every version is first filled in as the longest layout and cut to its own length at the end,
    // so the offsets below are shared. For example, version 3 keeps files per window at 936 and
    // 937 but loses the reserved word at 938.
    Bytes b(957, 0);
    auto put = [&b](std::size_t at, std::initializer_list<int> bytes) {
        for (int byte : bytes)
            b[at++] = static_cast<std::uint8_t>(byte);
    };
    auto text = [&b](std::size_t at, const char* s) { std::memcpy(&b[at], s, std::strlen(s)); };
    put(0, {version, 0});
    put(2, {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17});
    put(9, {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27});
    // An old point-and-go entry takes 48 bytes: 4 of extension, 41 of command and 3 flags. Entry 0
    // therefore has its command at 20 and its flags at 61, and ten entries from 16 on end at 496.
    text(16, "COM");  // old point-and-go entry 0
    text(20, "COMMAND /C $f");
    put(61, {1, 1, 0});
    text(16 + 9 * 48, "BAT");  // entry 9, extension without its NUL
    b[16 + 9 * 48 + 3] = 'X';
    text(16 + 9 * 48 + 4, "CALL $f");
    put(16 + 9 * 48 + 45, {1, 0, 1});
    // A user key takes 44 bytes, 41 of text and 3 flags, so the ten of them run from 496 to 936,
    // where the fields that depend on the version begin.
    text(496, "DIR /W");  // user key Alt-F1
    put(496 + 41, {1, 1, 0});
    text(496 + 9 * 44, "EDIT $f");  // user key Alt-F10
    put(496 + 9 * 44 + 41, {1, 0, 1});
    // Words are stored low byte first: 0xD0, 0x07 is 0x07D0, that is 2000, and 0x34, 0x12 below is
    // 0x1234.
    put(936, {0xD0, 0x07});  // files per window 2000
    put(938, {0x34, 0x12});
    put(940, {1, 0x5A, 0, 1});  // verify, reserved byte, overwrite check, case match
    put(944, {0x31, 0x32, 0x33});
    put(947, {0x41, 0x42, 0x43});
    put(950, {0, 0, 0, 0, 1, 0, 1});  // EMS, then Normal .. System
    b.resize(layoutSize(version));
    return b;
}

// The fields that every old version holds, as oldFile() sets them.
config::Settings withCommonFields() {
    // Starting from the defaults gives the expected value of everything an old file has no room
    // for. It also covers point-and-go entries 1 to 8 and user keys 1 to 8, which are not set
    // here. A field changed in oldFile() must be changed here or in setNewerFields() as well.
    config::Settings s = config::defaultSettings();
    s.snowCheck = 0;
    const std::uint8_t mono[] = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
    const std::uint8_t color[] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27};
    // Only slots 0 to 6 are common to all versions. Slots 7 to 9 keep the defaults until
    // setNewerFields() sets them.
    std::memcpy(s.monoColors, mono, 7);
    std::memcpy(s.colorColors, color, 7);
    s.pointAndGo[0] = {"COM", "COMMAND /C $f", 1, 1, 0};
    // Four separate characters, since the old field was full and had no NUL. The remaining bytes
    // of the wider new field become zero through the initialisation, and the byte comparison
    // expects them so in the file.
    s.pointAndGo[9] = {{'B', 'A', 'T', 'X'}, "CALL $f", 1, 0, 1};
    s.userKeys[0] = {"DIR /W", 1, 1, 0};
    s.userKeys[9] = {"EDIT $f", 1, 0, 1};
    return s;
}

// The fields of versions 5 and 6 after the reserved word.
void setNewerFields(config::Settings& s) {
    // Mirrors the bytes that oldFile() puts from offset 940 on. Files per window and the reserved
    // word are left to the caller, because versions 3 and 4 already hold some of them.
    s.dosVerify = 1;
    s.reservedByte = 0x5A;
    s.overwriteCheck = 0;
    s.caseMatch = 1;
    const std::uint8_t mono[] = {0x31, 0x32, 0x33}, color[] = {0x41, 0x42, 0x43};
    std::memcpy(s.monoColors + 7, mono, 3);
    std::memcpy(s.colorColors + 7, color, 3);
    s.useEms = 0;
    s.selNormal = s.selArchive = s.selDirectory = s.selReadOnly = 0;
    s.selHidden = s.selSystem = 1;
}

// The memory image of the settings stands for the file. Comparing it with what zlmigr wrote
// therefore requires Settings to have the file's field order and its 1052 bytes, with no padding
// of varying content.
Bytes bytesOf(const config::Settings& s) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&s);
    return Bytes(p, p + sizeof s);
}

// Gives each test a scratch directory of its own and runs zlmigr inside it, so a plain name such
// as ZL.CFG works as the argument and reappears unchanged in the messages.
class ZlmigrTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zlmigr-XXXXXX").string();
        // mkdtemp() overwrites the six X characters in place, hence the writable buffer, and
        // creates the directory with mode 0700. Tests that run zlmigr as another user must
        // therefore open the directory first.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    void writeFile(const std::string& name, const Bytes& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a test starts the program on the file.
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // Gives no value when the file cannot be opened, which differs from an empty file. The tests
    // call value() on the result, so a vanished file throws and fails the test.
    std::optional<Bytes> readFile(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        if (!in) return std::nullopt;
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Sorted because a directory is listed in no particular order. Comparing the whole list also
    // shows that a run left no temporary or backup file behind.
    std::vector<std::string> entries(const fs::path& in = {}) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir / in))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    RunResult run(const std::vector<std::string>& args, const RunOptions& options = {}) {
        return runZlmigr(args, dir, options);
    }

    fs::path dir;
};

// Success is reported on standard output and a refusal on standard error. Both texts name ZL.CFG,
// so tests that pass another path build their own message.
const std::string converted = "\nZL.CFG has been converted!\n";
const std::string notValid = "\nZL.CFG is not a valid CFG file--not converted!\n";

// One row per old version: the file's length and what the converted record must hold. Where the
// file is too short for a field the row gives the default, such as 1000 files per window for
// versions 1 and 2 and a reserved word of 0 for versions 1 to 3.
struct ConversionCase {
    std::uint8_t version;
    std::size_t fileSize;
    std::uint16_t filesPerWindow;
    std::uint16_t reservedWord;
    bool newerFields;  // verify .. selection attributes taken from the file
};

// clang-format off
const ConversionCase conversionCases[] = {
    {1, 936,  1000, 0,      false},
    {2, 936,  1000, 0,      false},
    {3, 938,  2000, 0,      false},
    {4, 940,  2000, 0x1234, false},
    {5, 957,  2000, 0x1234, true},
    {6, 957,  2000, 0x1234, true},
};
// clang-format on

TEST_F(ZlmigrTest, EachOldVersionBecomesTheCurrentRecord) {
    for (const ConversionCase& c : conversionCases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        Bytes old = oldFile(c.version);
        // Each fileSize in the table equals layoutSize() of its version, so this changes nothing;
        // the table spells the lengths out independently of the helper.
        old.resize(c.fileSize);
        writeFile("ZL.CFG", old);

        const RunResult r = run({"ZL.CFG"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, converted);
        EXPECT_EQ(r.err, "");

        config::Settings expected = withCommonFields();
        expected.filesPerWindow = c.filesPerWindow;
        expected.reservedWord = c.reservedWord;
        if (c.newerFields) setNewerFields(expected);
        const Bytes written = readFile("ZL.CFG").value();
        ASSERT_EQ(written.size(), 1052u);
        EXPECT_EQ(written[0], 8);
        // Compares all 1052 bytes, so a field put at the wrong offset or a default that was not
        // filled in shows up even where no separate check names it.
        EXPECT_EQ(written, bytesOf(expected));
        EXPECT_EQ(entries(), std::vector<std::string>{"ZL.CFG"});
    }
}

TEST_F(ZlmigrTest, VersionTwoGetsTheBuiltInValuesItLacks) {
    writeFile("ZL.CFG", oldFile(2));
    ASSERT_EQ(run({"ZL.CFG"}).status, 0);
    const Bytes b = readFile("ZL.CFG").value();
    ASSERT_EQ(b.size(), 1052u);
    // Low byte first again: 1000 is 0x03E8, stored as 0xE8, 0x03. In the new record the ten
    // monochrome slots start at 2 and the ten colour slots at 12, which puts slots 7 to 9 at 9 to
    // 11 and at 19 to 21.
    EXPECT_EQ(b[22] | b[23] << 8, 1000);
    EXPECT_EQ(Bytes(b.begin() + 9, b.begin() + 12), (Bytes{0x07, 0x0F, 0x70}));
    EXPECT_EQ(Bytes(b.begin() + 19, b.begin() + 22), (Bytes{0x70, 0x71, 0x60}));
    EXPECT_EQ(b[37], 1);  // soundEffects

    // The first run left a version 8 record, and zlmigr takes only old versions. The second run
    // must refuse it with the general message, as the "already converted" one belongs to version
    // 7, and must not touch a byte.
    const RunResult again = run({"ZL.CFG"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, notValid);
    EXPECT_EQ(readFile("ZL.CFG").value(), b);
}

TEST_F(ZlmigrTest, OldPointAndGoEntryIsWidened) {
    writeFile("ZL.CFG", oldFile(6));
    ASSERT_EQ(run({"ZL.CFG"}).status, 0);
    const Bytes b = readFile("ZL.CFG").value();
    // An entry grows from 48 to 56 bytes because the extension grows from 4 to 12. The command
    // follows at 12 and the flags at 53, each 8 bytes further on than before.
    const auto entry = b.begin() + 46;  // pointAndGo[0]
    EXPECT_EQ(Bytes(entry, entry + 12), (Bytes{'C', 'O', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const std::string prototype = "COMMAND /C $f";
    // Both strings are 41 characters long with their NULs, so the 28 bytes after the 13-character
    // command must be zero and not left-over data.
    EXPECT_EQ(std::string(entry + 12, entry + 53),
              prototype + std::string(41 - prototype.size(), '\0'));
    EXPECT_EQ(Bytes(entry + 53, entry + 56), (Bytes{1, 1, 0}));
}

TEST_F(ZlmigrTest, ShortFileKeepsDefaultsForWhatItLacks) {
    Bytes old = oldFile(6);
    // The last byte kept is at 944, so one of the three newer monochrome slots arrives (0x31)
    // while slots 8 and 9, the newer colour slots, EMS and the selection attributes must come from
    // the defaults.
    old.resize(945);  // ends after the monochrome attribute of slot 7
    writeFile("ZL.CFG", old);
    ASSERT_EQ(run({"ZL.CFG"}).status, 0);
    config::Settings expected = withCommonFields();
    expected.filesPerWindow = 2000;
    expected.reservedWord = 0x1234;
    expected.dosVerify = 1;
    expected.reservedByte = 0x5A;
    expected.overwriteCheck = 0;
    expected.caseMatch = 1;
    expected.monoColors[7] = 0x31;
    EXPECT_EQ(readFile("ZL.CFG").value(), bytesOf(expected));

    // A file of nothing but its version byte is still accepted, and every field then takes its
    // default.
    writeFile("ZL.CFG", {3});
    ASSERT_EQ(run({"ZL.CFG"}).status, 0);
    EXPECT_EQ(readFile("ZL.CFG").value(), bytesOf(config::defaultSettings()));
}

struct RefusalCase {
    const char* name;
    std::optional<std::uint8_t> firstByte;  // none: an empty file
    std::string err;
    std::size_t size = 0;  // 0: the length of version 6's layout
};

TEST_F(ZlmigrTest, RefusedFilesAreLeftUntouched) {
    // clang-format off
    const RefusalCase cases[] = {
        {"version 0",   0,            notValid},
        {"version 8",   8,            notValid},
        {"version 9",   9,            notValid},
        {"version 255", 255,          notValid},
        {"empty file",  std::nullopt, notValid},
        {"version 7",   7,            "\nZL.CFG has already been converted.\n"},
        // Longer than the layout of its version: not an old configuration.
        {"version 6, one byte more",   6, notValid, 958},
        {"version 2, as long as 6",    2, notValid, 957},
        {"version 1 of 100,000 bytes", 1, notValid, 100000},
    };
    // clang-format on
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes old;
        if (c.firstByte) {
            old = oldFile(6);
            // The rest stays a well-formed version 6 file, so only the version byte, or the length
            // set below, can be the cause of the refusal. The second long case has 957 bytes where
            // version 2 allows 936.
            old[0] = *c.firstByte;
            if (c.size != 0) old.resize(c.size, 0x55);
        }
        writeFile("ZL.CFG", old);
        const RunResult r = run({"ZL.CFG"});
        // A refusal, like a file that cannot be opened, still exits with 0; only the text on
        // standard error tells it from a conversion.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(readFile("ZL.CFG").value(), old);
        EXPECT_EQ(entries(), std::vector<std::string>{"ZL.CFG"});
    }
}

TEST_F(ZlmigrTest, MissingFileCannotBeOpened) {
    const RunResult r = run({"NOFILE.CFG"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "\nCannot open: NOFILE.CFG\n");
    EXPECT_TRUE(entries().empty());
}

TEST_F(ZlmigrTest, NotExactlyOneArgumentShowsUsage) {
    writeFile("A.CFG", oldFile(6));
    writeFile("B.CFG", oldFile(6));
    for (const auto& args : {std::vector<std::string>{}, {"A.CFG", "B.CFG"}}) {
        SCOPED_TRACE(std::to_string(args.size()) + " arguments");
        const RunResult r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Usage is: zlmigr filename\n");
        EXPECT_EQ(readFile("A.CFG").value(), oldFile(6));
        EXPECT_EQ(readFile("B.CFG").value(), oldFile(6));
    }
}

TEST_F(ZlmigrTest, FailedWriteKeepsTheOldFile) {
    writeFile("ZL.CFG", oldFile(6));
    // The new record needs 1052 bytes, so a limit of 512 stops the write part of the way. The old
    // file, though longer than the limit itself, must survive whole, and no partly written file
    // may remain beside it.
    const RunResult r = run({"ZL.CFG"}, {.fileSizeLimit = 512});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "\nError writing ZL.CFG: " + std::string(std::strerror(EFBIG)) + "\n");
    EXPECT_EQ(readFile("ZL.CFG").value(), oldFile(6));
    EXPECT_EQ(entries(), std::vector<std::string>{"ZL.CFG"});
}

TEST_F(ZlmigrTest, ReadOnlyFileCannotBeOpenedForWriting) {
    writeFile("ZL.CFG", oldFile(6));
    // With the directory open to all, the other user can reach the file and could even create a
    // new one beside it. The refusal must therefore come from the file's own read-only mode.
    fs::permissions(dir, fs::perms::all);
    fs::permissions(dir / "ZL.CFG",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string path = (dir / "ZL.CFG").string();
    const RunResult r = run({path}, {.unprivileged = true});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "\nError: unable to open " + path + " for writing!\n");
    EXPECT_EQ(readFile("ZL.CFG").value(), oldFile(6));
    EXPECT_EQ(entries(), std::vector<std::string>{"ZL.CFG"});
}

// No new file can be made beside it, but the file itself takes writing: it is
// rewritten in place. A write that fails there (the file-size limit is below
// the new length) is reported and leaves the old bytes whole.
TEST_F(ZlmigrTest, WritableFileInAClosedDirectoryIsRewrittenInPlace) {
    writeFile("ZL.CFG", oldFile(6));
    const fs::perms all = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all;
    fs::permissions(dir / "ZL.CFG", all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                            fs::perms::others_exec));
    fs::permissions(
        dir, all & ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write));
    // The failing run goes first, while the file is still old, and its result is read before the
    // second run converts the file.
    const RunResult full = run({"ZL.CFG"}, {.fileSizeLimit = 512, .unprivileged = true});
    const Bytes afterFailure = readFile("ZL.CFG").value();
    const RunResult r = run({"ZL.CFG"}, {.unprivileged = true});
    // Write permission is given back before the checks, since TearDown() needs it to delete the
    // file.
    fs::permissions(dir, all);
    EXPECT_NE(full.status, 0);
    EXPECT_EQ(full.err, "\nError writing ZL.CFG: " + std::string(std::strerror(EFBIG)) + "\n");
    EXPECT_EQ(afterFailure, oldFile(6));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, converted);
    EXPECT_EQ(r.err, "");
    config::Settings expected = withCommonFields();
    expected.filesPerWindow = 2000;
    expected.reservedWord = 0x1234;
    setNewerFields(expected);
    EXPECT_EQ(readFile("ZL.CFG").value(), bytesOf(expected));
    EXPECT_EQ(entries(), std::vector<std::string>{"ZL.CFG"});
}

TEST_F(ZlmigrTest, DirectoryIsAReadError) {
    fs::create_directory(dir / "ZL.CFG");
    const RunResult r = run({"ZL.CFG"});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "");
    // A directory is treated as a failed read with a nonzero status, unlike the FIFO, terminal and
    // socket further down, which are refused as not valid with status 0.
    EXPECT_EQ(r.err, "\nError reading ZL.CFG: " + std::string(std::strerror(EISDIR)) + "\n");
}

TEST_F(ZlmigrTest, ReplacedFileKeepsItsModeAndLink) {
    fs::create_directory(dir / "cfg");
    writeFile("cfg/REAL.CFG", oldFile(4));
    fs::permissions(dir / "cfg/REAL.CFG",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    // The link's target is relative to the directory holding the link. The conversion has to reach
    // through it: ZL.CFG stays a link and REAL.CFG gets the new bytes, with any temporary file in
    // cfg gone as well.
    fs::create_symlink("cfg/REAL.CFG", dir / "ZL.CFG");

    const RunResult r = run({"ZL.CFG"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, converted);
    EXPECT_TRUE(fs::is_symlink(dir / "ZL.CFG"));
    EXPECT_EQ(readFile("cfg/REAL.CFG").value().size(), 1052u);
    // Mode 0604 is an unlikely one for a newly created file, so finding it afterwards shows that
    // the mode was carried over.
    EXPECT_EQ(fs::status(dir / "cfg/REAL.CFG").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(entries("cfg"), std::vector<std::string>{"REAL.CFG"});
}

// What is not a regular file is refused before a byte is read from it and
// stays what it was: a FIFO without a writer (a reader would block), a
// terminal holding an old file's bytes, a socket.
TEST_F(ZlmigrTest, OnlyARegularFileIsReadOrReplaced) {
    enum class Kind { fifo, terminal, socket };
    struct Case {
        const char* name;
        Kind kind;
    };
    const Case cases[] = {
        {"FIFO", Kind::fifo}, {"terminal", Kind::terminal}, {"socket", Kind::socket}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = (dir / "ZL.CFG").string();
        int master = -1, slave = -1, listener = -1;
        const Bytes old = oldFile(6);
        switch (c.kind) {
            case Kind::fifo:
                ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
                break;
            case Kind::terminal: {
                // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the
                // test program.
                master = posix_openpt(O_RDWR | O_NOCTTY);
                ASSERT_GE(master, 0);
                ASSERT_EQ(grantpt(master), 0);
                ASSERT_EQ(unlockpt(master), 0);
                path = ptsname(master);
                // Held open by the test so that it can look for the bytes afterwards. O_NONBLOCK
                // makes that later read() fail at once, instead of hanging, if zlmigr has taken
                // them.
                slave = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
                ASSERT_GE(slave, 0);
                termios modes{};
                tcgetattr(slave, &modes);
                // Raw mode passes the bytes on as they are. In the usual line mode the terminal
                // would hold them back until a line ends and would treat some of them as control
                // characters.
                cfmakeraw(&modes);
                tcsetattr(slave, TCSANOW, &modes);
                ASSERT_EQ(write(master, old.data(), old.size()), ssize_t(old.size()));
                break;
            }
            case Kind::socket: {
                listener = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
                ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
                break;
            }
        }
        // Mode and inode are noted before the run; if both are the same afterwards, the object was
        // neither replaced by a regular file nor made anew.
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);

        const RunResult r = run({path});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "\n" + path + " is not a valid CFG file--not converted!\n");
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        if (c.kind == Kind::terminal) {
            // Twice the expected length, so that surplus bytes would be seen too. A failed read
            // becomes an empty vector and so a plain mismatch.
            Bytes unread(2 * old.size());
            ssize_t n = read(slave, unread.data(), unread.size());
            unread.resize(n > 0 ? n : 0);
            EXPECT_EQ(unread, old) << "the terminal's bytes were taken";
            close(slave);
            close(master);
        } else {
            EXPECT_EQ(entries(), std::vector<std::string>{"ZL.CFG"});
            if (listener >= 0) close(listener);
            // The next case creates its object under the same name, and both mkfifo() and bind()
            // fail when the name exists.
            fs::remove(path);
        }
    }
}

// The converted file is the same file to everyone: its extended attributes,
// its other hard links and its owner stay, whether it is replaced by a new
// file or rewritten in place. A write that fails first (a file-size limit
// below the new length) changes none of it.
TEST_F(ZlmigrTest, ConvertedFileKeepsItsAttributesLinksAndOwner) {
    enum class Kind { attributes, hardLink, otherOwner };
    struct Case {
        const char* name;
        Kind kind;
    };
    const Case cases[] = {{"extended attributes", Kind::attributes},
                          {"a second hard link", Kind::hardLink},
                          {"owned by another user", Kind::otherOwner}};
    const std::string dosAttributes("0x21", 5);  // the text form with its NUL
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind == Kind::otherOwner && geteuid() != 0) continue;  // needs a second user
        // Each case starts in a fresh directory, without the second link, the attributes or the
        // opened permissions of the case before.
        fs::remove_all(dir);
        fs::create_directory(dir);
        const std::string path = (dir / "ZL.CFG").string();
        writeFile("ZL.CFG", oldFile(6));
        RunOptions options;
        switch (c.kind) {
            case Kind::attributes:
                // The filesystem of the scratch directory must support user attributes, or the
                // test stops here. This value includes a NUL and the next one does not, so a copy
                // that treats values as C strings would show.
                ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", dosAttributes.data(),
                                   dosAttributes.size(), 0),
                          0);
                ASSERT_EQ(setxattr(path.c_str(), "user.note", "kept", 4, 0), 0);
                chmod(path.c_str(), 0640);
                break;
            case Kind::hardLink:
                ASSERT_EQ(link(path.c_str(), (dir / "OTHER.CFG").c_str()), 0);
                break;
            case Kind::otherOwner:
                // The user who runs it may write the file and the directory,
                // but cannot give a new file the file's owner.
                ASSERT_EQ(chown(path.c_str(), 1, 1), 0);
                chmod(path.c_str(), 0666);
                fs::permissions(dir, fs::perms::all);
                options.unprivileged = true;
                break;
        }
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        auto attribute = [&](const char* name) {
            char value[64];
            ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
            // Built with the length returned, so that a NUL inside the value is kept. A missing
            // attribute gives a text that matches neither expected value.
            return n < 0 ? std::string("(none)") : std::string(value, n);
        };
        // Compares what must outlast both the failed and the successful run. The inode is left out
        // on purpose, because replacing the file by a new one is allowed as long as the rest
        // agrees.
        auto sameIdentity = [&] {
            struct stat now {};
            EXPECT_EQ(stat(path.c_str(), &now), 0);
            EXPECT_EQ(now.st_mode, before.st_mode);
            EXPECT_EQ(now.st_uid, before.st_uid);
            EXPECT_EQ(now.st_gid, before.st_gid);
            EXPECT_EQ(now.st_nlink, before.st_nlink);
            if (c.kind == Kind::attributes) {
                EXPECT_EQ(attribute("user.DOSATTRIB"), dosAttributes);
                EXPECT_EQ(attribute("user.note"), "kept");
            }
        };

        RunOptions limited = options;
        limited.fileSizeLimit = 512;
        const RunResult failed = run({"ZL.CFG"}, limited);
        EXPECT_EQ(failed.err,
                  "\nError writing ZL.CFG: " + std::string(std::strerror(EFBIG)) + "\n");
        EXPECT_EQ(readFile("ZL.CFG").value(), oldFile(6));
        sameIdentity();

        const RunResult r = run({"ZL.CFG"}, options);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, converted);
        const Bytes written = readFile("ZL.CFG").value();
        EXPECT_EQ(written.size(), 1052u);
        sameIdentity();
        if (c.kind == Kind::hardLink) {
            // Equal contents under the second name prove that the shared file itself was
            // rewritten. Renaming a new file over ZL.CFG would have left OTHER.CFG with the old
            // bytes and a link count of 1.
            EXPECT_EQ(readFile("OTHER.CFG").value(), written);
            EXPECT_EQ(entries(), (std::vector<std::string>{"OTHER.CFG", "ZL.CFG"}));
        } else {
            EXPECT_EQ(entries(), std::vector<std::string>{"ZL.CFG"});
        }
    }
}

// ---- zelvaran on the converted file ----

// A cell of the screen drawn in one colour slot, found in the first wait
// whose screen shows `marker`: at (row, column), or at the `offset`th
// character of `anchor` where the screen shows it, or at the text cursor.
struct SlotCell {
    // Index into monoColors or colorColors, whichever the display uses. An anchor takes precedence
    // over atCursor, and row and column count only when neither is given; offset is added to the
    // column where the anchor starts.
    int slot;
    const char* what;
    const char* marker;
    int row, column;
    const char* anchor = nullptr;
    int offset = 0;
    bool atCursor = false;
};

// clang-format off
const SlotCell slotCells[] = {
    {0, "header path field",        "Ready!",                  2, 14},
    {1, "start-up version line",    "Press any key to continue", 19, 30},
    {2, "start-up outline",         "Press any key to continue", 1, 3},
    {2, "quit prompt box",          "Quit ZELVARAN",           0, 0, "Quit ZELVARAN", 1},
    {3, "quit prompt answer field", "Quit ZELVARAN",           0, 0, nullptr, 0, true},
    {4, "status line",              "Ready!",                  24, 31},
    {5, "header frame",             "Ready!",                  1, 0},
    {5, "window frame",             "Ready!",                  12, 79},
    {7, "menu bar title",           "Ready!",                  0, 2},
    {8, "menu bar hot letter",      "Ready!",                  0, 1},
    {7, "pull-down item",           "Make Choice",             0, 0, "Login New Drive", 1},
    {9, "selected pull-down item",  "Make Choice",             0, 0, "Login New Directory", 1},
};
// clang-format on

// Where the screen shows the text, as (row, column); (-1, -1) when nowhere.
std::pair<int, int> find(const zltest::Snapshot& screen, const std::string& text) {
    // Searches from the top row down and from left to right, and gives the first place found. The
    // text must fit within one row of 80 cells, as a match is not followed onto the next row.
    const int n = static_cast<int>(text.size());
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c + n <= 80; ++c)
            if (screen.cp437(r, c, n) == text) return {r, c};
    return {-1, -1};
}

// The pointer refers into r.screens, so the Result has to outlive it. It is null when no wait
// showed the marker.
const zltest::Snapshot* firstShowing(const zltest::Result& r, const char* marker) {
    for (const zltest::Snapshot& screen : r.screens)
        if (screen.contains(marker)) return &screen;
    return nullptr;
}

TEST_F(ZlmigrTest, ZelvaranShowsTheConvertedColoursOfItsDisplay) {
    struct Case {
        std::uint8_t version;
        const char* video;
    };
    // Both displays are needed because each reads its own half of the converted colours: slot 8 of
    // a version 6 file is 0x32 on the monochrome display and 0x42 on the colour one. Version 2
    // checks that the built-in values reach the screen.
    for (const Case& c : {Case{2, "color"}, Case{2, "mono"}, Case{6, "color"}, Case{6, "mono"}}) {
        const std::string name = "version " + std::to_string(c.version) + ", " + c.video;
        SCOPED_TRACE(name);
        writeFile("ZL.CFG", oldFile(c.version));
        ASSERT_EQ(run({"ZL.CFG"}).out, converted);
        const Bytes file = readFile("ZL.CFG").value();

        // What the old file holds, with the built-in values a version 2
        // file lacks (slots 7 to 9).
        config::Settings expected = withCommonFields();
        if (c.version >= 5) setNewerFields(expected);
        const bool mono = std::string(c.video) == "mono";
        const std::uint8_t* slots = mono ? expected.monoColors : expected.colorColors;

        zltest::Scenario s;
        s.files["c/ZL.CFG"] = std::string(file.begin(), file.end());
        s.files["c/A.TXT"] = "a";
        s.zlpc = std::string("video=") + c.video;
        namespace k = runtime::key;
        // Brings up the screens that the markers in slotCells wait for: the space leaves the
        // start-up screen, "d" opens the pull-down menu, Esc closes it, and Alt-Q asks whether to
        // quit, which "n" answers.
        s.keys = zltest::keys(" ", "d", zltest::key(k::Esc), zltest::key(k::AltQ), "n",
                              zltest::key(k::Esc));
        const zltest::Result r = zltest::runScenario(s);
        EXPECT_EQ(r.exitCode, 0);

        for (const SlotCell& cell : slotCells) {
            const zltest::Snapshot* screen = firstShowing(r, cell.marker);
            ASSERT_NE(screen, nullptr) << cell.what << ": no screen shows " << cell.marker;
            int row = cell.row, column = cell.column;
            if (cell.anchor) {
                std::tie(row, column) = find(*screen, cell.anchor);
                ASSERT_GE(row, 0) << cell.what << ": " << cell.anchor << " not shown";
                column += cell.offset;
            } else if (cell.atCursor) {
                row = screen->cursorRow;
                column = screen->cursorColumn;
            }
            // Converted to int so that a mismatch is printed as numbers instead of as characters.
            EXPECT_EQ(int(screen->attr(row, column)), int(slots[cell.slot]))
                << cell.what << " (slot " << cell.slot << ") at " << row << "," << column;
        }
    }
}

}  // namespace
