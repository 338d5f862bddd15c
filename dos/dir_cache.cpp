#include "dos/dir_cache.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <numeric>
#include <unordered_map>

#include "dos/dos_names.h"
#include "dos/faults.h"

namespace dos {

namespace {

// A directory changed this recently may change again within the same tick
// of its file system's clock, unseen by a comparison of times.
constexpr long settleNanoseconds = 2'000'000'000L;
constexpr std::size_t cacheLimit = 64;

struct CacheSlot {
    std::shared_ptr<DirSnapshot> snapshot;
    std::uint64_t lastUse = 0;
};

std::unordered_map<std::string, CacheSlot> cache;
std::uint64_t useCounter = 0;

std::uint64_t hashBytes(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h ^ (h >> 29);
}

std::uint32_t hashDosName(std::string_view name) {
    return static_cast<std::uint32_t>(hashBytes(name));
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool unchanged(const DirSnapshot& snapshot, const struct stat& st) {
    return snapshot.device == st.st_dev && snapshot.inode == st.st_ino &&
           sameTime(snapshot.mtime, st.st_mtim) && sameTime(snapshot.ctime, st.st_ctim) &&
           snapshot.size == st.st_size && snapshot.links == st.st_nlink;
}

bool settled(const DirSnapshot& snapshot) {
    long long read = snapshot.readStart.tv_sec * 1'000'000'000LL + snapshot.readStart.tv_nsec;
    long long changedAt =
        std::max(snapshot.mtime.tv_sec * 1'000'000'000LL + snapshot.mtime.tv_nsec,
                 snapshot.ctime.tv_sec * 1'000'000'000LL + snapshot.ctime.tv_nsec);
    return changedAt < read - settleNanoseconds;
}

struct NameList {
    std::vector<char> storage;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> names;  // offset, d_type
    std::uint64_t setHash = 0;
    timespec readStart{};
};

bool readNames(const std::string& path, NameList& list) {
    clock_gettime(CLOCK_REALTIME, &list.readStart);
    if (faultHit(HostCall::ReadDir)) return false;
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    list.storage.reserve(8192);
    errno = 0;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        std::size_t length = std::strlen(name);
        list.names.emplace_back(static_cast<std::uint32_t>(list.storage.size()), entry->d_type);
        list.storage.insert(list.storage.end(), name, name + length + 1);
        list.setHash += hashBytes(std::string_view(name, length));
    }
    int error = errno;
    closedir(dir);
    errno = error;
    return error == 0;
}

void assignNames(DirSnapshot& snapshot);

// Attributes read for entries that are still there need not be read again.
void carryAttributes(std::vector<CachedEntry>& entries, const DirSnapshot& old) {
    auto from = old.entries.begin();
    for (CachedEntry& entry : entries) {
        while (from != old.entries.end() && from->host < entry.host)
            ++from;
        if (from == old.entries.end()) return;
        if (from->host != entry.host) continue;
        entry.attributeInode = from->attributeInode;
        entry.attributeCtime = from->attributeCtime;
        entry.attributeBits = from->attributeBits;
    }
}

std::shared_ptr<DirSnapshot> buildSnapshot(const std::string& path, NameList& list,
                                           const struct stat& st, const DirSnapshot* old) {
    auto snapshot = std::make_shared<DirSnapshot>();
    snapshot->path = path;
    snapshot->storage = std::move(list.storage);
    snapshot->nameSetHash = list.setHash;
    snapshot->readStart = list.readStart;
    snapshot->device = st.st_dev;
    snapshot->inode = st.st_ino;
    snapshot->mtime = st.st_mtim;
    snapshot->ctime = st.st_ctim;
    snapshot->size = st.st_size;
    snapshot->links = st.st_nlink;
    std::size_t count = list.names.size();
    auto& entries = snapshot->entries;
    entries.resize(count);
    const char* base = snapshot->storage.data();
    for (std::size_t i = 0; i < count; ++i) {
        entries[i].host = std::string_view(base + list.names[i].first);
        entries[i].type = list.names[i].second;
    }
    std::sort(entries.begin(), entries.end(),
              [](const CachedEntry& a, const CachedEntry& b) { return a.host < b.host; });
    if (old) carryAttributes(entries, *old);
    assignNames(*snapshot);
    return snapshot;
}

void indexDosNames(DirSnapshot& snapshot) {
    std::size_t count = snapshot.entries.size();
    std::size_t tableSize = 16;
    while (tableSize < count * 2)
        tableSize *= 2;
    snapshot.byDosName.assign(tableSize, 0);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t slot = hashDosName(snapshot.entries[i].dos) & (tableSize - 1);
        while (snapshot.byDosName[slot])
            slot = (slot + 1) & (tableSize - 1);
        snapshot.byDosName[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

void assignNames(DirSnapshot& snapshot) {
    auto& entries = snapshot.entries;
    std::vector<std::string_view> hostNames(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        hostNames[i] = entries[i].host;
    std::vector<std::string> dosNames = assignDosNames(hostNames);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::memset(entries[i].dos, 0, sizeof entries[i].dos);
        std::memcpy(entries[i].dos, dosNames[i].data(),
                    std::min<std::size_t>(dosNames[i].size(), 12));
    }
    indexDosNames(snapshot);
}

bool hasOwnDosName(std::string_view host) {
    return isShortName(host) || isShortDotName(host);
}

// Whether another entry would take a removed entry's DOS name: an alias (it
// may have moved aside for it) or a host name that differs only in case.
bool someoneWantsName(const DirSnapshot& snapshot, const CachedEntry& removed) {
    if (std::strchr(removed.dos, '~') || !hasOwnDosName(removed.host)) return true;
    for (const CachedEntry& entry : snapshot.entries)
        if (&entry != &removed && entry.host.size() == removed.host.size() &&
            strncasecmp(entry.host.data(), removed.host.data(), entry.host.size()) == 0)
            return true;
    return false;
}

void takeStat(DirSnapshot& snapshot, const struct stat& st) {
    snapshot.device = st.st_dev;
    snapshot.inode = st.st_ino;
    snapshot.mtime = st.st_mtim;
    snapshot.ctime = st.st_ctim;
    snapshot.size = st.st_size;
    snapshot.links = st.st_nlink;
}

// The snapshot with one host name added and (or) one removed, the
// directory's new stat taken; the DOS names are given again in full only
// where the change can move another entry's name.
std::shared_ptr<DirSnapshot> changedSnapshot(const DirSnapshot& old, std::string_view added,
                                             std::uint8_t type, std::string_view removed,
                                             const struct stat& st) {
    int gone = removed.empty() ? -1 : old.findHost(removed);
    if (!removed.empty() && gone < 0) return nullptr;
    if (!added.empty() && old.findHost(added) >= 0) return nullptr;
    bool reassign = gone >= 0 && someoneWantsName(old, old.entries[gone]);
    std::string addedDos = added.empty() ? std::string() : preferredDosName(added);
    if (!added.empty() &&
        (!hasOwnDosName(added) || addedDos.size() > 12 || old.findDos(addedDos) >= 0))
        reassign = true;

    auto snapshot = std::make_shared<DirSnapshot>();
    snapshot->path = old.path;
    snapshot->storage.reserve(old.storage.size() + added.size() + 1);
    std::vector<std::pair<std::uint32_t, const CachedEntry*>> order;
    order.reserve(old.entries.size() + 1);
    bool placed = added.empty();
    auto append = [&](std::string_view name, const CachedEntry* from) {
        order.emplace_back(static_cast<std::uint32_t>(snapshot->storage.size()), from);
        snapshot->storage.insert(snapshot->storage.end(), name.begin(), name.end());
        snapshot->storage.push_back('\0');
    };
    for (std::size_t i = 0; i < old.entries.size(); ++i) {
        if (static_cast<int>(i) == gone) continue;
        const CachedEntry& entry = old.entries[i];
        if (!placed && added < entry.host) {
            append(added, nullptr);
            placed = true;
        }
        append(entry.host, &entry);
    }
    if (!placed) append(added, nullptr);
    const char* base = snapshot->storage.data();
    snapshot->entries.resize(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        CachedEntry& entry = snapshot->entries[i];
        if (order[i].second) {
            entry = *order[i].second;
        } else {
            entry.type = type;
            std::memcpy(entry.dos, addedDos.data(), std::min<std::size_t>(addedDos.size(), 12));
        }
        entry.host = std::string_view(base + order[i].first);
    }
    snapshot->nameSetHash = old.nameSetHash;
    if (!added.empty()) snapshot->nameSetHash += hashBytes(added);
    if (gone >= 0) snapshot->nameSetHash -= hashBytes(removed);
    snapshot->readStart = old.readStart;
    takeStat(*snapshot, st);
    if (reassign)
        assignNames(*snapshot);
    else
        indexDosNames(*snapshot);
    return snapshot;
}

// Names read this recently are trusted while the directory's stat is
// unchanged, settled or not: a change its stat does not show is found at
// the next use after this.
constexpr long trustNanoseconds = 50'000'000L;

bool recentlyRead(const DirSnapshot& snapshot) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    long long read = snapshot.readStart.tv_sec * 1'000'000'000LL + snapshot.readStart.tv_nsec;
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec - read < trustNanoseconds;
}

std::size_t slotOf(const DirSnapshot& snapshot, std::size_t index) {
    return hashDosName(snapshot.entries[index].dos) & (snapshot.byDosName.size() - 1);
}

// The entry indexes from `from` on move by `delta`.
void shiftIndexes(DirSnapshot& snapshot, std::size_t from, int delta) {
    for (std::uint32_t& value : snapshot.byDosName)
        if (value != 0 && value - 1 >= from) value = static_cast<std::uint32_t>(value + delta);
}

void unindex(DirSnapshot& snapshot, std::size_t index) {
    std::vector<std::uint32_t>& table = snapshot.byDosName;
    std::size_t mask = table.size() - 1;
    std::size_t hole = slotOf(snapshot, index);
    while (table[hole] != index + 1)
        hole = (hole + 1) & mask;
    table[hole] = 0;
    // Linear probing: later members of the run move back over the hole
    // unless their home slot lies after it.
    for (std::size_t next = (hole + 1) & mask; table[next] != 0; next = (next + 1) & mask) {
        std::size_t home = slotOf(snapshot, table[next] - 1);
        bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (stays) continue;
        table[hole] = table[next];
        table[next] = 0;
        hole = next;
    }
}

// One host name added or removed in a snapshot nobody else holds, when no
// other entry's DOS name moves; false when it cannot be done so.
bool changeInPlace(DirSnapshot& snapshot, std::string_view added, std::uint8_t type,
                   std::string_view removed) {
    int gone = removed.empty() ? -1 : snapshot.findHost(removed);
    if (!removed.empty() && (gone < 0 || someoneWantsName(snapshot, snapshot.entries[gone])))
        return false;
    std::string addedDos;
    if (!added.empty()) {
        if (snapshot.findHost(added) >= 0 || !hasOwnDosName(added)) return false;
        addedDos = preferredDosName(added);
        int holder = addedDos.size() > 12 ? 0 : snapshot.findDos(addedDos);
        if (holder >= 0 && holder != gone) return false;
    }
    if (gone >= 0) {
        unindex(snapshot, static_cast<std::size_t>(gone));
        snapshot.entries.erase(snapshot.entries.begin() + gone);
        shiftIndexes(snapshot, static_cast<std::size_t>(gone) + 1, -1);
        snapshot.nameSetHash -= hashBytes(removed);
    }
    if (!added.empty()) {
        const std::string& name = snapshot.addedNames.emplace_back(added);
        auto at = std::lower_bound(
            snapshot.entries.begin(), snapshot.entries.end(), added,
            [](const CachedEntry& entry, std::string_view host) { return entry.host < host; });
        auto index = static_cast<std::size_t>(at - snapshot.entries.begin());
        shiftIndexes(snapshot, index, 1);
        CachedEntry entry;
        entry.host = name;
        entry.type = type;
        std::memcpy(entry.dos, addedDos.data(), addedDos.size());
        snapshot.entries.insert(at, entry);
        if (snapshot.entries.size() * 2 > snapshot.byDosName.size()) {
            indexDosNames(snapshot);
        } else {
            std::size_t slot = slotOf(snapshot, index);
            while (snapshot.byDosName[slot] != 0)
                slot = (slot + 1) & (snapshot.byDosName.size() - 1);
            snapshot.byDosName[slot] = static_cast<std::uint32_t>(index + 1);
        }
        snapshot.nameSetHash += hashBytes(added);
    }
    return true;
}

void noteChange(const std::string& path, std::string_view added, std::uint8_t type,
                std::string_view removed) {
    auto found = cache.find(path);
    if (found == cache.end()) return;
    std::shared_ptr<DirSnapshot>& held = found->second.snapshot;
    struct stat st;
    if (held->inode == 0 || !recentlyRead(*held) || stat(path.c_str(), &st) != 0) {
        held->inode = 0;
        return;
    }
    // A snapshot only the cache holds changes where it is; one that a
    // search still reads is copied.
    if (held.use_count() == 1 && changeInPlace(*held, added, type, removed)) {
        takeStat(*held, st);
        return;
    }
    std::shared_ptr<DirSnapshot> updated = changedSnapshot(*held, added, type, removed, st);
    if (updated)
        held = updated;
    else
        held->inode = 0;
}

void trimCache() {
    if (cache.size() < cacheLimit) return;
    auto oldest = std::min_element(cache.begin(), cache.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    cache.erase(oldest);
}

}  // namespace

int DirSnapshot::findDos(std::string_view dosName) const {
    std::size_t mask = byDosName.size() - 1;
    for (std::size_t slot = hashDosName(dosName) & mask; byDosName[slot];
         slot = (slot + 1) & mask) {
        const CachedEntry& entry = entries[byDosName[slot] - 1];
        if (dosName == entry.dos) return static_cast<int>(byDosName[slot] - 1);
    }
    return -1;
}

int DirSnapshot::findHost(std::string_view hostName) const {
    auto it = std::lower_bound(
        entries.begin(), entries.end(), hostName,
        [](const CachedEntry& entry, std::string_view name) { return entry.host < name; });
    if (it == entries.end() || it->host != hostName) return -1;
    return static_cast<int>(it - entries.begin());
}

std::shared_ptr<const DirSnapshot> directorySnapshot(const std::string& path) {
    struct stat st;
    if (faultHit(HostCall::Stat) || stat(path.c_str(), &st) != 0) return nullptr;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return nullptr;
    }
    auto found = cache.find(path);
    if (found != cache.end()) {
        found->second.lastUse = ++useCounter;
        DirSnapshot& snapshot = *found->second.snapshot;
        if (unchanged(snapshot, st)) {
            if (settled(snapshot) || recentlyRead(snapshot)) return found->second.snapshot;
            NameList list;
            if (!readNames(path, list)) return nullptr;
            if (list.setHash == snapshot.nameSetHash &&
                list.names.size() == snapshot.entries.size()) {
                snapshot.readStart = list.readStart;
                return found->second.snapshot;
            }
            found->second.snapshot = buildSnapshot(path, list, st, &snapshot);
            return found->second.snapshot;
        }
    }
    NameList list;
    if (!readNames(path, list)) return nullptr;
    auto snapshot = buildSnapshot(path, list, st,
                                  found == cache.end() ? nullptr : found->second.snapshot.get());
    if (found == cache.end()) {
        trimCache();
        cache[path] = CacheSlot{snapshot, ++useCounter};
    } else {
        found->second.snapshot = snapshot;
    }
    return snapshot;
}

void forgetDirectory(const std::string& path) {
    // Kept only for the attributes it read: the next use reads the names.
    auto found = cache.find(path);
    if (found != cache.end()) found->second.snapshot->inode = 0;
}

void noteEntryAdded(const std::string& hostDirectory, std::string_view hostName,
                    std::uint8_t type) {
    noteChange(hostDirectory, hostName, type, {});
}

void noteEntryRemoved(const std::string& hostDirectory, std::string_view hostName) {
    noteChange(hostDirectory, {}, 0, hostName);
}

void noteEntryRenamed(const std::string& hostDirectory, std::string_view from, std::string_view to,
                      std::uint8_t type) {
    noteChange(hostDirectory, to, type, from);
}

void forgetAllDirectories() {
    cache.clear();
}

}  // namespace dos
