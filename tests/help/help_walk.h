// Helpers of the help tests: compiling a page source with build/tools/zlhelpc
// and walking a compiled help file by its links from the first page.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ui/help_file.h"

namespace helptest {

inline std::string buildDir() {
    const char* dir = std::getenv("ZL_BUILD_DIR");
    return dir ? dir : "build";
}

struct Compiled {
    int status;
    std::string messages;
    std::string output;
    std::string path;  // of the compiled file
};

// Compiles the source under a name taken from the running test (and `tag`).
inline Compiled compile(const std::string& source, const std::string& tag = "") {
    std::string dir = ::testing::TempDir();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name() + tag;
    std::string in = dir + "/" + name + ".txt", out = dir + "/" + name + ".hlp",
                log = dir + "/" + name + ".log";
    std::remove(out.c_str());
    std::ofstream(in) << source;
    std::string command = buildDir() + "/tools/zlhelpc '" + in + "' '" + out + "' 2>'" + log + "'";
    int status = std::system(command.c_str());
    std::stringstream messages, output;
    messages << std::ifstream(log).rdbuf();
    if (std::ifstream file{out, std::ios::binary}) output << file.rdbuf();
    return {status, messages.str(), output.str(), out};
}

struct HelpFile {
    std::map<std::uint32_t, ui::HelpPage> pages;  // every page reached from the first
    std::map<std::uint32_t, int> depth;           // links needed to reach it
};

// The pages reached from the first one by at most maxDepth links (breadth
// first, so each page gets its shortest distance).
inline HelpFile readHelpPages(const std::string& path, int maxDepth = 1000) {
    HelpFile help;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr) << path;
    if (!file) return help;
    std::vector<std::uint32_t> queue{0};
    help.depth[0] = 0;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        ui::HelpPage page;
        EXPECT_TRUE(ui::readHelpPage(file, queue[i], page)) << "page at " << queue[i];
        if (help.depth[queue[i]] < maxDepth) {
            for (const ui::HelpLink& link : page.links) {
                if (help.depth.count(link.offset)) continue;
                help.depth[link.offset] = help.depth[queue[i]] + 1;
                queue.push_back(link.offset);
            }
        }
        help.pages[queue[i]] = page;
    }
    std::fclose(file);
    return help;
}

inline HelpFile readShippedHelp(int maxDepth = 1000) {
    return readHelpPages(buildDir() + "/zl.hlp", maxDepth);
}

// The title and the text of a page as the screen shows them.
inline std::string shownText(const ui::HelpPage& page) {
    std::string text = page.title + "\n";
    for (const std::string& line : page.lines) {
        for (char c : line)
            if (c != '\x02') text += c;
        text += "\n";
    }
    return text;
}

}  // namespace helptest
