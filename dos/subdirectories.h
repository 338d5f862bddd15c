// The subdirectories of a directory, for walks over a whole drive. A find
// with directories admitted gives every file of the directory too, each
// with its attributes read from the host; a walk that keeps only the
// directories needs none of that. The host follows symbolic links, so one
// directory can be reached by several paths, and a link to one of its own
// ancestors makes a drive endless: the walk tells directories apart by
// their identity.
#pragma once

#include <cstdint>
#include <vector>

namespace dos {

struct DirectoryIdentity {
    std::uint64_t device = 0;
    std::uint64_t node = 0;

    bool operator==(const DirectoryIdentity&) const = default;
};

struct Subdirectory {
    char name[13] = {};          // its DOS name
    bool linked = false;         // reached through a symbolic link
    DirectoryIdentity identity;  // of the directory a linked one reaches
};

// Lists the subdirectories of a directory (a DOS path): each entry that is a
// directory or a symbolic link to one, hidden and system ones included, "."
// and ".." not. `self` gets the identity of the directory listed. 0, or -1
// with errno when it cannot be listed (a device error asks the
// critical-error hook first).
int listSubdirectories(const char* directory, DirectoryIdentity& self,
                       std::vector<Subdirectory>& out);

}  // namespace dos
