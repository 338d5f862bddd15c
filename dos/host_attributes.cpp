#include "dos/host_attributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "dos/critical.h"
#include "dos/faults.h"
#include "dos/find.h"
#include "dos/host_at.h"

namespace dos {

namespace {

constexpr const char* attributeName = "user.DOSATTRIB";
constexpr int noAttribute = -2;
constexpr std::uint8_t storedBits = attrReadOnly | attrHidden | attrSystem | attrArchive;

std::set<dev_t> devicesWithoutXattr;

bool unsupported(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP;
}

std::uint32_t little32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

int parseHex(const unsigned char* text, std::size_t size) {
    if (size < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return -1;
    unsigned value = 0;
    std::size_t i = 2;
    for (; i < size && text[i]; ++i) {
        unsigned char c = text[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0 || value > 0xFFFFFFF) return -1;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return i > 2 ? static_cast<int>(value & 0xFF) : -1;
}

// The extended attribute's DOS bits, or noAttribute; the entry is `name` in
// `directory`, or the host path `name` with AT_FDCWD.
int readAttributeBits(int directory, const char* name, const char* fullPath, dev_t device) {
    if (devicesWithoutXattr.count(device)) return noAttribute;
    unsigned char buffer[256];
    ssize_t got =
        faultHit(HostCall::GetXattr)
            ? -1
            : getAttributeAt(directory, name, fullPath, attributeName, buffer, sizeof buffer);
    if (got < 0) {
        if (unsupported(errno)) devicesWithoutXattr.insert(device);
        return noAttribute;
    }
    int bits = parseDosAttrib(buffer, static_cast<std::size_t>(got));
    return bits < 0 ? noAttribute : bits;
}

bool memoValid(const AttributeMemo& memo, const struct stat& st) {
    return memo.bits != -1 && memo.inode == st.st_ino && memo.ctime.tv_sec == st.st_ctim.tv_sec &&
           memo.ctime.tv_nsec == st.st_ctim.tv_nsec;
}

std::uint8_t attributesFrom(int bits, const struct stat& st) {
    std::uint8_t attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= attrDirectory;
    else if (!S_ISREG(st.st_mode))
        attributes |= attrSystem;
    if (bits >= 0)
        attributes |= static_cast<std::uint8_t>(bits & storedBits);
    else if (S_ISREG(st.st_mode))
        attributes |= attrArchive;
    if (!(st.st_mode & S_IWUSR)) attributes |= attrReadOnly;
    return attributes;
}

std::uint8_t attributesWithMemo(int directory, const char* name, const char* fullPath,
                                const struct stat& st, AttributeMemo* memo) {
    int bits = memo && memoValid(*memo, st)
                   ? memo->bits
                   : readAttributeBits(directory, name, fullPath, st.st_dev);
    std::uint8_t attributes = attributesFrom(bits, st);
    if (memo) *memo = AttributeMemo{st.st_ino, st.st_ctim, bits, attributes};
    return attributes;
}

int changeMode(const std::string& path, mode_t mode, int drive) {
    for (;;) {
        if (!faultHit(HostCall::Chmod) && chmodHost(path, mode) == 0) return 0;
        if (!retryDeviceError(drive, true)) return -1;
    }
}

mode_t writeBitsToRestore() {
    static mode_t bits = [] {
        mode_t mask = umask(022);
        umask(mask);
        return static_cast<mode_t>((S_IWUSR | S_IWGRP | S_IWOTH) & ~mask) | S_IWUSR;
    }();
    return bits;
}

}  // namespace

int parseDosAttrib(const unsigned char* data, std::size_t size) {
    const unsigned char* nul = static_cast<const unsigned char*>(std::memchr(data, 0, size));
    std::size_t textLength = nul ? static_cast<std::size_t>(nul - data) : size;
    int fromText = parseHex(data, textLength);
    if (!nul || textLength + 1 >= size) return fromText;
    // Binary: the text (maybe empty), then version and level as 16-bit
    // numbers on an even offset, then the level's record on a 4-byte offset.
    std::size_t pos = (textLength + 2) & ~std::size_t{1};
    if (pos + 4 > size) return fromText;
    unsigned version = data[pos] | (data[pos + 1] << 8);
    pos = (pos + 4 + 3) & ~std::size_t{3};
    if (version >= 2 && version <= 5)
        pos += 4;  // flags come first
    else if (version != 1)
        return fromText;
    if (pos + 4 > size) return fromText;
    return static_cast<int>(little32(data + pos) & 0xFF);
}

void readAheadAttributes(int directory, const char* name, const char* fullPath,
                         const struct stat& st, AttributeMemo& memo) {
    if (memoValid(memo, st) || devicesWithoutXattr.count(st.st_dev)) return;
    unsigned char buffer[256];
    ssize_t got = getAttributeAt(directory, name, fullPath, attributeName, buffer, sizeof buffer);
    if (got < 0 && unsupported(errno)) return;
    int bits = got < 0 ? noAttribute : parseDosAttrib(buffer, static_cast<std::size_t>(got));
    if (bits < 0) bits = noAttribute;
    memo = AttributeMemo{st.st_ino, st.st_ctim, bits, attributesFrom(bits, st)};
}

std::uint8_t attributesOf(const std::string& hostPath, const struct stat& st, AttributeMemo* memo) {
    HostAt at(hostPath);
    return attributesWithMemo(at.directory(), at.rest(), nullptr, st, memo);
}

std::uint8_t attributesAt(int directory, const char* name, const char* fullPath,
                          const struct stat& st, AttributeMemo* memo) {
    return attributesWithMemo(directory, name, fullPath, st, memo);
}

int setHostAttributes(const std::string& hostPath, std::uint8_t attributes, int drive) {
    struct stat st;
    if (faultHit(HostCall::Stat) || statHost(hostPath, st) != 0) return -1;
    std::uint8_t bits = attributes & storedBits;
    bool file = S_ISREG(st.st_mode);
    bool readOnly = bits & attrReadOnly;
    mode_t mode = st.st_mode & 07777;
    // The owner needs write permission to change an extended attribute.
    if (file && !(mode & S_IWUSR)) {
        mode |= writeBitsToRestore();
        if (changeMode(hostPath, mode, drive) != 0) return -1;
    }
    if (!devicesWithoutXattr.count(st.st_dev)) {
        char text[16];
        int length = std::snprintf(text, sizeof text, "0x%x", bits);
        for (;;) {
            if (!faultHit(HostCall::SetXattr) &&
                setAttributeOf(hostPath, attributeName, text,
                               static_cast<std::size_t>(length) + 1) == 0)
                break;
            if (unsupported(errno)) {
                devicesWithoutXattr.insert(st.st_dev);
                break;
            }
            if (!retryDeviceError(drive, true)) return -1;
        }
    }
    if (file && readOnly && changeMode(hostPath, mode & ~(S_IWUSR | S_IWGRP | S_IWOTH), drive) != 0)
        return -1;
    return 0;
}

void forgetExtendedAttributeSupport() {
    devicesWithoutXattr.clear();
}

void packDateTime(std::time_t t, std::uint16_t& date, std::uint16_t& time) {
    std::tm tm{};
    localtime_r(&t, &tm);
    int year = tm.tm_year + 1900;
    if (year < 1980) {
        date = (1 << 5) | 1;
        time = 0;
        return;
    }
    if (year > 2107) {
        date = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
        time = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

std::time_t unpackDateTime(std::uint16_t date, std::uint16_t time) {
    std::tm tm{};
    tm.tm_year = (date >> 9) + 80;
    tm.tm_mon = ((date >> 5) & 15) - 1;
    tm.tm_mday = date & 31;
    tm.tm_hour = time >> 11;
    tm.tm_min = (time >> 5) & 63;
    tm.tm_sec = (time & 31) * 2;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::uint32_t dosSize(off_t size) {
    return size > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<std::uint32_t>(size < 0 ? 0 : size);
}

}  // namespace dos
