// Scanning a drive's directory tree (the tree window's scan, as "New" runs
// it) on trees of about 2,000 and 20,000 directories, against
// `find -type d` over the same tree in the same run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_timing.h"
#include "dos/drives.h"
#include "tree/tree_data.h"

extern char** environ;

namespace {

using bench::Clock;
using bench::median;
using bench::since;

constexpr int runs = 9;

// fanOut[0] directories at the top, fanOut[1] in each of them, and so on;
// every other name is a long one that needs an alias; each leaf directory
// holds two files. Gives the number of directories made.
int makeTree(const std::string& directory, const std::vector<int>& fanOut, std::size_t depth = 0) {
    if (depth == fanOut.size()) {
        for (const char* file : {"/readme.txt", "/Some Notes.text"})
            ::close(::open((directory + file).c_str(), O_WRONLY | O_CREAT, 0644));
        return 0;
    }
    int made = 0;
    char name[48];
    for (int i = 0; i < fanOut[depth]; ++i) {
        if (i % 2)
            std::snprintf(name, sizeof name, "/D%02zu%04d", depth, i);
        else
            std::snprintf(name, sizeof name, "/folder %zu number %d", depth, i);
        std::string child = directory + name;
        ::mkdir(child.c_str(), 0755);
        made += 1 + makeTree(child, fanOut, depth + 1);
    }
    return made;
}

int countNodes() {
    int n = 0;
    for (const tree::TreeNode* node = tree::nextInTree(&tree::treeRoot); node != nullptr;
         node = tree::nextInTree(node))
        ++n;
    return n;
}

int scanOnce() {
    tree::freeTree();
    std::memcpy(tree::treeRoot.name, "C:\\", 4);
    tree::scanDrive();
    tree::numberTree();
    return countNodes();
}

double findOnce(const std::string& directory) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string dir = directory;
    char* argv[] = {const_cast<char*>("find"), dir.data(), const_cast<char*>("-type"),
                    const_cast<char*>("d"), nullptr};
    auto start = Clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) != 0) return -1;
    int status;
    waitpid(pid, &status, 0);
    double ms = since(start);
    posix_spawn_file_actions_destroy(&actions);
    return ms;
}

void compare(const char* label, const std::string& root, int expected) {
    setenv("ZLDRIVES", ("C=" + root).c_str(), 1);
    if (chdir(root.c_str()) != 0) return;
    dos::startDrives();
    scanOnce();  // the page cache holds the tree for both
    std::vector<double> ours, find;
    int scanned = 0;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        scanned = scanOnce();
        ours.push_back(since(start));
        find.push_back(findOnce(root));
    }
    double a = median(ours), b = median(find);
    std::printf("%-27s %6d dirs  scan %8.2f ms  find -type d %8.2f ms  ratio %.2f%s\n", label,
                scanned, a, b, a / b, scanned == expected ? "" : "  (count differs!)");
    tree::freeTree();
}

}  // namespace

int main() {
    std::string base = std::filesystem::temp_directory_path() / "zl_tree_bench";
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base + "/small");
    std::filesystem::create_directories(base + "/large");
    int small = makeTree(base + "/small", {10, 10, 19});
    int large = makeTree(base + "/large", {20, 20, 49});
    // Directories changed in the last two seconds are read again on every
    // use, as they might change again unseen: let them settle.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    compare("tree of 2,000 directories", base + "/small", small);
    compare("tree of 20,000 directories", base + "/large", large);
    if (chdir("/") != 0) return 1;
    std::filesystem::remove_all(base);
    return 0;
}
