#include "dos/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dos/dir_cache.h"
#include "dos/dos_names.h"
#include "dos/faults.h"
#include "dos/frontend.h"
#include "dos/host_attributes.h"
#include "dos/host_paths.h"

namespace dos {

struct FindState {
    std::shared_ptr<const DirSnapshot> snapshot;
    std::string pattern;
    std::uint8_t mask = 0;
    int position = 0;  // -2 ".", -1 "..", then the snapshot's entries
    int directoryFd = -1;
    std::string hostPath;  // the directory and "/", then each entry's name
    std::size_t prefixLength = 0;
    // A large directory's entries stat'ed ahead, by position; empty otherwise.
    std::vector<struct stat> stats;
    std::vector<char> statted;

    ~FindState() {
        if (directoryFd >= 0) ::close(directoryFd);
    }
};

namespace {

constexpr std::uint8_t searchedBits = attrHidden | attrSystem | attrDirectory;

void fill(FindRecord& record, const char* name, std::uint8_t attributes, const struct stat& st) {
    record.attributes = attributes;
    packDateTime(st.st_mtime, record.date, record.time);
    record.size = (attributes & attrDirectory) ? 0 : dosSize(st.st_size);
    std::strncpy(record.name, name, sizeof record.name - 1);
    record.name[sizeof record.name - 1] = 0;
}

bool admitted(std::uint8_t attributes, std::uint8_t mask) {
    return (attributes & searchedBits & ~mask) == 0;
}

bool dotEntry(FindState& state, FindRecord& record, bool parent) {
    const char* name = parent ? ".." : ".";
    if (!(state.mask & attrDirectory) || !matchesPattern(name, state.pattern)) return false;
    std::string path = state.snapshot->path;
    if (parent) path += "/..";
    struct stat st;
    if (faultHit(HostCall::Stat) || stat(path.c_str(), &st) != 0) return false;
    fill(record, name, attributesOf(path, st), st);
    return true;
}

// Directories from this size on have their entries stat'ed, and their
// extended attributes read, by several threads before the first is given:
// each entry costs two system calls that one thread would make in turn.
constexpr std::size_t readAheadMinimum = 512;

bool wanted(const FindState& state, const CachedEntry& entry) {
    if (!matchesPattern(entry.dos, state.pattern)) return false;
    // Ordinary files are always wanted; skip a stat for the others early.
    return entry.type != DT_DIR || (state.mask & attrDirectory);
}

bool statEntry(const FindState& state, const char* name, struct stat& st) {
    return fstatat(state.directoryFd, name, &st, 0) == 0 ||
           fstatat(state.directoryFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void readAhead(FindState& state) {
    const auto& entries = state.snapshot->entries;
    std::size_t count = entries.size();
    state.stats.resize(count);
    state.statted.assign(count, 0);
    bool attributes = !faultPending(HostCall::GetXattr);
    auto work = [&state, &entries, attributes](std::size_t from, std::size_t to) {
        std::string path = state.hostPath;
        for (std::size_t i = from; i < to; ++i) {
            const CachedEntry& entry = entries[i];
            if (!wanted(state, entry)) continue;
            path.resize(state.prefixLength);
            path.append(entry.host);
            if (!statEntry(state, path.c_str() + state.prefixLength, state.stats[i])) continue;
            state.statted[i] = 1;
            if (attributes) readAheadAttributes(path, state.stats[i], entry);
        }
    };
    std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::thread> threads;
    for (std::size_t k = 1; k < workers; ++k)
        threads.emplace_back(work, count * k / workers, count * (k + 1) / workers);
    work(0, count / workers);
    for (std::thread& thread : threads)
        thread.join();
}

bool advance(FindRecord& record) {
    FindState& state = *record.state;
    const auto& entries = state.snapshot->entries;
    while (state.position < static_cast<int>(entries.size())) {
        int position = state.position++;
        if (position < 0) {
            if (dotEntry(state, record, position == -1)) return true;
            continue;
        }
        const CachedEntry& entry = entries[position];
        if (!wanted(state, entry)) continue;
        struct stat st;
        std::string& path = state.hostPath;
        path.resize(state.prefixLength);
        path.append(entry.host);
        if (faultHit(HostCall::Stat)) continue;
        if (!state.stats.empty()) {
            if (!state.statted[position]) continue;
            st = state.stats[position];
        } else if (!statEntry(state, path.c_str() + state.prefixLength, st)) {
            continue;
        }
        std::uint8_t attributes = attributesOf(path, st, &entry);
        if (!admitted(attributes, state.mask)) continue;
        fill(record, entry.dos, attributes, st);
        return true;
    }
    record.state.reset();
    errno = ENOENT;
    return false;
}

}  // namespace

bool findFirst(const char* pattern, std::uint8_t attributes, FindRecord& record) {
    record.state.reset();
    Resolved where;
    if (resolveDosPath(pattern, where, Last::Pattern) != 0) return false;
    if (where.dosName.empty()) {
        errno = ENOENT;
        return false;
    }
    auto snapshot = driveDirectory(where.directory, where.drive);
    if (!snapshot) return false;
    auto state = std::make_shared<FindState>();
    state->directoryFd = ::open(where.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (state->directoryFd < 0) return false;
    state->snapshot = std::move(snapshot);
    state->pattern = where.dosName;
    state->mask = attributes;
    state->position = where.dosDirectory.empty() ? 0 : -2;
    state->hostPath = joinHost(where.directory, "");
    state->prefixLength = state->hostPath.size();
    if (state->snapshot->entries.size() >= readAheadMinimum) readAhead(*state);
    record.state = std::move(state);
    return advance(record);
}

bool findNext(FindRecord& record) {
    maybePresent();  // a long listing lets the keyboard and the signals in
    if (!record.state) {
        errno = ENOENT;
        return false;
    }
    return advance(record);
}

}  // namespace dos
