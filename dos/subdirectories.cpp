/*
 * Lists the subdirectories of a DOS directory from its cached snapshot, together with the identity
 * of the directory itself. Entries that the snapshot marks as directories are taken without a
 * further host call; links and untyped entries are checked with stat.
 */
#include "dos/subdirectories.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "dos/dir_cache.h"
#include "dos/faults.h"
#include "dos/host_paths.h"

namespace dos {

namespace {

DirectoryIdentity identityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// A linked or untyped entry is looked at; the others are what the
// directory read said.
bool admit(const std::string& directory, const CachedEntry& entry, Subdirectory& out) {
    if (entry.type == DT_DIR) return true;
    if (entry.type != DT_LNK && entry.type != DT_UNKNOWN) return false;
    std::string path = joinHost(directory, entry.host);
    struct stat st;
    // stat follows links, so a link to a directory is admitted and a broken one is left out.
    if (faultHit(HostCall::Stat) || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    struct stat own;
    out.linked = entry.type == DT_LNK || (lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode));
    // Only linked entries get an identity, that of the directory the link leads to.
    if (out.linked) out.identity = identityOf(st);
    return true;
}

}  // namespace

int listSubdirectories(const char* directory, DirectoryIdentity& self,
                       std::vector<Subdirectory>& out) {
    out.clear();
    Resolved where;
    if (resolveDosPath(directory, where) != 0) return -1;
    // Resolving also succeeds for a name that could be created, so a missing directory has to be
    // turned into an error here.
    if (!where.exists) {
        errno = ENOENT;
        return -1;
    }
    std::string host = where.host();
    auto snapshot = driveDirectory(host, where.drive);
    if (!snapshot) return -1;
    self = {static_cast<std::uint64_t>(snapshot->device),
            static_cast<std::uint64_t>(snapshot->inode)};
    for (const CachedEntry& entry : snapshot->entries) {
        Subdirectory found;
        if (!admit(snapshot->path, entry, found)) continue;
        std::memcpy(found.name, entry.dos, sizeof found.name);
        out.push_back(found);
    }
    return 0;
}

}  // namespace dos
