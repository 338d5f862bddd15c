// What the layer knows of host directories: each directory's entries in
// host-name byte order with their DOS names, kept while the directory is
// unchanged so that listing and resolving in large directories stays fast.
// A snapshot is checked against the directory's inode, times, size and link
// count on every use, and one taken while the directory was changing is
// reread (at most every 50 ms) until it has settled, so changes made by
// other programs show.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct CachedEntry {
    std::string_view host;  // points into the snapshot's storage
    char dos[13] = {};
    std::uint8_t type = 0;  // d_type as the directory read gave it
    // The extended attribute's DOS bits as last read, valid while the inode
    // and its change time are these (setting attributes changes ctime).
    mutable ino_t attributeInode = 0;
    mutable timespec attributeCtime{};
    mutable int attributeBits = -1;  // -1: none read yet; -2: no attribute
};

struct DirSnapshot {
    std::string path;
    std::vector<char> storage;
    std::deque<std::string> addedNames;  // of entries the layer made since the read
    std::vector<CachedEntry> entries;
    std::vector<std::uint32_t> byDosName;  // open addressing: entry index + 1
    dev_t device = 0;
    ino_t inode = 0;
    timespec mtime{}, ctime{};
    off_t size = 0;
    nlink_t links = 0;
    mutable timespec readStart{};
    std::uint64_t nameSetHash = 0;

    // Index of the entry with this DOS name (upper case), or -1.
    int findDos(std::string_view dosName) const;
    // Index of the entry with this host name, or -1.
    int findHost(std::string_view hostName) const;
};

// The snapshot of a host directory; nullptr with errno set when it cannot be
// read. Snapshots stay valid for their holders after the cache moves on.
std::shared_ptr<const DirSnapshot> directorySnapshot(const std::string& hostDirectory);

// Drops what is known of a directory after the layer itself changed it.
void forgetDirectory(const std::string& hostDirectory);
// After the layer itself made, removed or renamed one entry of a directory:
// a snapshot read moments before follows the change without reading the
// directory again (others are dropped, as by forgetDirectory).
void noteEntryAdded(const std::string& hostDirectory, std::string_view hostName, std::uint8_t type);
void noteEntryRemoved(const std::string& hostDirectory, std::string_view hostName);
void noteEntryRenamed(const std::string& hostDirectory, std::string_view from, std::string_view to,
                      std::uint8_t type);
void forgetAllDirectories();

}  // namespace dos
