// Host calls on entries named relative to an open directory, and on host
// paths of any length: the kernel takes at most PATH_MAX bytes of a path, so
// a longer one is reached through descriptors of the directories on its way.
#pragma once

#include <sys/stat.h>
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

// getxattr and setxattr of entry `name` in the directory open as
// `directory` (links followed). Where the kernel lacks the *at forms, the
// entry is reached by `fullPath` when given and short enough, else through
// /proc/self/fd.
ssize_t getAttributeAt(int directory, const char* name, const char* fullPath, const char* attribute,
                       void* buffer, std::size_t size);
int setAttributeAt(int directory, const char* name, const char* fullPath, const char* attribute,
                   const void* value, std::size_t size);

}  // namespace dos
