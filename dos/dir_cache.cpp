#include "dos/dir_cache.h"

#include <dirent.h>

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
    std::vector<std::string_view> hostNames(count);
    for (std::size_t i = 0; i < count; ++i)
        hostNames[i] = entries[i].host;
    std::vector<std::string> dosNames = assignDosNames(hostNames);
    std::size_t tableSize = 16;
    while (tableSize < count * 2)
        tableSize *= 2;
    snapshot->byDosName.assign(tableSize, 0);
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(entries[i].dos, dosNames[i].data(),
                    std::min<std::size_t>(dosNames[i].size(), 12));
        std::size_t slot = hashDosName(dosNames[i]) & (tableSize - 1);
        while (snapshot->byDosName[slot])
            slot = (slot + 1) & (tableSize - 1);
        snapshot->byDosName[slot] = static_cast<std::uint32_t>(i + 1);
    }
    return snapshot;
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
            if (settled(snapshot)) return found->second.snapshot;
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

void forgetAllDirectories() {
    cache.clear();
}

}  // namespace dos
