#include "dos/subdirectories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "dos/dir_cache.h"
#include "dos/faults.h"
#include "dos/host_at.h"
#include "dos/host_paths.h"

namespace dos {

namespace {

DirectoryIdentity identityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// A linked or untyped entry is looked at; the others are what the
// directory read said.
bool admit(const DirSnapshot& snapshot, std::size_t index, Subdirectory& out) {
    std::uint8_t type = snapshot.type(index);
    if (type == DT_DIR) return true;
    if (type != DT_LNK && type != DT_UNKNOWN) return false;
    std::string path = joinHost(snapshot.path, snapshot.host(index));
    HostAt at(path);
    struct stat st;
    if (faultHit(HostCall::Stat) || !at.ok() || fstatat(at.directory(), at.rest(), &st, 0) != 0 ||
        !S_ISDIR(st.st_mode))
        return false;
    struct stat own;
    out.linked =
        type == DT_LNK || (fstatat(at.directory(), at.rest(), &own, AT_SYMLINK_NOFOLLOW) == 0 &&
                           S_ISLNK(own.st_mode));
    if (out.linked) out.identity = identityOf(st);
    return true;
}

}  // namespace

int listSubdirectories(const char* directory, DirectoryIdentity& self,
                       std::vector<Subdirectory>& out) {
    out.clear();
    Resolved where;
    if (resolveDosPath(directory, where) != 0) return -1;
    if (!where.exists) {
        errno = ENOENT;
        return -1;
    }
    std::string host = where.host();
    auto snapshot = driveDirectory(host, where.drive);
    if (!snapshot) return -1;
    self = {static_cast<std::uint64_t>(snapshot->device),
            static_cast<std::uint64_t>(snapshot->inode)};
    for (std::size_t i = 0; i < snapshot->count(); ++i) {
        Subdirectory found;
        if (!admit(*snapshot, i, found)) continue;
        snapshot->dos(i).copy(found.name, sizeof found.name - 1);
        out.push_back(found);
    }
    return 0;
}

}  // namespace dos
