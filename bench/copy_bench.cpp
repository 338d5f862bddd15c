// The file commands against the host's tools in the same run: copying one
// file of 1 GiB (cp, dd with 64 KiB blocks) and 1,000 files of 10 KB (cp),
// moving 1,000 tagged files (mv) and erasing them (rm). The commands run as
// their menu items run them, on the scripted PC, with the copy buffer of
// 65,535 bytes the program takes from conventional memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "config/settings.h"
#include "dos/bios.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "dos/memory.h"
#include "dos/scripted_frontend.h"
#include "fileops/copy.h"
#include "fileops/move_erase.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/drive_info.h"
#include "filewin/entry_store.h"
#include "filewin/file_window.h"
#include "filewin/paths.h"
#include "filewin/windows.h"
#include "runtime/control.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"
#include "ui/screen.h"
#include "ui/status_line.h"

namespace {

using bench::best;
using bench::median;

// Times the program's tagged copy, move and erase against cp, dd, mv and rm, with both sides
// taking turns inside each round. main makes a temporary tree, registers its removal, starts the
// program with that tree as drive C: and then runs the two parts. A measurement of the program has
// two steps: logIntoAndTagAll reads and tags a directory untimed, then runCommand queues the typed
// answers and runs the action under the clock. The host's commands go through shell, and both
// sides share the global root. A command that fails on either side ends the process.
constexpr long long bigFileBytes = 1LL << 30;
constexpr int smallFiles = 1000;
constexpr int smallFileBytes = 10 * 1000;
constexpr int bigRounds = 5;
constexpr int smallRounds = 9;

dos::ScriptedFrontend scripted;
std::string root;

// Returns seconds, unlike bench::since, which gives milliseconds. For the host's tools the span
// covers all of shell(), so starting the command interpreter and changing directory count in their
// time.
double seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs a command from the bench's root (the program's current directory
// may be one the command removes), then comes back.
void shell(const std::string& command) {
    // The current directory is kept as a descriptor, not as a path, because fchdir can return to
    // it even when the command has removed or renamed it.
    int here = open(".", O_RDONLY | O_DIRECTORY);
    int status = chdir(root.c_str()) == 0 ? std::system(command.c_str()) : -1;
    if (here >= 0) {
        if (fchdir(here) != 0) status = -1;
        ::close(here);
    }
    if (status != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

// One block of 1 MiB, filled on the first call and shared by every file written afterwards. Each
// byte is bits 16 to 23 of a linear congruential generator with a fixed seed, so the contents are
// the same in each run.
const std::vector<char>& patternBlock() {
    static std::vector<char> block = [] {
        std::vector<char> bytes(1 << 20);
        unsigned seed = 1;
        for (char& c : bytes) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>(seed >> 16);
        }
        return bytes;
    }();
    return block;
}

void writeFile(const std::string& path, long long bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const std::vector<char>& block = patternBlock();
    // Each pass writes a whole block or what is left of the file. 1 GiB takes 1,024 full writes; a
    // file of 10,000 bytes takes one short write, after which left is negative and the loop ends.
    for (long long left = bytes; left > 0; left -= static_cast<long long>(block.size()))
        std::fwrite(block.data(), 1,
                    static_cast<std::size_t>(std::min<long long>(left, block.size())), f);
    std::fclose(f);
}

// The names run from f0000.dat to f0999.dat, which fit 8.3 as they are.
void makeSmallFiles(const std::string& directory) {
    mkdir(directory.c_str(), 0755);
    for (int i = 0; i < smallFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/f%04d.dat", i);
        writeFile(directory + name, smallFileBytes);
    }
}

void freshDirectory(const std::string& relative) {
    shell("rm -rf '" + root + "/" + relative + "' && mkdir '" + root + "/" + relative + "'");
}

// The window logged into a directory of drive C:, every file tagged.
void logIntoAndTagAll(const std::string& directory) {
    // The order matters: the directory is changed first, so that currentDirectory() gives the new
    // path for the window, and only then are the entries read and laid out.
    filewin::changeToPath(directory);
    std::snprintf(filewin::current.path, sizeof filewin::current.path, "%s",
                  dos::currentDirectory().c_str());
    filewin::readDirectory();
    filewin::layoutWindow();
    for (int i = 0; i < filewin::current.count; ++i) {
        filewin::FileEntry& e = filewin::entryAt(i);
        // Directories stay untagged, so the commands get plain files only.
        if (filewin::isDirectory(e)) continue;
        e.attributes |= filewin::tagBit;
        // The bit in the entry is set directly here, so the window's count and byte total have to
        // be raised along with it.
        ++filewin::current.taggedCount;
        filewin::current.taggedBytes += static_cast<std::uint32_t>(e.size);
    }
}

// Runs a command as its menu item does, with the keys it reads.
void runCommand(const char* item, void (*action)(), const std::string& typed) {
    // The menu's current item is set before the action runs, as it would be after a choice from
    // the menu bar.
    ui::menu.currentItem = ui::findMenuItem(ui::mainBar, item);
    // Keys left from an earlier command are dropped, so this one reads just its own answers. If it
    // asks for more than typed holds, the onExhausted hook set in startProgram ends the bench
    // instead of letting it wait.
    scripted.script.clear();
    for (char c : typed)
        scripted.script.push_back({static_cast<std::uint8_t>(c), 0});
    try {
        action();
    } catch (const runtime::Abandon&) {
        std::fprintf(stderr, "%s: abandoned\n", item);
        std::exit(1);
    }
    // The refresh is inside the time the callers measure, so a command's figure includes bringing
    // the windows up to date.
    filewin::refreshWindows(1);
    filewin::windows.refreshRequest = 0;
}

bool enoughRoom() {
    struct statvfs fs;
    if (statvfs(root.c_str(), &fs) != 0) return false;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. The limit is three
    // times 1 GiB, while bigCopy holds at most the source and one copy at a time.
    double free = static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize);
    return free > 3.0 * static_cast<double>(bigFileBytes);
}

void startProgram() {
    dos::setFrontend(&scripted);
    // The exit also runs the handler main has registered, so the temporary tree is removed on this
    // path too.
    scripted.onExhausted = [] {
        std::fprintf(stderr, "a command waited for a key: a message?\n");
        std::exit(1);
    };
    setenv("ZLPC", "video=color", 1);
    setenv("ZLDRIVES", ("C=" + root).c_str(), 1);
    if (chdir(root.c_str()) != 0) std::exit(1);
    dos::startMachine();
    dos::startDrives();
    dos::startMemory();
    config::settings = config::defaultSettings();
    // The same 2,515 is given to allocateEntryArea below; the setting and the area must agree, and
    // 1,000 files fit well inside it.
    config::settings.filesPerWindow = 2515;
    std::memcpy(config::liveColors, config::settings.colorColors, sizeof config::liveColors);
    ui::setVideoSegment(dos::colorSegment);
    // The copy and move/erase commands are installed before the first runCommand can call them.
    fileops::installCopyCommands();
    fileops::installMoveEraseCommands();
    filewin::current = filewin::initialWindow();
    filewin::current.selectionAttributes = 0x40 | 0x20 | 0x10 | 0x01;
    filewin::allocateEntryArea(filewin::current, 2515);
    filewin::mapEntryArea(filewin::current);
    filewin::refreshDriveInfo('C');
    ui::statusOutput = true;
}

void bigCopy() {
    writeFile(root + "/big/big.dat", bigFileBytes);
    shell("cat '" + root + "/big/big.dat' > /dev/null");  // in the page cache for everyone
    std::vector<double> cp, dd, zl;
    std::string src = "'" + root + "/big/big.dat'";
    std::string dst = "'" + root + "/out/big.dat'";
    for (int round = 0; round < bigRounds; ++round) {
        // Every timed copy starts with an empty target directory, so no tool overwrites the file
        // of the one before it.
        freshDirectory("out");
        cp.push_back(seconds([&] { shell("cp " + src + " " + dst); }));
        freshDirectory("out");
        dd.push_back(
            seconds([&] { shell("dd if=" + src + " of=" + dst + " bs=64K status=none"); }));
        freshDirectory("out");
        // Reading and tagging stay outside the clock; only the command itself is compared with cp
        // and dd.
        logIntoAndTagAll("C:\\BIG");
        zl.push_back(
            seconds([] { runCommand("Tagged Files  Alt-K", fileops::copyFiles, "C:\\OUT\r"); }));
        struct stat st;
        // Only the size is compared, not the contents. It is checked after the clock has stopped,
        // so the check costs the program nothing.
        if (stat((root + "/out/big.dat").c_str(), &st) != 0 || st.st_size != bigFileBytes) {
            std::fprintf(stderr, "the copy is not whole\n");
            std::exit(1);
        }
    }
    freshDirectory("out");
    double gib = static_cast<double>(bigFileBytes) / (1 << 30);
    // These are times, so c / z is the program's throughput relative to cp. With cp at 0.50 s and
    // the program at 0.60 s it is 0.83, which meets the goal of 0.80.
    double c = best(cp), d = best(dd), z = best(zl);
    std::printf("copy one file of 1 GiB, best and median of %d (page cache warm):\n", bigRounds);
    std::printf("  cp                %6.3f s  %6.2f GiB/s   median %6.3f s\n", c, gib / c,
                median(cp));
    std::printf("  dd bs=64K         %6.3f s  %6.2f GiB/s   median %6.3f s\n", d, gib / d,
                median(dd));
    std::printf("  zelvaran          %6.3f s  %6.2f GiB/s   median %6.3f s\n", z, gib / z,
                median(zl));
    std::printf(
        "  zelvaran = %.2f x cp's throughput, %.2f x dd's (best); %.2f x, %.2f x (median)\n", c / z,
        d / z, median(cp) / median(zl), median(dd) / median(zl));
    std::printf("  goal: at least 0.80 x cp and 1.00 x dd: %s\n",
                c / z >= 0.8 && d / z >= 1.0 ? "met" : "MISSED");
    // The source goes before the small files are made, giving its 1 GiB back.
    shell("rm -rf '" + root + "/big'");
}

void manyFiles() {
    makeSmallFiles(root + "/many");
    std::vector<double> cp, zl, mv, zmove, rm, zerase;
    // Each round passes one set of copies along: the program's copy fills out, mv and the
    // program's move each take it to moved, and the erase empties moved. The steps therefore
    // depend on their order.
    for (int round = 0; round < smallRounds; ++round) {
        freshDirectory("out");
        cp.push_back(seconds(
            [&] { shell("cp --preserve=timestamps '" + root + "/many/'* '" + root + "/out/'"); }));
        freshDirectory("out");
        logIntoAndTagAll("C:\\MANY");
        zl.push_back(
            seconds([] { runCommand("Tagged Files  Alt-K", fileops::copyFiles, "C:\\OUT\r"); }));

        freshDirectory("moved");
        mv.push_back(seconds([&] { shell("mv '" + root + "/out/'* '" + root + "/moved/'"); }));
        // Undoes mv's work untimed, so that the program moves the same 1,000 files from the same
        // place.
        shell("mv '" + root + "/moved/'* '" + root + "/out/'");
        logIntoAndTagAll("C:\\OUT");
        zmove.push_back(seconds(
            [] { runCommand("Tagged Files  Alt-M", fileops::renameOrMoveFiles, "C:\\MOVED\r"); }));

        // The move has emptied out, so it is filled again from moved. rm then erases one set and
        // the program the other.
        shell("cp -r '" + root + "/moved/.' '" + root + "/out/'");
        rm.push_back(seconds([&] { shell("rm '" + root + "/out/'*"); }));
        logIntoAndTagAll("C:\\MOVED");
        zerase.push_back(
            seconds([] { runCommand("Tagged Files  Alt-Y", fileops::eraseFiles, "y"); }));
        // runCommand has refreshed the windows by now, so anything still listed was not erased.
        if (filewin::current.listedCount != 0) {
            std::fprintf(stderr, "files left after the erase\n");
            std::exit(1);
        }
        // The window leaves C:\MOVED because the next round deletes and remakes that directory.
        filewin::changeToPath("C:\\");
    }
    // The ratio here is time against time, the inverse of the one in bigCopy: 30 ms against 20 ms
    // prints 1.50 x, and lower is better.
    auto line = [](const char* what, const std::vector<double>& host, const char* tool,
                   const std::vector<double>& ours) {
        std::printf(
            "  %-28s %-3s %6.1f ms (median %6.1f)  zelvaran %6.1f ms (median %6.1f)  = %.2f x\n",
            what, tool, best(host) * 1000, median(host) * 1000, best(ours) * 1000,
            median(ours) * 1000, best(ours) / best(host));
    };
    std::printf("1,000 files of 10 KB, best and median of %d:\n", smallRounds);
    line("copy (cp keeping the times)", cp, "cp", zl);
    line("move the tagged files", mv, "mv", zmove);
    line("erase the tagged files", rm, "rm", zerase);
    std::printf("  goal: the copy within 1.5 x cp: %s\n",
                best(zl) <= 1.5 * best(cp) ? "met" : "MISSED");
}

}  // namespace

// "copy_bench small" runs the 1,000-file part alone.
int main(int argc, char** argv) {
    bool smallOnly = argc > 1 && std::strcmp(argv[1], "small") == 0;
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp then replaces the X's in the string
    // itself, which is why it gets data() and why root is copied only afterwards.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zlcopybench.XXXXXX";
    if (!mkdtemp(pattern.data())) return 1;
    root = pattern;
    // Every way out, a failed step included, takes the bench's files along.
    std::atexit([] {
        // The process stands inside the tree, so it steps out first. The handler can still use
        // root: that global was built before main registered the handler, so it is destroyed after
        // the handler has run.
        if (chdir("/") == 0) std::system(("rm -rf '" + root + "'").c_str());
    });
    mkdir((root + "/big").c_str(), 0755);
    startProgram();
    if (smallOnly) {
    } else if (enoughRoom()) {
        bigCopy();
    } else {
        std::printf("copy one file of 1 GiB: skipped, less than 3 GiB free under %s\n",
                    root.c_str());
    }
    manyFiles();
    return 0;
}
