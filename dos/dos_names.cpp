#include "dos/dos_names.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace dos {

namespace {

constexpr char tailDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isDeviceBase(std::string_view base) {
    // clang-format off
    static constexpr std::string_view devices[] = {
        "CON", "PRN", "AUX", "NUL", "CLOCK$",
        "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9",
        "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
    };
    // clang-format on
    if (base.size() > 6) return false;
    char buffer[8];
    for (std::size_t i = 0; i < base.size(); ++i)
        buffer[i] = upper(base[i]);
    std::string_view name(buffer, base.size());
    return std::find(std::begin(devices), std::end(devices), name) != std::end(devices);
}

bool allNameCharacters(std::string_view text) {
    for (char c : text)
        if (!isNameCharacter(static_cast<unsigned char>(c))) return false;
    return true;
}

// One character of an alias: upper-cased, forbidden and non-ASCII bytes as "_".
char aliasCharacter(unsigned char c) {
    return isNameCharacter(c) ? upper(static_cast<char>(c)) : '_';
}

// Up to `limit` characters of `text` made valid, blanks and dots dropped,
// written at `out`; gives how many.
std::size_t putValid(char* out, std::string_view text, std::size_t limit) {
    std::size_t taken = 0;
    for (char c : text) {
        if (taken == limit) break;
        if (c == ' ' || c == '.') continue;
        out[taken++] = aliasCharacter(static_cast<unsigned char>(c));
    }
    return taken;
}

constexpr std::uint32_t fnvBasis = 2166136261u;
constexpr std::uint32_t fnvPrime = 16777619u;

std::uint32_t hashBytes(std::string_view bytes) {
    std::uint32_t h = fnvBasis;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= fnvPrime;
    }
    return h;
}

// Where a DOS name goes in the table: names that differ in a character or
// two must not crowd one stretch of it.
std::uint32_t slotHash(std::string_view dosName) {
    std::uint32_t h = hashBytes(dosName);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// Tails after the first: the name's hash stirred with the attempt.
std::uint32_t tailHash(std::uint32_t nameHash, unsigned attempt) {
    if (attempt == 0) return nameHash;
    std::uint32_t h = nameHash ^ (attempt * 0x9E3779B9u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

// A name tries this many 3-character tails before it takes a 5-character
// one (with two characters of base), so that naming stays linear in the
// entries however many names share a base and extension; 5-character tails
// are hashed a few times, then go in order from the last, which always ends
// in a free one.
constexpr unsigned narrowAttempts = 8;
constexpr unsigned hashedWideAttempts = 16;
// When this many names of one base and extension miss their first tails,
// the 3-character tails are nearly used up: the rest go straight to 5.
constexpr std::size_t crowdedMisses = 36 * 36 * 36 / 4;
constexpr std::uint32_t wideTailCount = 36u * 36 * 36 * 36 * 36;

// What the aliases of one host name are made of, worked out once.
class AliasMaker {
  public:
    explicit AliasMaker(std::string_view hostName) : hash_(hashBytes(hostName)) {
        std::string_view rest = hostName;
        bool dotName = !rest.empty() && rest[0] == '.';
        if (dotName) rest.remove_prefix(1);
        std::size_t lastDot = rest.rfind('.');
        bool hasExtension = lastDot != std::string_view::npos && lastDot > 0;
        std::string_view base = hasExtension ? rest.substr(0, lastDot) : rest;
        if (hasExtension) {
            std::size_t n = putValid(extension_ + 1, rest.substr(lastDot + 1), 3);
            if (n > 0) {
                extension_[0] = '.';
                extensionLength_ = static_cast<std::uint8_t>(n + 1);
            }
        }
        // A dot name has one character less of base so that it fits 12.
        std::size_t baseLength = dotName && extensionLength_ > 0 ? 3 : 4;
        std::size_t lead = 0;
        if (dotName) narrow_[lead++] = '.';
        std::size_t n = putValid(narrow_ + lead, base, baseLength);
        narrowLength_ = static_cast<std::uint8_t>(lead + n);
        wideLength_ = static_cast<std::uint8_t>(lead + std::min(n, baseLength - 2));
    }

    // The alias with tail number `attempt`; 12 characters at most.
    std::size_t make(unsigned attempt, char* out) const {
        bool wide = attempt >= narrowAttempts;
        std::uint32_t tail;
        if (!wide)
            tail = tailHash(hash_, attempt);
        else if (attempt < narrowAttempts + hashedWideAttempts)
            tail = tailHash(hash_, attempt) % wideTailCount;
        else
            tail = (tailHash(hash_, narrowAttempts + hashedWideAttempts - 1) + attempt) %
                   wideTailCount;
        std::size_t n = wide ? wideLength_ : narrowLength_;
        std::memcpy(out, narrow_, n);
        out[n++] = '~';
        int digits = wide ? 5 : 3;
        for (int i = digits - 1; i >= 0; --i, tail /= 36)
            out[n + static_cast<std::size_t>(i)] = tailDigits[tail % 36];
        n += static_cast<std::size_t>(digits);
        std::memcpy(out + n, extension_, extensionLength_);
        return n + extensionLength_;
    }

    // The 3-character tails of this name share their other characters with
    // those of every name giving the same key.
    std::string narrowKey() const {
        return std::string(narrow_, narrowLength_) + std::string(extension_, extensionLength_);
    }

  private:
    std::uint32_t hash_;
    char narrow_[5] = {}, extension_[4] = {};
    std::uint8_t narrowLength_ = 0, wideLength_ = 0, extensionLength_ = 0;
};

bool standsForItself(std::string_view hostName) {
    return isShortName(hostName) || isShortDotName(hostName);
}

std::string upperCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = upper(c);
    return out;
}

// Splits a DOS name into base and extension the way matching sees it.
void splitName(std::string_view name, std::string_view& base, std::string_view& extension) {
    if (name == "." || name == "..") {
        base = name;
        extension = {};
        return;
    }
    std::size_t dot = name.find('.', !name.empty() && name[0] == '.' ? 1 : 0);
    base = name.substr(0, dot);
    extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool fieldMatches(std::string_view field, std::string_view pattern, std::size_t width) {
    width = std::max({width, field.size(), pattern.size()});
    for (std::size_t i = 0; i < width; ++i) {
        char p = i < pattern.size() ? pattern[i] : ' ';
        if (p == '*') return true;
        if (p == '?') continue;
        char n = i < field.size() ? field[i] : ' ';
        if (p != n) return false;
    }
    return true;
}

}  // namespace

bool isNameCharacter(unsigned char c) {
    static const auto table = [] {
        std::array<bool, 256> valid{};
        for (int c = 0; c < 256; ++c)
            valid[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       (c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr);
        return valid;
    }();
    return table[c];
}

bool isShortName(std::string_view hostName) {
    if (hostName.empty() || hostName[0] == '.') return false;
    std::size_t dot = hostName.find('.');
    std::string_view base = hostName.substr(0, dot);
    std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : hostName.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    if (dot != std::string_view::npos && extension.empty()) return false;
    return allNameCharacters(base) && allNameCharacters(extension) && !isDeviceBase(base);
}

bool isShortDotName(std::string_view hostName) {
    if (hostName.size() < 2 || hostName[0] != '.' || hostName == "..") return false;
    std::string_view rest = hostName.substr(1);
    return rest.size() <= 8 && allNameCharacters(rest);
}

std::string preferredDosName(std::string_view hostName, unsigned attempt) {
    if (attempt == 0 && standsForItself(hostName)) return upperCopy(hostName);
    char alias[12];
    return std::string(alias, AliasMaker(hostName).make(attempt, alias));
}

std::string_view DosNameTable::name(std::size_t i) const {
    const std::array<char, 12>& stored = names_[i];
    const void* end = std::memchr(stored.data(), 0, stored.size());
    std::size_t length =
        end ? static_cast<std::size_t>(static_cast<const char*>(end) - stored.data())
            : stored.size();
    return std::string_view(stored.data(), length);
}

namespace {

// An entry's candidate name in one sweep: its own, the one it had, or an
// alias with this tail number.
constexpr std::uint32_t ownName = 0xFFFFFFFFu;
constexpr std::uint32_t earlierName = 0xFFFFFFFEu;
constexpr std::uint32_t earlierOwnName = 0xFFFFFFFDu;  // the one it had, its own
constexpr std::uint32_t reclaimedName = 0xFFFFFFFCu;   // its own, for one kept aside

// How an entry was named so far.
enum : std::uint8_t { untriedKind, waitingKind, ownKind, keptKind, aliasKind };

std::array<char, 12> padded(std::string_view name) {
    std::array<char, 12> out{};
    name.copy(out.data(), out.size());
    return out;
}

}  // namespace

int DosNameTable::find(std::string_view dosName) const {
    if (slots_.empty() || dosName.size() > 12) return -1;
    return findPadded(padded(dosName), slotHash(dosName));
}

// A slot holds an entry's index + 1 in its low bits and, in a table of
// fewer than 2^24 entries, eight more bits of its name's hash above them, so
// that a probe rarely has to read a name that is not the one looked for.
std::uint32_t DosNameTable::slotValue(std::uint32_t index, std::uint32_t hash) const {
    return wideIndex_ ? index + 1 : ((hash >> 24) << 24) | (index + 1);
}

std::uint32_t DosNameTable::indexIn(std::uint32_t value) const {
    return (wideIndex_ ? value : value & 0xFFFFFFu) - 1;
}

long DosNameTable::slotOf(const std::array<char, 12>& name, std::uint32_t hash) const {
    std::size_t mask = slots_.size() - 1;
    std::uint32_t tag = wideIndex_ ? 0 : (hash >> 24) << 24;
    for (std::size_t slot = hash & mask; slots_[slot]; slot = (slot + 1) & mask) {
        std::uint32_t value = slots_[slot];
        if (!wideIndex_ && (value & 0xFF000000u) != tag) continue;
        if (std::memcmp(names_[indexIn(value)].data(), name.data(), name.size()) == 0)
            return static_cast<long>(slot);
    }
    return -1;
}

int DosNameTable::findPadded(const std::array<char, 12>& name, std::uint32_t hash) const {
    long slot = slotOf(name, hash);
    return slot < 0 ? -1 : static_cast<int>(indexIn(slots_[static_cast<std::size_t>(slot)]));
}

void DosNameTable::insert(const Candidate& candidate) {
    names_[candidate.index] = candidate.name;
    std::size_t mask = slots_.size() - 1;
    std::size_t slot = candidate.hash & mask;
    while (slots_[slot])
        slot = (slot + 1) & mask;
    slots_[slot] = slotValue(candidate.index, candidate.hash);
}

// Takes entry `index`'s name out of the table: linear probing's later
// members of the run move back over the hole unless their home lies after it.
void DosNameTable::erase(std::uint32_t index) {
    std::size_t mask = slots_.size() - 1;
    std::size_t hole = slotHash(name(index)) & mask;
    while (slots_[hole] && indexIn(slots_[hole]) != index)
        hole = (hole + 1) & mask;
    if (!slots_[hole]) return;
    slots_[hole] = 0;
    for (std::size_t next = (hole + 1) & mask; slots_[next] != 0; next = (next + 1) & mask) {
        std::size_t home = slotHash(name(indexIn(slots_[next]))) & mask;
        bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (stays) continue;
        slots_[hole] = slots_[next];
        slots_[next] = 0;
        hole = next;
    }
}

// The candidates of a sweep are made a few turns ahead of their turn, and
// the table slot each needs is fetched meanwhile: a large directory's table
// is larger than the processor's caches. A short name that finds an alias
// holding its name takes it; the alias waits for its next tail.
void DosNameTable::sweep(const std::function<bool(Candidate&)>& next, const NameSource& host,
                         const NameSource* previous, std::vector<std::uint8_t>& kinds,
                         std::vector<Pending>& losers) {
    constexpr std::size_t ahead = 8;
    std::array<Candidate, ahead> ring;
    std::size_t first = 0, held = 0;
    std::size_t mask = slots_.size() - 1;
    auto prepare = [&](Candidate& c) {
        char text[12];
        std::size_t length;
        if (c.attempt == ownName || c.attempt == reclaimedName) {
            std::string_view name = host(c.index);
            length = name.size();
            for (std::size_t k = 0; k < length; ++k)
                text[k] = upper(name[k]);
        } else if (c.attempt == earlierName || c.attempt == earlierOwnName) {
            length = (*previous)(c.index).copy(text, sizeof text);
        } else {
            length = AliasMaker(host(c.index)).make(c.attempt, text);
        }
        c.name = padded(std::string_view(text, length));
        c.hash = slotHash(std::string_view(text, length));
        __builtin_prefetch(&slots_[c.hash & mask]);
    };
    for (;;) {
        while (held < ahead) {
            Candidate& c = ring[(first + held) % ahead];
            if (!next(c)) break;
            prepare(c);
            ++held;
        }
        if (held == 0) return;
        const Candidate& c = ring[first];
        first = (first + 1) % ahead;
        --held;
        long slot = slotOf(c.name, c.hash);
        if (c.attempt == reclaimedName) {
            // A short name kept aside for a case variant takes its own back
            // where the variant is gone; it keeps the name it has otherwise
            // (or, where a host entry literally named like that name took
            // it meanwhile, waits for an alias).
            std::uint32_t holder = slot < 0 ? 0 : indexIn(slots_[static_cast<std::size_t>(slot)]);
            if (slot >= 0 && kinds[holder] == ownKind) continue;
            if (kinds[c.index] == keptKind) erase(c.index);
            kinds[c.index] = ownKind;
            if (slot >= 0) {
                slot = slotOf(c.name, c.hash);
                losers.push_back({holder, kinds[holder] == keptKind ? 0u : 1u});
                kinds[holder] = waitingKind;
                names_[c.index] = c.name;
                slots_[static_cast<std::size_t>(slot)] = slotValue(c.index, c.hash);
            } else {
                insert(c);
            }
            continue;
        }
        if (slot < 0) {
            insert(c);
            kinds[c.index] = c.attempt == earlierName      ? keptKind
                             : c.attempt >= earlierOwnName ? ownKind
                                                           : aliasKind;
            continue;
        }
        std::uint32_t holder = indexIn(slots_[static_cast<std::size_t>(slot)]);
        if (c.attempt == ownName && (kinds[holder] == keptKind || kinds[holder] == aliasKind)) {
            names_[c.index] = c.name;
            slots_[static_cast<std::size_t>(slot)] = slotValue(c.index, c.hash);
            kinds[c.index] = ownKind;
            losers.push_back({holder, kinds[holder] == keptKind ? 0u : 1u});
            kinds[holder] = waitingKind;
            continue;
        }
        losers.push_back({c.index, c.attempt >= earlierOwnName ? 0 : c.attempt + 1});
        kinds[c.index] = waitingKind;
    }
}

// The entries from `from` on move by `delta` in the table.
void DosNameTable::shiftIndexes(std::size_t from, int delta) {
    for (std::uint32_t& value : slots_) {
        if (value == 0 || indexIn(value) < from) continue;
        value = static_cast<std::uint32_t>(static_cast<std::int64_t>(value) + delta);
    }
}

void DosNameTable::reindex() {
    std::size_t tableSize = 16;
    while (tableSize < names_.size() * 2)
        tableSize *= 2;
    wideIndex_ = names_.size() >= (1u << 24) - 1;
    slots_.assign(tableSize, 0);
    for (std::size_t i = 0; i < names_.size(); ++i) {
        Candidate c;
        c.index = static_cast<std::uint32_t>(i);
        c.name = names_[i];
        c.hash = slotHash(name(i));
        insert(c);
    }
}

bool DosNameTable::insertEntry(std::size_t index, const NameSource& host) {
    std::string_view added = host(index);
    Candidate c;
    c.index = static_cast<std::uint32_t>(index);
    char text[12];
    std::size_t length = 0;
    if (standsForItself(added)) {
        for (char ch : added)
            text[length++] = upper(ch);
        c.name = padded(std::string_view(text, length));
        c.hash = slotHash(std::string_view(text, length));
        int holder = findPadded(c.name, c.hash);
        if (holder < 0) return placeInserted(c);
        // A case variant holds the name: an alias as for any other name.
        // An alias holding it would have to move aside.
        auto old = static_cast<std::size_t>(holder);
        if (upperCopy(host(old >= index ? old + 1 : old)) != name(old)) return false;
    }
    AliasMaker maker(added);
    for (unsigned attempt = 0;; ++attempt) {
        length = maker.make(attempt, text);
        c.name = padded(std::string_view(text, length));
        c.hash = slotHash(std::string_view(text, length));
        if (findPadded(c.name, c.hash) < 0) return placeInserted(c);
    }
}

bool DosNameTable::placeInserted(const Candidate& candidate) {
    shiftIndexes(candidate.index, 1);
    names_.insert(names_.begin() + candidate.index, candidate.name);
    if (names_.size() * 2 > slots_.size() || names_.size() >= (1u << 24) - 1)
        reindex();
    else
        insert(candidate);
    return true;
}

bool DosNameTable::eraseEntry(std::size_t index, const NameSource& host) {
    std::string_view removed = host(index);
    std::string held(name(index));
    if (standsForItself(removed) && held == upperCopy(removed)) {
        for (std::size_t j = 0; j < names_.size(); ++j)
            if (j != index && host(j).size() == removed.size() && standsForItself(host(j)) &&
                upperCopy(host(j)) == held)
                return false;
    }
    erase(static_cast<std::uint32_t>(index));
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(index));
    shiftIndexes(index + 1, -1);
    return true;
}

void DosNameTable::skipCrowdedTails(std::vector<Pending>& waiting, const NameSource& host) {
    if (waiting.size() < crowdedMisses) return;
    std::unordered_map<std::string, std::size_t> misses;
    for (const Pending& p : waiting)
        ++misses[AliasMaker(host(p.index)).narrowKey()];
    for (Pending& p : waiting)
        if (misses[AliasMaker(host(p.index)).narrowKey()] >= crowdedMisses)
            p.attempt = std::max(p.attempt, narrowAttempts);
}

void DosNameTable::assign(std::size_t count, const NameSource& host, const NameSource* previous) {
    names_.assign(count, {});
    wideIndex_ = count >= (1u << 24) - 1;
    std::size_t tableSize = 16;
    while (tableSize < count * 2)
        tableSize *= 2;
    slots_.assign(tableSize, 0);
    auto before = [previous](std::size_t i) {
        return previous ? (*previous)(i) : std::string_view();
    };
    std::vector<std::uint8_t> kinds(count, untriedKind);
    std::vector<Pending> waitingList;
    // One sweep over the entries not yet tried that `offer` puts forward.
    auto sweepOver = [&](auto offer) {
        std::size_t i = 0;
        sweep(
            [&](Candidate& c) {
                for (; i < count; ++i) {
                    if (i + 16 < count) __builtin_prefetch(host(i + 16).data());
                    std::uint32_t attempt;
                    if (!offer(i, attempt)) continue;
                    c.index = static_cast<std::uint32_t>(i++);
                    c.attempt = attempt;
                    return true;
                }
                return false;
            },
            host, previous, kinds, waitingList);
    };
    // Names kept from before are distinct already: first the short names
    // that stood for themselves, so that nothing new takes them, then the
    // aliases; a new short name may still take an alias's name, so that a
    // host entry literally named like an alias keeps that name.
    if (previous) {
        sweepOver([&](std::size_t i, std::uint32_t& attempt) {
            std::string_view old = before(i), name = host(i);
            if (kinds[i] != untriedKind) return false;
            if (old.empty() || old.size() != name.size() || !standsForItself(name)) return false;
            for (std::size_t k = 0; k < old.size(); ++k)
                if (old[k] != upper(name[k])) return false;
            attempt = earlierOwnName;
            return true;
        });
        sweepOver([&](std::size_t i, std::uint32_t& attempt) {
            attempt = earlierName;
            return kinds[i] == untriedKind && !before(i).empty();
        });
    }
    sweepOver([&](std::size_t i, std::uint32_t& attempt) {
        if (kinds[i] == keptKind && standsForItself(host(i))) {
            attempt = reclaimedName;
            return true;
        }
        if (kinds[i] != untriedKind) return false;
        attempt = standsForItself(host(i)) ? ownName : 0;
        return true;
    });
    // Ties are settled a tail at a time: every entry still without a name
    // tries its next tail, in host-name byte order, before any tries another.
    std::sort(waitingList.begin(), waitingList.end(),
              [](const Pending& a, const Pending& b) { return a.index < b.index; });
    skipCrowdedTails(waitingList, host);
    while (!waitingList.empty()) {
        std::vector<Pending> losers;
        std::size_t k = 0;
        sweep(
            [&](Candidate& c) {
                // One named meanwhile (a short name taking its own back) is done.
                while (k < waitingList.size() && kinds[waitingList[k].index] != waitingKind)
                    ++k;
                if (k == waitingList.size()) return false;
                if (k + 16 < waitingList.size())
                    __builtin_prefetch(host(waitingList[k + 16].index).data());
                c.index = waitingList[k].index;
                c.attempt = waitingList[k].attempt;
                ++k;
                return true;
            },
            host, previous, kinds, losers);
        waitingList.swap(losers);
    }
}

std::vector<std::string> assignDosNames(const std::vector<std::string_view>& sortedHostNames,
                                        unsigned* displaced) {
    DosNameTable table;
    table.assign(sortedHostNames.size(), [&](std::size_t i) { return sortedHostNames[i]; });
    std::vector<std::string> names;
    names.reserve(table.size());
    unsigned moved = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        names.emplace_back(table.name(i));
        moved += names.back() != preferredDosName(sortedHostNames[i]);
    }
    if (displaced) *displaced = moved;
    return names;
}

std::string normaliseComponent(std::string_view component) {
    if (component.empty() || component[0] == '.') return upperCopy(component);
    std::size_t dot = component.find('.');
    std::string out = upperCopy(component.substr(0, std::min<std::size_t>(dot, 8)));
    if (dot != std::string_view::npos) {
        std::string_view extension = component.substr(dot + 1);
        extension = extension.substr(0, std::min(extension.find('.'), std::size_t{3}));
        if (!extension.empty()) out += '.' + upperCopy(extension);
    }
    return out;
}

bool isCreatableName(std::string_view dosName) {
    return isShortName(dosName);
}

bool matchesPattern(std::string_view dosName, std::string_view pattern) {
    std::string_view base, extension, patternBase, patternExtension;
    splitName(dosName, base, extension);
    std::size_t dot = pattern.find('.');
    patternBase = pattern.substr(0, dot);
    patternExtension = dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
    if (base == "." || base == "..") {
        // "." and ".." have no name characters a pattern could spell but dots.
        if (pattern == base) return true;
        return fieldMatches("", patternExtension, 3) &&
               std::all_of(patternBase.begin(), patternBase.end(),
                           [](char c) { return c == '?' || c == '*'; });
    }
    return fieldMatches(base, patternBase, 8) && fieldMatches(extension, patternExtension, 3);
}

bool hasWildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

}  // namespace dos
