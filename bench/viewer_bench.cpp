// The file viewer against host tools on the same files in the same run:
// opening a 1 GiB text file and going to its end against `tail -c 2048`, and
// finding a string 99 % of the way through a 200 MB file, forwards from the
// top and backwards from the end, against `grep -F -b`.
#include <fcntl.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_machine.h"
#include "bench_timing.h"
#include "config/settings.h"
#include "filewin/directory.h"
#include "filewin/entry_store.h"
#include "filewin/file_window.h"
#include "runtime/keys.h"
#include "ui/menu_tables.h"
#include "viewer/view_lines.h"
#include "viewer/viewer.h"

extern char** environ;

namespace {

using bench::Clock;
using bench::median;
using bench::since;

// Text lines of about 60 bytes; a searched string's first letter is in
// most of them.
void writeText(const std::string& path, std::uint64_t size,
               const std::vector<std::pair<double, std::string>>& inserts) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::vector<std::pair<std::uint64_t, std::string>> at;
    for (const auto& [fraction, text] : inserts)
        at.emplace_back(static_cast<std::uint64_t>(fraction * size), text);
    std::uint64_t written = 0;
    std::size_t next = 0;
    char line[128];
    for (unsigned long n = 1; written < size; ++n) {
        int length = std::snprintf(line, sizeof line,
                                   "line %09lu: the quick brown fox jumps over the lazy dog\n", n);
        if (next < at.size() && written >= at[next].first) {
            length =
                std::snprintf(line, sizeof line, "line %09lu: %s\n", n, at[next].second.c_str());
            ++next;
        }
        std::fwrite(line, 1, static_cast<std::size_t>(length), out);
        written += static_cast<std::uint64_t>(length);
    }
    std::fclose(out);
}

// The host tool's run in milliseconds, its output into a file (grep stops
// at the first match when it writes to /dev/null).
double hostToolMs(std::vector<std::string> arguments, const std::string& output) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    auto start = Clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
    int status;
    waitpid(pid, &status, 0);
    double ms = since(start);
    posix_spawn_file_actions_destroy(&actions);
    return ms;
}

// The current window on C:\ with the cursor on the file.
void pointAt(const char* name) {
    filewin::readDirectory();
    for (int i = 0; i < filewin::current.count; ++i) {
        char text[13];
        if (std::strcmp(filewin::copyNameOut(text, filewin::entryAt(i)), name) == 0)
            filewin::current.cursor = static_cast<std::int16_t>(i);
    }
}

// "String to Find" answered by the script: the string shown is taken back
// and the new one typed.
void setFindString(const std::string& text) {
    static std::string shown;
    for (std::size_t i = 0; i < shown.size(); ++i)
        bench::scriptedFrontend().script.push_back({8, 0});
    shown = text;
    for (char c : text)
        bench::scriptedFrontend().script.push_back({static_cast<std::uint8_t>(c), 0});
    bench::scriptedFrontend().script.push_back({13, 0});
    ui::findMenuItem(ui::viewerBar, "String to Find")->action();
}

void report(const char* what, double ours, const char* tool, double theirs) {
    std::printf("  %-44s %8.2f ms  %-16s %8.2f ms  ratio %.2f\n", what, ours, tool, theirs,
                ours / theirs);
}

// Both measures with the blocks in EMS pages or in conventional memory; the
// worst ratio to the host tool.
double measure(const std::string& root, bool useEms) {
    bench::startMachine(root, "video=color", 100, useEms);
    std::strcpy(filewin::current.path, "C:\\");
    std::printf("blocks in %s, median of runs:\n", useEms ? "EMS pages" : "conventional memory");
    const std::string huge = root + "/huge.txt", find = root + "/find.txt", out = root + "/out";

    pointAt("HUGE.TXT");
    std::vector<double> ours, tail;
    for (int round = 0; round < 15; ++round) {
        auto start = Clock::now();
        viewer::openViewer();
        viewer::viewerMovement(runtime::key::End);
        viewer::closeViewer();
        ours.push_back(since(start));
        tail.push_back(hostToolMs({"tail", "-c", "2048", huge}, out));
    }
    report("1 GiB: open, top to end, close", median(ours), "tail -c 2048", median(tail));
    double worst = median(ours) / median(tail);

    pointAt("FIND.TXT");
    struct Search {
        const char* what;
        const char* text;
        bool backward;
        bool caseMatch;
    } searches[] = {
        {"200 MB: find forward, 99 % in", "Needle-Forward", false, false},
        {"200 MB: find forward, case match", "Needle-Forward", false, true},
        {"200 MB: find backward from the end, 99 %", "Needle-Backward", true, false},
        {"200 MB: find backward, case match", "Needle-Backward", true, true},
    };
    for (const Search& search : searches) {
        config::settings.caseMatch = search.caseMatch;
        std::vector<double> times, grep;
        for (int round = 0; round < 5; ++round) {
            viewer::openViewer();
            setFindString(search.text);
            if (search.backward) viewer::viewerMovement(runtime::key::End);
            auto start = Clock::now();
            if (search.backward)
                viewer::findBackward();
            else
                viewer::findForward();
            times.push_back(since(start));
            if (viewer::view.viewFoundLine < 0) std::printf("  %s: not found!\n", search.text);
            viewer::closeViewer();
            grep.push_back(hostToolMs({"grep", "-F", "-b", search.text, find}, out));
        }
        report(search.what, median(times), "grep -F -b", median(grep));
        worst = std::max(worst, median(times) / median(grep));
    }
    return worst;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/zlviewbench.XXXXXX";
    std::string root = mkdtemp(pattern);
    struct statvfs disk {};
    statvfs(root.c_str(), &disk);
    double freeGiB = static_cast<double>(disk.f_bavail) * disk.f_frsize / (1 << 30);
    if (freeGiB < 3) {
        std::printf("viewer: %.1f GiB free in /tmp, 3 needed; skipped\n", freeGiB);
        std::filesystem::remove_all(root);
        return 0;
    }
    writeText(root + "/huge.txt", 1ull << 30, {});
    writeText(root + "/find.txt", 200ull << 20,
              {{0.01, "Needle-Backward on this line"}, {0.99, "Needle-Forward on this line"}});
    static std::string files = root;  // gone however the run ends
    bench::scriptedFrontend().onExhausted = [] {
        std::printf("viewer: a message box waited for a key\n");
        std::fflush(stdout);
        std::filesystem::remove_all(files);
        std::_Exit(1);
    };
    viewer::installViewerCommands();
    double worst = measure(root, true);
    worst = std::max(worst, measure(root, false));
    std::printf("goal: within 2 times the host tool (worst ratio %.2f)\n", worst);
    std::filesystem::remove_all(root);
    return 0;
}
