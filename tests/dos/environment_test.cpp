/*
 * Checks host environment variables, shell quoting, program launching and the handover of terminal
 * and display as the dos functions present them. Tests lay out host files below the fixture's
 * tree, whose c and d directories stand behind drives C: and D:, and then compare DOS results with
 * host facts. Children are judged by their exit status and by the files they leave, so a relative
 * redirection also shows where a child was started. The environment, standard input and the
 * frontend belong to the whole process, so whatever a test changes there has to be put back.
 */
#include "dos/environment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>

#include <climits>
#include <cstdlib>

#include "dos/dos_names.h"
#include "dos/files.h"
#include "dos/scripted_frontend.h"
#include "tests/dos/dos_fixture.h"

namespace {

class Environment : public dostest::DriveFixture {
  protected:
    // Holds just the variables that were set when the test began. One that was unset has no entry,
    // and that is how TearDown knows to leave it unset.
    std::vector<std::pair<std::string, std::string>> savedVariables;

    void SetUp() override {
        DriveFixture::SetUp();
        // The values are copied into strings because later setenv and unsetenv calls may
        // invalidate the pointers getenv returned.
        for (const char* name : {"PATH", "ZLFILES", "COMSPEC", "SHELL"})
            if (const char* value = std::getenv(name)) savedVariables.emplace_back(name, value);
        // Both start out unset so that the settings of whoever runs the tests cannot alter the
        // default cases. PATH and SHELL keep their values until a test sets them.
        unsetenv("ZLFILES");
        unsetenv("COMSPEC");
    }
    void TearDown() override {
        // All four go first, since a test may have set one that did not exist before. Restoring
        // the saved ones alone would leak it into the next test.
        for (const char* name : {"PATH", "ZLFILES", "COMSPEC", "SHELL"})
            unsetenv(name);
        for (const auto& [name, value] : savedVariables)
            setenv(name.c_str(), value.c_str(), 1);
        DriveFixture::TearDown();
    }
};

TEST_F(Environment, PathEntriesComeBackAsDosPaths) {
    tree.dir("c/bin");
    tree.dir("c/Long Name");
    tree.dir("d/tools");
    // Six entries cover the cases: an existing directory, one on no drive, one with a trailing
    // slash, an empty one, a long name, and a path with "..". The second and the empty one vanish,
    // and "bin/../bin" comes back as a second C:\BIN, so duplicates are kept.
    std::string path = (tree / "c/bin") + ":/nowhere/at/all:" + (tree / "d/tools/") +
                       "::" + (tree / "c/Long Name") + ":" + (tree / "c/bin/../bin");
    setenv("PATH", path.c_str(), 1);
    std::string expected =
        "C:\\BIN;D:\\TOOLS;C:\\" + dos::preferredDosName("Long Name") + ";C:\\BIN";
    ASSERT_NE(dos::getEnv("PATH"), nullptr);
    EXPECT_EQ(std::string(dos::getEnv("PATH")), expected);
    // An unset PATH must give null, not an empty string.
    unsetenv("PATH");
    EXPECT_EQ(dos::getEnv("PATH"), nullptr);
}

TEST_F(Environment, ZlfilesIsADosPathAndDefaultsToTheProgramsDirectory) {
    tree.dir("c/zl");
    setenv("ZLFILES", (tree / "c/zl").c_str(), 1);
    ASSERT_NE(dos::getEnv("ZLFILES"), nullptr);
    EXPECT_STREQ(dos::getEnv("ZLFILES"), "C:\\ZL");
    unsetenv("ZLFILES");
    EXPECT_EQ(dos::getEnv("ZLFILES"), nullptr) << "the test program lies on no drive";
    // With C: at the host root every host directory lies on a drive, so the program's own
    // directory now has a DOS path and the default can be given.
    mapDrives("C=/", "/");
    const char* files = dos::getEnv("ZLFILES");
    ASSERT_NE(files, nullptr);
    // readlink writes no terminating zero. The zeroed buffer and the length of one less than its
    // size provide it.
    char exe[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string directory(exe);
    directory.erase(directory.rfind('/'));
    char real[PATH_MAX];
    // The DOS path may contain 8.3 aliases, so it is turned back into a host path and resolved
    // before it is compared with the real directory.
    ASSERT_NE(realpath(dos::hostPath(files).c_str(), real), nullptr) << files;
    EXPECT_EQ(std::string(real), directory);
    // Unlike ZLFILES, COMSPEC has no default here, even though every host path now lies on a
    // drive.
    EXPECT_EQ(dos::getEnv("COMSPEC"), nullptr);
    // TMP is matched to the existing host directory, while the name that does not exist yet is
    // simply put in lower case.
    EXPECT_EQ(dos::hostPath("C:\\TMP\\NEW.TXT"), "/tmp/new.txt");
    EXPECT_EQ(dos::dosPath("/tmp"), "C:\\TMP");
}

TEST_F(Environment, CommandsRunUnderTheInterpreterInTheCurrentDirectory) {
    tree.dir("c/work");
    ASSERT_EQ(dos::changeDirectory("WORK"), 0);
    EXPECT_EQ(dos::runCommand("exit 3"), 3);
    EXPECT_EQ(dos::runCommand("pwd > where.txt; echo \"$0\" > shell.txt"), 0);
    EXPECT_EQ(harness::readHostFile(tree / "c/work/where.txt"), (tree / "c/work") + "\n");
    // $$ is the interpreter itself, so it dies of the signal. The result follows the shell
    // convention of 128 plus the signal number, here 143 for SIGTERM.
    EXPECT_EQ(dos::runCommand("kill -TERM $$"), 128 + 15);
    // An interpreter that cannot be started gives -1, which no exit status from 0 to 255 can be
    // mistaken for.
    setenv("COMSPEC", "/no/such/interpreter", 1);
    EXPECT_EQ(dos::runCommand("exit 0"), -1);
    unsetenv("COMSPEC");
    // With COMSPEC unset SHELL is used, and with both unset the answer is /bin/sh.
    setenv("SHELL", "/bin/sh", 1);
    EXPECT_EQ(dos::commandInterpreter(), "/bin/sh");
    unsetenv("SHELL");
    EXPECT_EQ(dos::commandInterpreter(), "/bin/sh");
    setenv("COMSPEC", "/bin/sh", 1);
    // If SHELL won over COMSPEC, /bin/false would run, return a nonzero status and leave no
    // comspec.txt.
    setenv("SHELL", "/bin/false", 1);
    EXPECT_EQ(dos::runCommand("echo ok > comspec.txt"), 0);
    EXPECT_EQ(harness::readHostFile(tree / "c/work/comspec.txt"), "ok\n");
}

// Host names that mean something to the shell reach the command as the
// very file they name once quoted.
TEST_F(Environment, QuotedHostNamesReachTheCommandWhole) {
    // clang-format off
    struct Case { const char* name; const char* quoted; };
    // Names made of letters, digits and the punctuation of the first two rows pass bare; the
    // others are put in single quotes. A single quote inside is written as '\'': close the quotes,
    // add an escaped quote, open them again. "-dash" stays bare, so quoting does not keep a
    // command from reading it as an option.
    const Case cases[] = {
        {"plain-file_1.txt",   "plain-file_1.txt"},
        {"a+b,c@d%e=f:g",      "a+b,c@d%e=f:g"},
        {"My Document.txt",    "'My Document.txt'"},
        {"it's \"quoted\".md", "'it'\\''s \"quoted\".md'"},
        {"$HOME",              "'$HOME'"},
        {"back\\slash",        "'back\\slash'"},
        {"caf\xc3\xa9",        "'caf\xc3\xa9'"},
        {"*",                  "'*'"},
        {"~root",              "'~root'"},
        {"a;b&c|d`e`(f)",      "'a;b&c|d`e`(f)'"},
        {"new\nline",          "'new\nline'"},
        {"-dash",              "-dash"},
    };
    // clang-format on
    EXPECT_EQ(dos::quoteForShell(""), "''");
    tree.dir("c/work");
    ASSERT_EQ(dos::changeDirectory("WORK"), 0);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dos::quoteForShell(c.name), c.quoted);
        // The number differs for each case, so output left by the previous one cannot pass for
        // this one.
        std::string content = "file " + std::to_string(index++);
        tree.file(std::string("c/work/") + c.name, content);
        std::string path = (tree / "c/work/") + c.name;
        // The "--" keeps "-dash" from being read as options. Output goes to the parent directory
        // so that c/work holds nothing but the case files, which an unquoted "*" would all match.
        ASSERT_EQ(dos::runCommand("cat -- " + dos::quoteForShell(c.name) + " > ../out.txt"), 0);
        EXPECT_EQ(harness::readHostFile(tree / "c/out.txt"), content);
        // The absolute path begins with a slash and so needs no "--".
        ASSERT_EQ(dos::runCommand("cat " + dos::quoteForShell(path) + " > ../out.txt"), 0);
        EXPECT_EQ(harness::readHostFile(tree / "c/out.txt"), content);
    }
}

// "Xecute File" on the host: what is executable, and the command text that
// runs it, "./name" in the current directory.
TEST_F(Environment, ProgramsRunByTheirHostPaths) {
    // The script writes ran.txt beside itself by way of $0, so the place of that file shows which
    // path was really run.
    std::string script = "#!/bin/sh\necho ran > \"$(dirname \"$0\")/ran.txt\"\n";
    chmod(tree.file("c/work/run me.sh", script).c_str(), 0755);
    chmod(tree.file("c/work/sub/tool.sh", script).c_str(), 0700);
    chmod(tree.file("c/work/notexec.txt", script).c_str(), 0644);
    // The directory has execute bits too, so a test of the mode alone would wrongly take it for a
    // program.
    chmod(tree.dir("c/work/folder").c_str(), 0755);
    ASSERT_EQ(dos::changeDirectory("WORK"), 0);
    std::string alias = dos::preferredDosName("run me.sh");
    // clang-format off
    struct Case { std::string path; bool executable; std::string command; const char* ranIn; };
    // A program in the current directory becomes "./name" even when given by its full DOS path;
    // elsewhere the full host path is used. The command text is formed without regard to whether
    // the file can run or exists, as the last three rows show.
    const Case cases[] = {
        {alias,                true,  "'./run me.sh'", "c/work"},
        {"C:\\WORK\\" + alias, true,  "'./run me.sh'", "c/work"},
        {"SUB\\TOOL.SH",        true,  dos::quoteForShell(tree / "c/work/sub/tool.sh"), "c/work/sub"},
        {"NOTEXEC.TXT",        false, "./notexec.txt", nullptr},
        {"FOLDER",             false, "./folder",      nullptr},
        {"MISSING.SH",         false, "./missing.sh",  nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(dos::hostExecutable(c.path.c_str()), c.executable);
        EXPECT_EQ(dos::programCommand(c.path.c_str()), c.command);
        if (!c.ranIn) continue;
        // The first two rows write the same ran.txt, so the old one is removed before each run.
        std::string ran = tree / (std::string(c.ranIn) + "/ran.txt");
        ::remove(ran.c_str());
        EXPECT_EQ(dos::runCommand(dos::programCommand(c.path.c_str())), 0);
        EXPECT_EQ(harness::readHostFile(ran), "ran\n");
    }
    // A drive that is not mapped has no host path, and the command is empty.
    EXPECT_EQ(dos::programCommand("Q:\\X.EXE"), "");
}

// Children start where DOS is, whatever the process's own directory
// became, and do not start at all when that directory is gone.
TEST_F(Environment, ChildrenStartInTheDosCurrentDirectoryOrNotAtAll) {
    tree.dir("c/work/inner");
    ASSERT_EQ(dos::changeDirectory("WORK\\INNER"), 0);
    // This moves the process behind the back of the DOS layer, to a directory that is the root of
    // neither drive.
    ASSERT_EQ(chdir(tree.path().c_str()), 0);
    EXPECT_EQ(dos::runCommand("pwd > where.txt"), 0);
    EXPECT_EQ(harness::readHostFile(tree / "c/work/inner/where.txt"),
              (tree / "c/work/inner") + "\n");
    dos::selectDrive('D');
    EXPECT_EQ(dos::runCommand("pwd > where.txt"), 0);
    EXPECT_EQ(harness::readHostFile(tree / "d/where.txt"), (tree / "d") + "\n");
    dos::selectDrive('C');
    // rmdir refuses a directory that is not empty, so the file of the first child has to go first.
    ASSERT_EQ(::remove((tree / "c/work/inner/where.txt").c_str()), 0);
    ASSERT_EQ(rmdir((tree / "c/work/inner").c_str()), 0);
    // The path is absolute, so the marker would appear wherever the child was started.
    std::string marker = tree / "ran";
    EXPECT_EQ(dos::runCommand("touch " + marker), -1);
    EXPECT_EQ(dos::runShell(), -1);
    struct stat st;
    EXPECT_NE(stat(marker.c_str(), &st), 0) << "the command ran elsewhere";
}

// The interactive interpreter is the interpreter alone, reading its commands
// from the terminal (here a file standing in for it).
TEST_F(Environment, TheShellIsTheInterpreterAlone) {
    tree.dir("c/work");
    ASSERT_EQ(dos::changeDirectory("WORK"), 0);
    // "$#" is 0 only if the interpreter got no arguments, not even "-c". The status 4 comes from
    // the second line, which proves that it kept reading its input.
    std::string script =
        tree.file("script", "pwd > where.txt; echo \"$0 $#\" > args.txt\nexit 4\n");
    int savedInput = dup(STDIN_FILENO);
    int input = ::open(script.c_str(), O_RDONLY);
    ASSERT_GE(input, 0);
    ASSERT_EQ(dup2(input, STDIN_FILENO), STDIN_FILENO);
    ::close(input);
    setenv("COMSPEC", "/bin/sh", 1);
    int status = dos::runShell();
    // Standard input is put back before the results are checked, so later tests in this process
    // find it as it was.
    dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(harness::readHostFile(tree / "c/work/where.txt"), (tree / "c/work") + "\n");
    EXPECT_EQ(harness::readHostFile(tree / "c/work/args.txt"), "/bin/sh 0\n");
}

// A child that puts the terminal in raw mode and dies of SIGKILL leaves the
// modes it found, for the next child and for the user.
TEST_F(Environment, AKilledChildLeavesTheTerminalModesAsItFoundThem) {
    // O_NOCTTY keeps the pair from becoming the controlling terminal of the test process. The
    // other end can be opened only after grantpt and unlockpt.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int terminal = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    int savedInput = dup(STDIN_FILENO);
    ASSERT_EQ(dup2(terminal, STDIN_FILENO), STDIN_FILENO);
    termios before{};
    ASSERT_EQ(tcgetattr(STDIN_FILENO, &before), 0);
    // Echo must be on beforehand, or "stty -echo" would change nothing and the comparison would
    // prove little.
    ASSERT_NE(before.c_lflag & ECHO, 0u);
    // SIGKILL leaves the interpreter no chance to clean up, so the modes can only be restored from
    // the parent's side. The status is 128 + 9 = 137.
    int status = dos::runCommand("stty raw -echo; kill -9 $$");
    termios after{};
    tcgetattr(STDIN_FILENO, &after);
    dup2(savedInput, STDIN_FILENO);
    ::close(savedInput);
    ::close(terminal);
    ::close(master);
    EXPECT_EQ(status, 128 + 9);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
}

// A frontend that notes when the display goes and comes back, and whether
// the child (which leaves a marker file) had run by then.
struct HandoverFrontend : dos::ScriptedFrontend {
    std::string marker;
    std::vector<std::string> events;
    bool childRan() const {
        struct stat st;
        return stat(marker.c_str(), &st) == 0;
    }
    // The words "late" and "early" record a wrong order: a release after the marker exists, or a
    // reclaim before it does.
    void releaseDisplay() override { events.push_back(childRan() ? "release late" : "release"); }
    void reclaimDisplay() override { events.push_back(childRan() ? "reclaim" : "reclaim early"); }
};

TEST_F(Environment, ChildrenHaveTheDisplayWhileTheyRun) {
    HandoverFrontend frontend;
    frontend.marker = tree / "marker";
    // The frontend lives on the stack, so it has to be unregistered before the test returns.
    dos::setFrontend(&frontend);
    std::string command = "touch " + frontend.marker;
    EXPECT_EQ(dos::runCommand(command), 0);
    EXPECT_EQ(frontend.events, (std::vector<std::string>{"release", "reclaim"}));
    EXPECT_FALSE(dos::displayGiven());

    // Given by the program for a run of children, the display stays given
    // until the program takes it back.
    frontend.events.clear();
    // A marker left from the first part would make the next release look late.
    ASSERT_EQ(::remove(frontend.marker.c_str()), 0);
    // Two gives cause a single release and two takes a single reclaim, so repeated calls do not
    // reach the frontend.
    dos::giveDisplay();
    dos::giveDisplay();
    EXPECT_TRUE(dos::displayGiven());
    EXPECT_EQ(dos::runCommand("true"), 0);
    EXPECT_EQ(dos::runCommand(command), 0);
    EXPECT_EQ(frontend.events, (std::vector<std::string>{"release"}));
    dos::takeDisplay();
    dos::takeDisplay();
    EXPECT_EQ(frontend.events, (std::vector<std::string>{"release", "reclaim"}));
    EXPECT_FALSE(dos::displayGiven());

    // A child that cannot start still gives the display back.
    frontend.events.clear();
    setenv("COMSPEC", "/no/such/interpreter", 1);
    EXPECT_EQ(dos::runShell(), -1);
    // The marker of the previous part still exists, so "release late" is expected here and says
    // nothing about this child.
    EXPECT_EQ(frontend.events, (std::vector<std::string>{"release late", "reclaim"}));
    dos::setFrontend(nullptr);
}

}  // namespace
