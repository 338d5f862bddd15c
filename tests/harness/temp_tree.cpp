/*
 * Gives tests a host directory of their own and small helpers to fill and read it. The constructor
 * makes the directory, file(), dir() and entries() take names relative to it, and the destructor
 * removes it all.
 */
#include "harness/temp_tree.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace harness {

// struct tm counts years from 1900 and months from 0, hence the two corrections; timegm ignores
// the local time zone. "1988-09-20 10:00:00" becomes year 88, month 8 and the result 590752800.
std::time_t utcTime(const char* stamp) {
    std::tm tm{};
    std::sscanf(stamp, "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                &tm.tm_min, &tm.tm_sec);
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return timegm(&tm);
}

TempTree::TempTree(const std::string& parent) {
    std::string base = parent;
    if (base.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        base = tmp && *tmp ? tmp : "/tmp";
    }
    std::string pattern = base + "/zltest.XXXXXX";
    // mkdtemp writes the final name over the X's, so it gets a writable copy with its own closing
    // NUL.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed under " + base);
    root = buffer.data();
}

TempTree::~TempTree() {
    // A destructor must not throw, so each call takes an error code.
    std::error_code ignored;
    // Read-only files and directories must not keep the tree alive.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root, ignored);
}

std::string TempTree::operator/(const std::string& relative) const {
    return root + "/" + relative;
}

std::string TempTree::file(const std::string& relative, const std::string& content) {
    std::string path = *this / relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Makes missing parents too, and a directory that already exists is no error.
std::string TempTree::dir(const std::string& relative) {
    std::string path = *this / relative;
    std::filesystem::create_directories(path);
    return path;
}

std::vector<std::string> TempTree::entries(const std::string& relative) const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(*this / relative))
        out.push_back(entry.path().filename().string());
    // A directory iterator gives names in no fixed order; sorting lets tests compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
}

std::string readHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace harness
