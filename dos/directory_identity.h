// Which host directory a DOS path reaches. The host follows symbolic links,
// so one directory can be reached by several paths, and a link to one of its
// own ancestors makes a drive endless; walks over a whole drive tell the
// directories apart by this identity.
#pragma once

#include <cstdint>

namespace dos {

struct DirectoryIdentity {
    std::uint64_t device = 0;
    std::uint64_t node = 0;
    bool linked = false;  // the path's last step is a symbolic link

    // The same directory, however it was reached.
    bool sameAs(const DirectoryIdentity& other) const {
        return device == other.device && node == other.node;
    }
};

// 0, or -1 with errno when the path names no directory (ENOTDIR for a file).
int directoryIdentity(const char* path, DirectoryIdentity& out);

}  // namespace dos
