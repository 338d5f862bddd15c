#include "dos/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dos/dir_cache.h"
#include "dos/dos_names.h"
#include "dos/faults.h"
#include "dos/frontend.h"
#include "dos/host_at.h"
#include "dos/host_attributes.h"
#include "dos/host_paths.h"

namespace dos {

namespace {

// One entry read ahead: its position in the snapshot, its stat and what its
// extended attribute says.
struct ReadAheadEntry {
    int position = 0;
    bool found = false;
    struct stat st {};
    AttributeMemo memo;
};

}  // namespace

struct FindState {
    std::shared_ptr<const DirSnapshot> snapshot;
    std::string pattern;
    bool everyName = false;  // the pattern is *.*, which every name matches
    std::uint8_t mask = 0;
    int position = 0;  // -2 ".", -1 "..", then the snapshot's entries
    int directoryFd = -1;
    std::string hostPath;  // the directory and "/", then each entry's name
    std::size_t prefixLength = 0;
    // In a large directory, the next wanted entries read ahead, in order.
    std::vector<ReadAheadEntry> ahead;
    std::size_t aheadNext = 0;
    int aheadEnd = 0;  // the first position not yet looked at for reading ahead

    ~FindState() {
        if (directoryFd >= 0) ::close(directoryFd);
    }

    // The host path of an entry, for kernels without the *at calls.
    const char* fullPath(std::size_t index) {
        hostPath.resize(prefixLength);
        hostPath.append(snapshot->host(index));
        return hostPath.c_str();
    }
};

namespace {

constexpr std::uint8_t searchedBits = attrHidden | attrSystem | attrDirectory;

void fill(FindRecord& record, std::string_view name, std::uint8_t attributes,
          const struct stat& st) {
    record.attributes = attributes;
    packDateTime(st.st_mtime, record.date, record.time);
    record.size = (attributes & attrDirectory) ? 0 : dosSize(st.st_size);
    std::size_t n = name.copy(record.name, sizeof record.name - 1);
    record.name[n] = 0;
}

bool admitted(std::uint8_t attributes, std::uint8_t mask) {
    return (attributes & searchedBits & ~mask) == 0;
}

bool dotEntry(FindState& state, FindRecord& record, bool parent) {
    const char* name = parent ? ".." : ".";
    if (!(state.mask & attrDirectory) || !matchesPattern(name, state.pattern)) return false;
    struct stat st;
    if (faultHit(HostCall::Stat) || fstatat(state.directoryFd, name, &st, 0) != 0) return false;
    fill(record, name, attributesAt(state.directoryFd, name, nullptr, st, nullptr), st);
    return true;
}

// Directories from this size on have their entries stat'ed, and their
// extended attributes read, by several threads, this many wanted entries at
// a time: each entry costs two system calls that one thread would make in
// turn. Only what the caller goes on to take is read, a batch at most ahead.
constexpr std::size_t readAheadMinimum = 512;
constexpr std::size_t readAheadBatch = 512;
// A count of the entries after those taken reads this many of them as a
// search would, so that a count of a few is exact; the rest are reckoned.
constexpr std::size_t exactlyCounted = 512;

bool wanted(const FindState& state, std::size_t index) {
    if (!state.everyName && !matchesPattern(state.snapshot->dos(index), state.pattern))
        return false;
    // Ordinary files are always wanted; skip a stat for the others early.
    return state.snapshot->type(index) != DT_DIR || (state.mask & attrDirectory);
}

bool statEntry(int directory, const char* name, struct stat& st) {
    return fstatat(directory, name, &st, 0) == 0 ||
           fstatat(directory, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Threads kept for reading ahead, started on first use: starting threads
// for every batch would cost more than they save. A forked child starts its
// own, as the parent's do not run there.
class ReadAheadWorkers {
  public:
    using Work = std::function<void(std::size_t from, std::size_t to)>;

    static ReadAheadWorkers& instance() {
        static std::vector<ReadAheadWorkers*> made;  // those of forked parents stay
        static pid_t owner = 0;
        if (owner != getpid()) {
            owner = getpid();
            made.push_back(new ReadAheadWorkers);
        }
        return *made.back();
    }

    // Runs work over [0, count) in parts, on these threads and the caller's.
    void run(std::size_t count, const Work& work) {
        std::size_t parts = std::min(helpers() + 1, std::max<std::size_t>(1, count / 32));
        if (parts == 1) {
            work(0, count);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work_ = &work;
            count_ = count;
            parts_ = parts;
            nextPart_ = 1;
            finished_ = 1;
        }
        started_.notify_all();
        work(0, count / parts);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return finished_ == parts_; });
        work_ = nullptr;
    }

  private:
    // The helpers take no signals meant for the process: those go to the
    // thread that runs the program.
    std::size_t helpers() {
        if (threads_.empty()) {
            sigset_t all, old;
            sigfillset(&all);
            for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
                sigdelset(&all, fault);
            pthread_sigmask(SIG_BLOCK, &all, &old);
            std::size_t n = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
            for (std::size_t k = 1; k < n; ++k)
                threads_.emplace_back([this] { serve(); });
            for (std::thread& thread : threads_)
                thread.detach();
            pthread_sigmask(SIG_SETMASK, &old, nullptr);
        }
        return threads_.size();
    }

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            started_.wait(lock, [this] { return nextPart_ < parts_; });
            std::size_t part = nextPart_++;
            const Work& work = *work_;
            std::size_t from = count_ * part / parts_, to = count_ * (part + 1) / parts_;
            lock.unlock();
            work(from, to);
            lock.lock();
            if (++finished_ == parts_) done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable started_, done_;
    std::vector<std::thread> threads_;
    const Work* work_ = nullptr;
    std::size_t count_ = 0, parts_ = 0, nextPart_ = 0, finished_ = 0;
};

// Stats the entries and reads their extended attributes, on several
// threads; the memos they carry save reading attributes still valid.
void readEntries(FindState& state, std::vector<ReadAheadEntry>& entries) {
    const DirSnapshot& snapshot = *state.snapshot;
    bool attributes = !faultPending(HostCall::GetXattr);
    std::string prefix = state.hostPath.substr(0, state.prefixLength);
    ReadAheadWorkers::instance().run(entries.size(), [&](std::size_t from, std::size_t to) {
        std::string path = prefix;
        for (std::size_t k = from; k < to; ++k) {
            ReadAheadEntry& entry = entries[k];
            const char* name = snapshot.hostText(static_cast<std::size_t>(entry.position));
            if (!statEntry(state.directoryFd, name, entry.st)) continue;
            entry.found = true;
            if (!attributes) continue;
            path.resize(prefix.size());
            path.append(name);
            readAheadAttributes(state.directoryFd, name, path.c_str(), entry.st, entry.memo);
        }
    });
}

// The next wanted entries from `next` on, at most `limit`; `next` moves past
// the last entry looked at.
std::vector<ReadAheadEntry> wantedFrom(const FindState& state, int& next, std::size_t limit) {
    const DirSnapshot& snapshot = *state.snapshot;
    std::vector<ReadAheadEntry> entries;
    int end = static_cast<int>(snapshot.count());
    while (next < end && entries.size() < limit) {
        int position = next++;
        if (!wanted(state, static_cast<std::size_t>(position))) continue;
        ReadAheadEntry entry;
        entry.position = position;
        if (const AttributeMemo* known = snapshot.knownMemo(static_cast<std::size_t>(position)))
            entry.memo = *known;
        entries.push_back(entry);
    }
    return entries;
}

void readAhead(FindState& state) {
    state.ahead = wantedFrom(state, state.aheadEnd, readAheadBatch);
    state.aheadNext = 0;
    readEntries(state, state.ahead);
}

// The stat of the entry at `position`, read ahead or now; false when it is
// gone or the stat failed.
bool entryStat(FindState& state, int position, struct stat& st) {
    if (state.snapshot->count() < readAheadMinimum) {
        const char* name = state.snapshot->hostText(static_cast<std::size_t>(position));
        return statEntry(state.directoryFd, name, st);
    }
    auto skipTo = [&state, position] {
        while (state.aheadNext < state.ahead.size() &&
               state.ahead[state.aheadNext].position < position)
            ++state.aheadNext;
    };
    skipTo();
    if (state.aheadNext >= state.ahead.size() && position >= state.aheadEnd) {
        readAhead(state);
        skipTo();
    }
    if (state.aheadNext >= state.ahead.size()) return false;
    ReadAheadEntry& entry = state.ahead[state.aheadNext];
    if (entry.position != position || !entry.found) return false;
    st = entry.st;
    if (entry.memo.bits != -1)
        state.snapshot->memo(static_cast<std::size_t>(position)) = entry.memo;
    return true;
}

bool advance(FindRecord& record) {
    FindState& state = *record.state;
    const DirSnapshot& snapshot = *state.snapshot;
    while (state.position < static_cast<int>(snapshot.count())) {
        int position = state.position++;
        if (position < 0) {
            if (dotEntry(state, record, position == -1)) return true;
            continue;
        }
        std::size_t index = static_cast<std::size_t>(position);
        if (!wanted(state, index)) continue;
        struct stat st;
        if (faultHit(HostCall::Stat)) continue;
        if (!entryStat(state, position, st)) continue;
        std::uint8_t attributes = attributesAt(state.directoryFd, snapshot.hostText(index),
                                               state.fullPath(index), st, &snapshot.memo(index));
        if (!admitted(attributes, state.mask)) continue;
        fill(record, snapshot.dos(index), attributes, st);
        return true;
    }
    record.state.reset();
    errno = ENOENT;
    return false;
}

// An entry's attributes as its type gives them, without reading it.
std::uint8_t attributesByType(std::uint8_t type) {
    switch (type) {
        case DT_DIR:
            return attrDirectory;
        case DT_REG:
        case DT_LNK:
        case DT_UNKNOWN:
            return attrArchive;
        default:
            return attrSystem;
    }
}

int openSearchedDirectory(const std::string& path) {
    HostAt at(path);
    if (!at.ok()) return -1;
    return ::openat(at.directory(), at.rest(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    state->directoryFd = openSearchedDirectory(where.directory);
    if (state->directoryFd < 0) return false;
    state->snapshot = std::move(snapshot);
    state->pattern = where.dosName;
    state->everyName = state->pattern == "*.*";
    state->mask = attributes;
    state->position = where.dosDirectory.empty() ? 0 : -2;
    state->hostPath = joinHost(where.directory, "");
    state->prefixLength = state->hostPath.size();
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

int countFurther(const FindRecord& record, const FurtherFilter& accept) {
    if (!record.state) return 0;
    FindState& state = *record.state;
    const DirSnapshot& snapshot = *state.snapshot;
    auto counts = [&](std::size_t index, std::uint8_t attributes) {
        if (!admitted(attributes, state.mask)) return false;
        char name[13] = {};
        snapshot.dos(index).copy(name, 12);
        return accept(name, attributes);
    };
    int further = 0;
    int next = std::max(state.position, 0);
    std::vector<ReadAheadEntry> read = wantedFrom(state, next, exactlyCounted);
    readEntries(state, read);
    for (ReadAheadEntry& entry : read) {
        if (!entry.found) continue;
        std::size_t index = static_cast<std::size_t>(entry.position);
        AttributeMemo& memo = snapshot.memo(index);
        if (entry.memo.bits != -1) memo = entry.memo;
        std::uint8_t attributes = attributesAt(state.directoryFd, snapshot.hostText(index),
                                               state.fullPath(index), entry.st, &memo);
        further += counts(index, attributes);
    }
    // The rest by type, then corrected where their attributes were read.
    int from = next;
    for (; next < static_cast<int>(snapshot.count()); ++next) {
        std::size_t index = static_cast<std::size_t>(next);
        if (wanted(state, index)) further += counts(index, attributesByType(snapshot.type(index)));
    }
    for (const auto& [offset, memo] : snapshot.attributes) {
        int position = snapshot.indexAt(offset);
        if (position < from || memo.bits == -1) continue;
        auto index = static_cast<std::size_t>(position);
        if (!wanted(state, index)) continue;
        further +=
            counts(index, memo.attributes) - counts(index, attributesByType(snapshot.type(index)));
    }
    return further;
}

}  // namespace dos
