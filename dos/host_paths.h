// The drive table and the resolution of DOS paths to host paths, component
// by component through the directory snapshots; and the way back, from a
// host path to the DOS path that names it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dos {

struct DirSnapshot;

struct Drive {
    bool mapped = false;
    std::string root;         // host directory, no closing "/" (except "/")
    std::string realRoot;     // the same with symbolic links resolved
    std::string currentHost;  // host path of the current directory
    std::string currentDos;   // "DOS\UTIL", empty at the root
};

Drive& driveAt(int index);  // 0 = A:
int currentDriveIndex();
void setCurrentDriveIndex(int index);
// Index of a drive letter (either case) that is mapped, or -1.
int mappedDriveIndex(char letter);

// The host path of a name in a host directory.
std::string joinHost(const std::string& directory, std::string_view name);

struct Resolved {
    int drive = -1;
    std::string directory;     // host directory that holds the entry
    std::string dosDirectory;  // its DOS path without drive and leading "\"
    std::string name;          // host name: existing, or the one to create
    std::string dosName;       // DOS name of the last component; empty at a root
    bool exists = false;
    std::uint8_t type = 0;  // d_type of an existing entry
    std::string host() const { return name.empty() ? directory : joinHost(directory, name); }
    bool isRoot() const { return name.empty(); }
};

enum class Last {
    Entry,    // the last component is an entry to find or to create
    Pattern,  // the last component is a find pattern, kept in dosName as given
};

// Resolves a DOS path. A component that cannot be a DOS name and is not
// found as one ("binutils-doc") takes the host entry of exactly that name.
// Gives 0, or -1 with errno: ENOENT for an unknown
// drive, a missing directory on the way or ".." above the root (a drive
// whose root is missing goes through the critical-error hook first); the
// host's errno when a directory on the way cannot be read (EIO after the
// hook).
int resolveDosPath(const char* path, Resolved& out, Last last = Last::Entry);
// The same for a path that must name an existing entry other than a drive
// root: -1 with ENOENT when there is none, EACCES for a root.
int resolveExistingEntry(const char* path, Resolved& out);

// The snapshot of a host directory on a drive (dir_cache.h): a device error
// while reading it goes to the critical-error hook, and Retry reads again;
// nullptr with errno when it cannot be read.
std::shared_ptr<const DirSnapshot> driveDirectory(const std::string& hostDirectory, int drive);

// Checks that a drive's root exists, asking the critical-error hook about a
// missing one ("Drive not ready"); 0, or -1 with errno.
int driveReady(int drive);

// The DOS path of a host path (existing, absolute or relative to the host
// working directory): its drive is the mapped one with the longest matching
// root; empty when it cannot be named within 64 characters.
std::string dosPathOfHost(const std::string& hostPath);

// A host path made absolute (against the host working directory) and
// lexically normal: no ".", "..", doubled or closing "/"; empty when the
// working directory cannot be read.
std::string absoluteHostPath(const std::string& hostPath);

// Host path for new DOS names: lower case.
std::string newHostName(std::string_view dosName);

}  // namespace dos
