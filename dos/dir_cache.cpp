/*
 * Caches directory listings, each sorted by host name and paired with DOS names. directorySnapshot
 * compares a fresh stat with the one stored and then reuses the listing, rereads it to confirm it,
 * or builds a new one that inherits DOS names and attributes from the old. The note functions
 * apply single changes to a cached listing so that it need not be read again. Inode 0 marks a
 * listing as stale while its names are kept for that inheritance. A directory that cannot be read
 * gives null.
 */
#include "dos/dir_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "dos/faults.h"
#include "dos/host_at.h"

namespace dos {

namespace {

// A directory changed this recently may change again within the same tick
// of its file system's clock, unseen by a comparison of times.
constexpr long settleNanoseconds = 2'000'000'000L;
constexpr std::size_t cacheLimit = 64;
// What a directory's size says of its names is a guess, not a promise: the
// room reserved for them is never touched beyond what the names take.
constexpr off_t reserveLimit = 256L << 20;

// The snapshot is shared, so one still in use by a caller survives its slot being trimmed or
// replaced.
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

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool unchanged(const DirSnapshot& snapshot, const struct stat& st) {
    // Inode 0, set on a stale listing, matches no real directory, so such a listing is read again.
    return snapshot.device == st.st_dev && snapshot.inode == st.st_ino &&
           sameTime(snapshot.mtime, st.st_mtim) && sameTime(snapshot.ctime, st.st_ctim) &&
           snapshot.size == st.st_size && snapshot.links == st.st_nlink;
}

bool settled(const DirSnapshot& snapshot) {
    long long read = snapshot.readStart.tv_sec * 1'000'000'000LL + snapshot.readStart.tv_nsec;
    long long changedAt =
        std::max(snapshot.mtime.tv_sec * 1'000'000'000LL + snapshot.mtime.tv_nsec,
                 snapshot.ctime.tv_sec * 1'000'000'000LL + snapshot.ctime.tv_nsec);
    // With a change at 10 s, a listing read at 12.5 s is settled, as 10 is less than 10.5; one
    // read at 11 s is not and may have missed a later change in the same clock tick.
    return changedAt < read - settleNanoseconds;
}

// The names of a directory as read, in the order the host gave them.
struct NameList {
    std::vector<char> storage;
    std::vector<CachedEntry> entries;
    // Sum of the name hashes: it does not depend on the order of reading, and one name can be
    // added or subtracted later.
    std::uint64_t setHash = 0;
    timespec readStart{};
};

DIR* openDirectory(const std::string& path) {
    HostAt at(path);
    if (!at.ok()) return nullptr;
    int fd = ::openat(at.directory(), at.rest(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    DIR* dir = fdopendir(fd);
    if (!dir) ::close(fd);
    return dir;
}

bool readNames(const std::string& path, const struct stat& st, NameList& list) {
    // Taken before the directory is opened, so a change during the reading counts as later than it
    // and leaves the listing unsettled.
    clock_gettime(CLOCK_REALTIME, &list.readStart);
    if (faultHit(HostCall::ReadDir)) return false;
    DIR* dir = openDirectory(path);
    if (!dir) return false;
    off_t guess = std::clamp<off_t>(st.st_size, 4096, reserveLimit);
    list.storage.reserve(static_cast<std::size_t>(guess));
    list.entries.reserve(static_cast<std::size_t>(guess / 12));
    // readdir returns null both at the end and on an error; only errno tells them apart.
    errno = 0;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        std::size_t length = std::strlen(name);
        CachedEntry cached;
        cached.hostOffset = static_cast<std::uint32_t>(list.storage.size());
        cached.hostLength = static_cast<std::uint8_t>(length);
        cached.type = entry->d_type;
        list.entries.push_back(cached);
        list.storage.insert(list.storage.end(), name, name + length + 1);
        list.setHash += hashBytes(std::string_view(name, length));
    }
    int error = errno;
    closedir(dir);
    errno = error;
    return error == 0;
}

// For each entry, the index + 1 of the entry of the same host name in the
// snapshot read before (0 for none); both are in host-name byte order.
std::vector<std::uint32_t> matchEarlier(const DirSnapshot& now, const DirSnapshot& old) {
    std::vector<std::uint32_t> earlier(now.count(), 0);
    std::size_t j = 0;
    for (std::size_t i = 0; i < now.count() && j < old.count(); ++i) {
        std::string_view host = now.host(i);
        while (j < old.count() && old.host(j) < host)
            ++j;
        if (j < old.count() && old.host(j) == host) earlier[i] = static_cast<std::uint32_t>(j + 1);
    }
    return earlier;
}

void nameEntries(DirSnapshot& snapshot, const DirSnapshot* old) {
    NameSource host = [&snapshot](std::size_t i) { return snapshot.host(i); };
    if (!old || old->count() == 0) {
        snapshot.dosNames.assign(snapshot.count(), host);
        return;
    }
    std::vector<std::uint32_t> earlier = matchEarlier(snapshot, *old);
    NameSource previous = [&earlier, old](std::size_t i) {
        return earlier[i] ? old->dos(earlier[i] - 1) : std::string_view();
    };
    snapshot.dosNames.assign(snapshot.count(), host, &previous);
    if (old->attributes.empty()) return;
    for (std::size_t i = 0; i < snapshot.count(); ++i) {
        if (!earlier[i]) continue;
        // Attributes are keyed by offset into storage, and offsets differ between two readings, so
        // each is found under the old one and filed under the new.
        auto found = old->attributes.find(old->entries[earlier[i] - 1].hostOffset);
        if (found != old->attributes.end())
            snapshot.attributes.emplace(snapshot.entries[i].hostOffset, found->second);
    }
}

// Eight bytes of a name as a number that orders as they do.
std::uint64_t wordAt(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    // On a little-endian machine the first byte loads as the lowest; swapping makes it the
    // highest, so comparing numbers compares the names from the left.
    return __builtin_bswap64(word);
}

bool holdsNul(std::uint64_t word) {
    // A zero byte borrows in the subtraction: 00h gives FFh & FFh & 80h, which is 80h, while 41h
    // gives 40h & BEh & 80h, which is 0.
    return ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
}

// Host-name byte order, compared eight bytes at a time. The bytes after a
// name's NUL belong to the next one (or the padding), but two names of a
// directory differ at or before the first NUL of either, so they never
// decide.
bool hostNameBefore(const char* a, const char* b) {
    for (;; a += 8, b += 8) {
        std::uint64_t x = wordAt(a), y = wordAt(b);
        if (x != y) return x < y;
        // Equal up to the NUL: an entry is being compared with itself, and std::sort needs false
        // for that.
        if (holdsNul(x)) return false;
    }
}

void sortByHostName(std::vector<char>& storage, std::vector<CachedEntry>& entries) {
    // wordAt reads eight bytes from any position up to the last NUL, so the padding keeps the last
    // name's reads inside storage.
    storage.insert(storage.end(), sizeof(std::uint64_t), '\0');
    // Taken after the insert, which can move the buffer.
    const char* base = storage.data();
    std::sort(entries.begin(), entries.end(), [base](const CachedEntry& a, const CachedEntry& b) {
        return hostNameBefore(base + a.hostOffset, base + b.hostOffset);
    });
}

// Moves the buffers out of list, which is spent afterwards. Expects st from before the reading, so
// a change made in between shows up as a difference at the next use.
std::shared_ptr<DirSnapshot> buildSnapshot(const std::string& path, NameList& list,
                                           const struct stat& st, const DirSnapshot* old) {
    auto snapshot = std::make_shared<DirSnapshot>();
    snapshot->path = path;
    snapshot->storage = std::move(list.storage);
    snapshot->entries = std::move(list.entries);
    snapshot->nameSetHash = list.setHash;
    snapshot->readStart = list.readStart;
    snapshot->device = st.st_dev;
    snapshot->inode = st.st_ino;
    snapshot->mtime = st.st_mtim;
    snapshot->ctime = st.st_ctim;
    snapshot->size = st.st_size;
    snapshot->links = st.st_nlink;
    // Sorting comes first because the DOS names and the match with the old listing go by sorted
    // position.
    sortByHostName(snapshot->storage, snapshot->entries);
    nameEntries(*snapshot, old);
    return snapshot;
}

int statDirectory(const std::string& path, struct stat& st) {
    if (faultHit(HostCall::Stat)) return -1;
    HostAt at(path);
    return at.ok() ? fstatat(at.directory(), at.rest(), &st, 0) : -1;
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

// readStart stays as it was: following a change does not lengthen the time for which the names are
// trusted.
void takeStat(DirSnapshot& snapshot, const struct stat& st) {
    snapshot.device = st.st_dev;
    snapshot.inode = st.st_ino;
    snapshot.mtime = st.st_mtim;
    snapshot.ctime = st.st_ctim;
    snapshot.size = st.st_size;
    snapshot.links = st.st_nlink;
}

// Reads the entries at the time of each call and holds a reference, so the snapshot must outlive
// the result.
NameSource hostsOf(const DirSnapshot& snapshot) {
    return [&snapshot](std::size_t i) { return snapshot.host(i); };
}

bool removeName(DirSnapshot& snapshot, std::string_view removed) {
    int gone = snapshot.findHost(removed);
    if (gone < 0 ||
        !snapshot.dosNames.eraseEntry(static_cast<std::size_t>(gone), hostsOf(snapshot)))
        return false;
    // The DOS name is erased while the entry is still in place, and the attributes before the
    // entry that holds their key. The name's bytes stay in storage, so other offsets remain valid.
    snapshot.attributes.erase(snapshot.entries[static_cast<std::size_t>(gone)].hostOffset);
    snapshot.entries.erase(snapshot.entries.begin() + gone);
    snapshot.nameSetHash -= hashBytes(removed);
    return true;
}

bool addName(DirSnapshot& snapshot, std::string_view added, std::uint8_t type) {
    if (added.empty() || added.size() > 255 || snapshot.findHost(added) >= 0) return false;
    std::size_t at = 0, end = snapshot.count();
    while (at < end) {
        std::size_t middle = at + (end - at) / 2;
        if (snapshot.host(middle) < added)
            at = middle + 1;
        else
            end = middle;
    }
    std::size_t stored = snapshot.storage.size();
    snapshot.storage.insert(snapshot.storage.end(), added.begin(), added.end());
    snapshot.storage.push_back('\0');
    CachedEntry entry;
    entry.hostOffset = static_cast<std::uint32_t>(stored);
    entry.hostLength = static_cast<std::uint8_t>(added.size());
    entry.type = type;
    snapshot.entries.insert(snapshot.entries.begin() + static_cast<std::ptrdiff_t>(at), entry);
    // Unlike erasing, this comes after the entry is in place, so host(at) gives the new name. A
    // failure undoes entry and storage, and the hash is not yet touched.
    if (!snapshot.dosNames.insertEntry(at, hostsOf(snapshot))) {
        snapshot.entries.erase(snapshot.entries.begin() + static_cast<std::ptrdiff_t>(at));
        snapshot.storage.resize(stored);
        return false;
    }
    snapshot.nameSetHash += hashBytes(added);
    return true;
}

void noteChange(const std::string& path, std::string_view added, std::uint8_t type,
                std::string_view removed) {
    auto found = cache.find(path);
    if (found == cache.end()) return;
    std::shared_ptr<DirSnapshot>& held = found->second.snapshot;
    struct stat st;
    // A change is followed only in a listing read within 50 ms, because takeStat then adopts the
    // new stat and would hide an outside change that the names lack.
    if (held->inode == 0 || !recentlyRead(*held) || statDirectory(path, st) != 0) {
        held->inode = 0;
        return;
    }
    // A snapshot that a search still reads is left to it; the cache takes a
    // copy to change.
    if (held.use_count() > 1) held = std::make_shared<DirSnapshot>(*held);
    // The old name goes before the new one comes. If either step fails the listing may be half
    // changed, which is why it is marked stale.
    bool followed = (removed.empty() || removeName(*held, removed)) &&
                    (added.empty() || addName(*held, added, type));
    if (followed)
        takeStat(*held, st);
    else
        held->inode = 0;  // the next use reads it, the names kept
}

void trimCache() {
    // Runs before an insertion, so the map holds at most 64 listings.
    if (cache.size() < cacheLimit) return;
    auto oldest = std::min_element(cache.begin(), cache.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    cache.erase(oldest);
}

}  // namespace

int DirSnapshot::findHost(std::string_view hostName) const {
    std::size_t low = 0, high = count();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        if (host(middle) < hostName)
            low = middle + 1;
        else
            high = middle;
    }
    return low < count() && host(low) == hostName ? static_cast<int>(low) : -1;
}

const AttributeMemo* DirSnapshot::knownMemo(std::size_t i) const {
    auto found = attributes.find(entries[i].hostOffset);
    return found == attributes.end() ? nullptr : &found->second;
}

int DirSnapshot::indexAt(std::uint32_t hostOffset) const {
    // A removed name's bytes remain in storage, so an old offset can still be looked up. The
    // offsets are compared because a name removed and added again has a new one.
    int index = findHost(storage.data() + hostOffset);
    return index >= 0 && entries[static_cast<std::size_t>(index)].hostOffset == hostOffset ? index
                                                                                           : -1;
}

std::shared_ptr<const DirSnapshot> directorySnapshot(const std::string& path) {
    struct stat st;
    if (statDirectory(path, st) != 0) return nullptr;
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
            if (!readNames(path, st, list)) return nullptr;
            // The same names as before: only the time of reading moves on, and the DOS names stay.
            // With a change at 10 s, a reread at 12.6 s makes the listing settled and ends the
            // rereading.
            if (list.setHash == snapshot.nameSetHash &&
                list.entries.size() == snapshot.entries.size()) {
                snapshot.readStart = list.readStart;
                return found->second.snapshot;
            }
            found->second.snapshot = buildSnapshot(path, list, st, &snapshot);
            return found->second.snapshot;
        }
    }
    NameList list;
    if (!readNames(path, st, list)) return nullptr;
    // The listing being replaced, stale or not, still serves as the source of DOS names.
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
    // Kept for the names and attributes it read: the next use reads the names.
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

// Works as a removal and an addition, so attributes remembered for the old name are not carried
// over.
void noteEntryRenamed(const std::string& hostDirectory, std::string_view from, std::string_view to,
                      std::uint8_t type) {
    noteChange(hostDirectory, to, type, from);
}

void forgetAllDirectories() {
    // Unlike forgetDirectory this gives up the names too, so DOS names are then assigned afresh.
    cache.clear();
}

}  // namespace dos
