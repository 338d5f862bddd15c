#include "dos/environment.h"

#include <climits>
#include <cstdlib>

#include "dos/dos_names.h"
#include "dos/files.h"
#include "tests/dos/dos_fixture.h"

namespace {

class Environment : public dostest::DriveFixture {
  protected:
    std::vector<std::pair<std::string, std::string>> savedVariables;

    void SetUp() override {
        DriveFixture::SetUp();
        for (const char* name : {"PATH", "ZLFILES", "COMSPEC", "SHELL"})
            if (const char* value = std::getenv(name)) savedVariables.emplace_back(name, value);
        unsetenv("ZLFILES");
        unsetenv("COMSPEC");
    }
    void TearDown() override {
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
    std::string path = (tree / "c/bin") + ":/nowhere/at/all:" + (tree / "d/tools/") +
                       "::" + (tree / "c/Long Name") + ":" + (tree / "c/bin/../bin");
    setenv("PATH", path.c_str(), 1);
    std::string expected =
        "C:\\BIN;D:\\TOOLS;C:\\" + dos::preferredDosName("Long Name") + ";C:\\BIN";
    ASSERT_NE(dos::getEnv("PATH"), nullptr);
    EXPECT_EQ(std::string(dos::getEnv("PATH")), expected);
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
    mapDrives("C=/", "/");
    const char* files = dos::getEnv("ZLFILES");
    ASSERT_NE(files, nullptr);
    char exe[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string directory(exe);
    directory.erase(directory.rfind('/'));
    char real[PATH_MAX];
    ASSERT_NE(realpath(dos::hostPath(files).c_str(), real), nullptr) << files;
    EXPECT_EQ(std::string(real), directory);
    EXPECT_EQ(dos::getEnv("COMSPEC"), nullptr);
    EXPECT_EQ(dos::hostPath("C:\\TMP\\NEW.TXT"), "/tmp/new.txt");
    EXPECT_EQ(dos::dosPath("/tmp"), "C:\\TMP");
}

TEST_F(Environment, CommandsRunUnderTheInterpreterInTheCurrentDirectory) {
    tree.dir("c/work");
    ASSERT_EQ(dos::changeDirectory("WORK"), 0);
    EXPECT_EQ(dos::runCommand("exit 3"), 3);
    EXPECT_EQ(dos::runCommand("pwd > where.txt; echo \"$0\" > shell.txt"), 0);
    EXPECT_EQ(harness::readHostFile(tree / "c/work/where.txt"), (tree / "c/work") + "\n");
    EXPECT_EQ(dos::runCommand("kill -TERM $$"), 128 + 15);
    setenv("COMSPEC", "/no/such/interpreter", 1);
    EXPECT_EQ(dos::runCommand("exit 0"), -1);
    unsetenv("COMSPEC");
    setenv("SHELL", "/bin/sh", 1);
    EXPECT_EQ(dos::commandInterpreter(), "/bin/sh");
    unsetenv("SHELL");
    EXPECT_EQ(dos::commandInterpreter(), "/bin/sh");
    setenv("COMSPEC", "/bin/sh", 1);
    setenv("SHELL", "/bin/false", 1);
    EXPECT_EQ(dos::runCommand("echo ok > comspec.txt"), 0);
    EXPECT_EQ(harness::readHostFile(tree / "c/work/comspec.txt"), "ok\n");
}

}  // namespace
