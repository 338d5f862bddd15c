// What the layer knows of host directories: each directory's entries in
// host-name byte order with their DOS names, kept while the directory is
// unchanged so that listing and resolving in large directories stays fast.
// A snapshot is checked against the directory's inode, times, size and link
// count on every use, and one taken while the directory was changing is
// reread (at most every 50 ms) until it has settled, so changes made by
// other programs show. A
// directory read again gives the entries it still holds the DOS names they
// had, and keeps what was read of their attributes.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dos/dos_names.h"
#include "dos/host_attributes.h"

namespace dos {

struct CachedEntry {
    std::uint32_t hostOffset = 0;  // into the snapshot's storage, NUL-terminated
    std::uint8_t hostLength = 0;
    std::uint8_t type = 0;  // d_type as the directory read gave it
};

struct DirSnapshot {
    std::string path;
    std::vector<char> storage;
    std::vector<CachedEntry> entries;
    DosNameTable dosNames;
    dev_t device = 0;
    ino_t inode = 0;
    timespec mtime{}, ctime{};
    off_t size = 0;
    nlink_t links = 0;
    mutable timespec readStart{};
    std::uint64_t nameSetHash = 0;
    // The attributes read of entries, by their host names' offsets (which
    // stay as entries come and go): only of those listed so far.
    mutable std::unordered_map<std::uint32_t, AttributeMemo> attributes;

    std::size_t count() const { return entries.size(); }
    std::string_view host(std::size_t i) const {
        return {storage.data() + entries[i].hostOffset, entries[i].hostLength};
    }
    const char* hostText(std::size_t i) const { return storage.data() + entries[i].hostOffset; }
    std::string_view dos(std::size_t i) const { return dosNames.name(i); }
    std::uint8_t type(std::size_t i) const { return entries[i].type; }
    // Index of the entry with this DOS name (upper case), or -1.
    int findDos(std::string_view dosName) const { return dosNames.find(dosName); }
    // Index of the entry with this host name, or -1.
    int findHost(std::string_view hostName) const;
    // What was read of an entry's attributes (a record kept for it).
    AttributeMemo& memo(std::size_t i) const { return attributes[entries[i].hostOffset]; }
    const AttributeMemo* knownMemo(std::size_t i) const;
    // Index of the entry whose host name is stored at this offset, or -1.
    int indexAt(std::uint32_t hostOffset) const;
};

// The snapshot of a host directory; nullptr with errno set when it cannot be
// read. Snapshots stay valid for their holders after the cache moves on.
std::shared_ptr<const DirSnapshot> directorySnapshot(const std::string& hostDirectory);

// Drops what is known of a directory after the layer itself changed it.
void forgetDirectory(const std::string& hostDirectory);
// After the layer itself made, removed or renamed one entry of a directory:
// a snapshot read moments before follows the change without reading the
// directory again, every other entry keeping its DOS name where a fresh
// read with the names kept would; others are dropped, as by forgetDirectory.
void noteEntryAdded(const std::string& hostDirectory, std::string_view hostName, std::uint8_t type);
void noteEntryRemoved(const std::string& hostDirectory, std::string_view hostName);
void noteEntryRenamed(const std::string& hostDirectory, std::string_view from, std::string_view to,
                      std::uint8_t type);
void forgetAllDirectories();

}  // namespace dos
