// A temporary host directory for tests, removed with everything in it when
// the object goes.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace harness {

class TempTree {
  public:
    // Made under TMPDIR (default /tmp), or under `parent` when given.
    explicit TempTree(const std::string& parent = "");
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& path() const { return root; }
    // Host path of a name under the tree ("a/b.txt").
    std::string operator/(const std::string& relative) const;

    // Writes a file (parents made as needed) and gives its host path.
    std::string file(const std::string& relative, const std::string& content = "");
    std::string dir(const std::string& relative);
    // The host names in a directory under the tree, sorted.
    std::vector<std::string> entries(const std::string& relative) const;

  private:
    std::string root;
};

// A fixture file's stamp "YYYY-MM-DD HH:MM:SS" read as UTC, the time zone
// the tests run the program in.
std::time_t utcTime(const char* stamp);

// The whole content of a host file; empty when it cannot be read.
std::string readHostFile(const std::string& path);

}  // namespace harness
