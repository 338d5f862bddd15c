// Host calls on entries named relative to an open directory, and on host
// paths of any length: the kernel takes at most PATH_MAX bytes of a path, so
// a longer one is reached through descriptors of the directories on its way.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <string>

namespace dos {

// A host path as the *at calls take it: a directory descriptor (AT_FDCWD for
// a path short enough to give whole) and the rest of the path relative to
// it. For a long path the directories on the way are opened, and closed
// again when the object goes; `ok` is false (errno set) when one of them
// cannot be opened.
class HostAt {
  public:
    explicit HostAt(const std::string& path);
    ~HostAt();
    HostAt(const HostAt&) = delete;
    HostAt& operator=(const HostAt&) = delete;

    bool ok() const { return ok_; }
    int directory() const { return directory_; }
    const char* rest() const { return rest_; }

  private:
    int directory_;
    const char* rest_;
    std::string tail_;
    bool ok_ = true;
};

// The calls of the layer on host paths of any length, as their namesakes.
int statHost(const std::string& path, struct stat& st);   // links followed
int lstatHost(const std::string& path, struct stat& st);  // links as themselves
int openHost(const std::string& path, int flags, mode_t mode = 0);
int unlinkHost(const std::string& path);
int makeHostDirectory(const std::string& path, mode_t mode);
int removeHostDirectory(const std::string& path);
int renameHost(const std::string& from, const std::string& to, unsigned flags = 0);
int chmodHost(const std::string& path, mode_t mode);
int chdirHost(const std::string& path);
int statvfsHost(const std::string& path, struct statvfs& fs);
int setAttributeOf(const std::string& path, const char* attribute, const void* value,
                   std::size_t size);

// The host working directory, however long; empty with errno when the host
// cannot name it (a directory on the way is unreadable, or it is gone).
std::string hostWorkingDirectory();

// getxattr and setxattr of entry `name` in the directory open as
// `directory` (links followed). Where the kernel lacks the *at forms, the
// entry is reached by `fullPath` when given and short enough, else through
// /proc/self/fd.
ssize_t getAttributeAt(int directory, const char* name, const char* fullPath, const char* attribute,
                       void* buffer, std::size_t size);
int setAttributeAt(int directory, const char* name, const char* fullPath, const char* attribute,
                   const void* value, std::size_t size);

}  // namespace dos
