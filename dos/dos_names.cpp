#include "dos/dos_names.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace dos {

namespace {

constexpr char tailDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr unsigned tailCount = 36 * 36 * 36;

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

// Up to `limit` characters of `text` made valid, blanks and dots dropped.
void appendValid(std::string& out, std::string_view text, std::size_t limit) {
    std::size_t taken = 0;
    for (char c : text) {
        if (taken == limit) break;
        if (c == ' ' || c == '.') continue;
        out += aliasCharacter(static_cast<unsigned char>(c));
        ++taken;
    }
}

std::uint32_t hashName(std::string_view name, unsigned attempt) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    if (attempt) {
        h ^= attempt * 0x9E3779B9u;
        h ^= h >> 16;
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
    }
    return h;
}

std::string makeAlias(std::string_view hostName, unsigned attempt) {
    std::string alias;
    std::string_view rest = hostName;
    bool dotName = !rest.empty() && rest[0] == '.';
    if (dotName) {
        alias += '.';
        rest.remove_prefix(1);
    }
    std::size_t lastDot = rest.rfind('.');
    bool hasExtension = lastDot != std::string_view::npos && lastDot > 0;
    std::string_view base = hasExtension ? rest.substr(0, lastDot) : rest;
    std::string extension;
    if (hasExtension) appendValid(extension, rest.substr(lastDot + 1), 3);
    // A dot name has one character less of base so that it fits 12 characters;
    // a directory that has used up every 3-character tail of a base gets
    // 5-character tails.
    bool wide = attempt >= 4 * tailCount;
    std::size_t baseLength = dotName && !extension.empty() ? 3 : 4;
    appendValid(alias, base, wide ? baseLength - 2 : baseLength);
    alias += '~';
    std::uint32_t tail = hashName(hostName, attempt);
    int digits = wide ? 5 : 3;
    char buffer[5];
    for (int i = digits - 1; i >= 0; --i, tail /= 36)
        buffer[i] = tailDigits[tail % 36];
    alias.append(buffer, digits);
    if (!extension.empty()) alias += '.' + extension;
    return alias;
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
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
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
    if (attempt == 0 && (isShortName(hostName) || isShortDotName(hostName)))
        return upperCopy(hostName);
    return makeAlias(hostName, attempt);
}

std::vector<std::string> assignDosNames(const std::vector<std::string_view>& sortedHostNames,
                                        unsigned* displaced) {
    std::size_t count = sortedHostNames.size();
    std::vector<std::string> names(count);
    std::unordered_set<std::string_view> taken;
    taken.reserve(count * 2);
    std::vector<std::size_t> aliased;
    unsigned moved = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view host = sortedHostNames[i];
        if (isShortName(host) || isShortDotName(host)) {
            names[i] = upperCopy(host);
            if (taken.insert(names[i]).second) continue;
            ++moved;
        }
        aliased.push_back(i);
    }
    for (std::size_t i : aliased) {
        for (unsigned attempt = 1;; ++attempt) {
            names[i] = makeAlias(sortedHostNames[i], attempt - 1);
            if (taken.insert(names[i]).second) break;
            if (attempt == 1) ++moved;
        }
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
