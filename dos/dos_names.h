// DOS names of host directory entries: valid 8.3 names stand for themselves,
// every other host name gets a hashed alias; and the DOS rules for matching
// names against wildcard patterns.
#pragma once

#include <cstdint>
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
// when short, otherwise its alias with tail number `attempt` (0 first).
std::string preferredDosName(std::string_view hostName, unsigned attempt = 0);

// Gives each of `hostNames` (in host-name byte order) its DOS name: short
// names first in that order, then the aliases, each moving to its next tail
// while the name is taken. `displaced` counts names that did not get their
// first choice.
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
