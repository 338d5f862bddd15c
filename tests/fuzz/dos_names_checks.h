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
#include <functional>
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
// picks which of them the directory held before. With `stepwise`, the change
// is also followed an entry at a time.
inline void checkNaming(std::vector<std::string> hosts, std::uint8_t choice, bool stepwise = true) {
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
    Names newOwnNames, nowOwnNames;
    for (const std::string& host : now) {
        if (!standsForItself(host)) continue;
        nowOwnNames.insert(upper(host));
        if (!had.count(host)) newOwnNames.insert(upper(host));
    }
    auto checkKept = [&](const dos::DosNameTable& table) {
        checkTable(now, table, nowOwnNames);
        for (std::size_t i = 0; i < now.size(); ++i) {
            auto found = had.find(now[i]);
            if (found == had.end() || table.name(i) == found->second) continue;
            bool own = standsForItself(now[i]);
            // A short name kept aside takes its own name back where it is free.
            if (own && table.name(i) == upper(now[i])) continue;
            bool wasOwn = own && found->second == upper(now[i]);
            if (wasOwn || !newOwnNames.count(found->second)) std::abort();
        }
    };
    checkKept(nameAll(now, &previous));
    if (!stepwise) return;

    // The same change an entry at a time, as the layer follows its own
    // changes: where a step cannot be taken alone, all are named anew with
    // their names kept.
    dos::DosNameTable table = before;
    std::vector<std::string> current = earlier;
    auto nameAnew = [&](const std::function<std::string_view(std::size_t)>& kept) {
        dos::NameSource keptNames = kept;
        table = nameAll(current, &keptNames);
    };
    dos::NameSource currentHost = [&](std::size_t i) { return std::string_view(current[i]); };
    for (const std::string& host : earlier) {
        if (std::binary_search(now.begin(), now.end(), host)) continue;
        auto at = std::lower_bound(current.begin(), current.end(), host) - current.begin();
        auto index = static_cast<std::size_t>(at);
        if (table.eraseEntry(index, currentHost)) {
            current.erase(current.begin() + at);
            continue;
        }
        dos::DosNameTable old = table;
        current.erase(current.begin() + at);
        nameAnew([&](std::size_t i) { return old.name(i < index ? i : i + 1); });
    }
    for (auto added = now.rbegin(); added != now.rend(); ++added) {
        if (had.count(*added)) continue;
        auto at = std::lower_bound(current.begin(), current.end(), *added) - current.begin();
        auto index = static_cast<std::size_t>(at);
        current.insert(current.begin() + at, *added);
        if (table.insertEntry(index, currentHost)) continue;
        dos::DosNameTable old = table;
        nameAnew([&](std::size_t i) {
            return i == index ? std::string_view() : old.name(i < index ? i : i - 1);
        });
    }
    if (current != now) std::abort();
    checkKept(table);
}

}  // namespace names_fuzz
