/*
 * Resolves a DOS path to its host path and takes the device and inode of the directory there,
 * noting separately whether the last step was a link.
 */
#include "dos/directory_identity.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "dos/faults.h"
#include "dos/host_paths.h"

namespace dos {

namespace {

bool isLink(const Resolved& where, const std::string& host) {
    // The root is never reported as a link, even where its host directory is one.
    if (where.isRoot()) return false;
    // Only an entry of unknown type costs an lstat; if that fails, it counts as no link.
    if (where.type != DT_UNKNOWN) return where.type == DT_LNK;
    struct stat st;
    return lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

int directoryIdentity(const char* path, DirectoryIdentity& out) {
    Resolved where;
    if (resolveDosPath(path, where) != 0) return -1;
    if (!where.exists && !where.isRoot()) {
        errno = ENOENT;
        return -1;
    }
    std::string host = where.host();
    struct stat st;
    // stat follows links, so a link to a directory passes the check below and gets its target's
    // identity.
    if (faultHit(HostCall::Stat) || stat(host.c_str(), &st) != 0) return -1;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return -1;
    }
    out.device = static_cast<std::uint64_t>(st.st_dev);
    out.node = static_cast<std::uint64_t>(st.st_ino);
    out.linked = isLink(where, host);
    return 0;
}

}  // namespace dos
