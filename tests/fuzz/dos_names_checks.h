// The checks of the DOS names fuzz targets: whatever the host names, every
// entry gets a distinct DOS name of DOS shape that finds it again; a short
// host name is its own DOS name unless a case variant before it holds that
// name; no alias is the own name of another entry; naming the same names
// again gives the same; and when the directory changes (names added, some
// gone), every entry that stays keeps its DOS name, unless it was an alias
// that a new host entry is literally named, and no alias is the own name of
// a new entry.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dos/dos_names.h"

namespace names_fuzz {

inline std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

inline bool standsForItself(std::string_view host) {
    return dos::isShortName(host) || dos::isShortDotName(host);
}

// Upper case, at most 12, the characters of names, "~" and dots: an 8.3 name
// or a dot name.
inline bool dosShaped(std::string_view name) {
    if (name.empty() || name.size() > 12) return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 'a' && u <= 'z') return false;
        if (c != '.' && !dos::isNameCharacter(u)) return false;
    }
    std::string_view rest = name[0] == '.' ? name.substr(1) : name;
    std::size_t dot = rest.find('.');
    std::string_view base = rest.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? "" : rest.substr(dot + 1);
    return !base.empty() && base.size() <= 8 && extension.size() <= 3 &&
           extension.find('.') == std::string_view::npos;
}

inline dos::DosNameTable nameAll(const std::vector<std::string>& hosts,
                                 const dos::NameSource* previous = nullptr) {
    dos::DosNameTable table;
    table.assign(
        hosts.size(), [&hosts](std::size_t i) { return std::string_view(hosts[i]); }, previous);
    return table;
}

using Names = std::unordered_set<std::string>;

// `ownNames`: names that no alias may be.
inline void checkTable(const std::vector<std::string>& hosts, const dos::DosNameTable& table,
                       const Names& ownNames) {
    if (table.size() != hosts.size()) std::abort();
    std::unordered_set<std::string_view> seen;
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        std::string_view name = table.name(i);
        if (!dosShaped(name) || !seen.insert(name).second) std::abort();
        if (table.find(name) != static_cast<int>(i)) std::abort();
        bool own = standsForItself(hosts[i]) && name == upper(hosts[i]);
        if (!own && ownNames.count(std::string(name))) std::abort();
    }
}

// Host names of the input: separated by "/" (the one byte a name cannot
// hold), without "." and "..".
inline std::vector<std::string> hostNamesOf(std::string_view text) {
    std::vector<std::string> hosts;
    while (!text.empty()) {
        std::size_t slash = text.find('/');
        std::string_view host = text.substr(0, slash);
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
        if (host.empty() || host == "." || host == ".." || host.size() > 255 ||
            host.find('\0') != std::string_view::npos)
            continue;
        hosts.emplace_back(host);
    }
    return hosts;
}

// Names the host names (any order, repeats allowed) and checks them; `choice`
// picks which of them the directory held before.
inline void checkNaming(std::vector<std::string> hosts, std::uint8_t choice) {
    std::sort(hosts.begin(), hosts.end());
    hosts.erase(std::unique(hosts.begin(), hosts.end()), hosts.end());
    Names ownNames;
    for (const std::string& host : hosts)
        if (standsForItself(host)) ownNames.insert(upper(host));
    dos::DosNameTable fresh = nameAll(hosts);
    checkTable(hosts, fresh, ownNames);
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        // A short name gives way only to a case variant before it.
        if (!standsForItself(hosts[i]) || fresh.name(i) == upper(hosts[i])) continue;
        int holder = fresh.find(upper(hosts[i]));
        if (holder < 0 || holder >= static_cast<int>(i) || upper(hosts[holder]) != upper(hosts[i]))
            std::abort();
    }
    dos::DosNameTable again = nameAll(hosts);
    for (std::size_t i = 0; i < hosts.size(); ++i)
        if (again.name(i) != fresh.name(i)) std::abort();

    // The directory before: the names the choice byte's low bits leave in.
    unsigned stride = (choice & 0x07) + 2;
    std::vector<std::string> earlier;
    for (std::size_t i = 0; i < hosts.size(); ++i)
        if ((i + (choice >> 3)) % stride != 0) earlier.push_back(hosts[i]);
    dos::DosNameTable before = nameAll(earlier);
    std::unordered_map<std::string, std::string> had;
    for (std::size_t i = 0; i < earlier.size(); ++i)
        had[earlier[i]] = std::string(before.name(i));
    // Some of them are gone now.
    std::vector<std::string> now;
    for (std::size_t i = 0; i < hosts.size(); ++i)
        if (!had.count(hosts[i]) || i % 5 != 1) now.push_back(hosts[i]);
    dos::NameSource previous = [&](std::size_t i) -> std::string_view {
        auto found = had.find(now[i]);
        return found == had.end() ? std::string_view() : std::string_view(found->second);
    };
    Names newOwnNames;
    for (const std::string& host : now)
        if (!had.count(host) && standsForItself(host)) newOwnNames.insert(upper(host));
    dos::DosNameTable after = nameAll(now, &previous);
    checkTable(now, after, newOwnNames);
    for (std::size_t i = 0; i < now.size(); ++i) {
        auto found = had.find(now[i]);
        if (found == had.end() || after.name(i) == found->second) continue;
        bool wasOwn = standsForItself(now[i]) && found->second == upper(now[i]);
        if (wasOwn || !newOwnNames.count(found->second)) std::abort();
    }
}

}  // namespace names_fuzz
