// DOS names of host directory entries: valid 8.3 names stand for themselves,
// every other host name gets a hashed alias; and the DOS rules for matching
// names against wildcard patterns.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// A host name that is a valid 8.3 name ignoring case (and no device name).
bool isShortName(std::string_view hostName);

// A name beginning with "." whose rest is up to 8 valid characters without a
// further dot (".profile"): its own DOS name with the dot kept.
bool isShortDotName(std::string_view hostName);

// The DOS name a host name asks for before any collision: itself upper-cased
// when short, otherwise its alias with tail number `attempt` (0 first). The
// first few tails are 3 characters after up to 4 of the base; later ones,
// for directories where many names share those characters, 5 after 2.
std::string preferredDosName(std::string_view hostName, unsigned attempt = 0);

// Gives host name `i` of a directory (or the DOS name it had before).
using NameSource = std::function<std::string_view(std::size_t)>;

// The DOS names of one directory's entries, and the entry a DOS name finds.
class DosNameTable {
  public:
    // Names `count` entries given in host-name byte order. `previous` (may be
    // null) gives the DOS name each entry had when the directory was named
    // before, empty for an entry that is new. An entry keeps that name, except
    // an alias whose name a new host entry literally holds, and a short name
    // kept aside for a case variant that is gone, which takes its own name
    // back (as a fresh reading would give it). Short host names
    // stand for themselves where free, the first in byte order winning a tie;
    // every other entry gets an alias. Where aliases meet, the first in byte
    // order keeps it and the others try their next tails, a tail at a time,
    // so an alias is taken away only by a name that asked for it first. The
    // work grows with `count` alone, however many names share their first
    // letters.
    void assign(std::size_t count, const NameSource& host, const NameSource* previous = nullptr);

    // One entry added at `index` (the entries from there on move up one;
    // `host` gives the host names as they now stand), named as naming the
    // directory again would name it with the other entries kept. False, with
    // nothing changed, where that would move another entry's name: the
    // caller names the directory anew.
    bool insertEntry(std::size_t index, const NameSource& host);
    // Entry `index` removed (those after it move down one; `host` gives the
    // host names as they stood). False, with nothing changed, where another
    // entry would take its name back.
    bool eraseEntry(std::size_t index, const NameSource& host);

    std::size_t size() const { return names_.size(); }
    std::string_view name(std::size_t i) const;
    // Index of the entry with this DOS name (upper case), or -1.
    int find(std::string_view dosName) const;

  private:
    struct Candidate {
        std::uint32_t index = 0;
        std::uint32_t attempt = 0;
        std::uint32_t hash = 0;
        std::array<char, 12> name{};
    };
    struct Pending {
        std::uint32_t index;
        std::uint32_t attempt;
    };
    std::uint32_t slotValue(std::uint32_t index, std::uint32_t hash) const;
    std::uint32_t indexIn(std::uint32_t value) const;
    long slotOf(const std::array<char, 12>& name, std::uint32_t hash) const;
    int findPadded(const std::array<char, 12>& name, std::uint32_t hash) const;
    void insert(const Candidate& candidate);
    void erase(std::uint32_t index);
    void shiftIndexes(std::size_t from, int delta);
    bool placeInserted(const Candidate& candidate);
    void reindex();
    void sweep(const std::function<bool(Candidate&)>& next, const NameSource& host,
               const NameSource* previous, std::vector<std::uint8_t>& kinds,
               std::vector<Pending>& losers);
    void skipCrowdedTails(std::vector<Pending>& waiting, const NameSource& host);

    std::vector<std::array<char, 12>> names_;  // NUL-padded, not terminated at 12
    std::vector<std::uint32_t> slots_;         // open addressing by name: index + 1
    bool wideIndex_ = false;                   // no room for hash bits beside indices
};

// The names DosNameTable gives `sortedHostNames` from nothing. `displaced`
// counts names that did not get their first choice.
std::vector<std::string> assignDosNames(const std::vector<std::string_view>& sortedHostNames,
                                        unsigned* displaced = nullptr);

// A DOS path component as DOS reads it: upper-cased, the base cut to 8 and
// the extension to 3 characters ("." and ".." and dot names kept whole).
std::string normaliseComponent(std::string_view component);

// Whether a DOS name may be created: valid characters, 1..8 base, 0..3 ext.
bool isCreatableName(std::string_view dosName);

// DOS wildcard matching: * fills the rest of its field (name or extension)
// with ?, ? matches any character or the blank padding; "." and ".." match
// like names with an empty extension.
bool matchesPattern(std::string_view dosName, std::string_view pattern);
bool hasWildcards(std::string_view text);

// Characters DOS allows in names besides letters and digits.
bool isNameCharacter(unsigned char c);

}  // namespace dos
