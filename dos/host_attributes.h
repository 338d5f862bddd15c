// DOS attributes, dates and sizes of host entries: the attribute byte from
// the host type, the owner's write permission and the extended attribute
// user.DOSATTRIB; packed dates from modification times.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace dos {

// What was last read of an entry's extended attribute: its DOS bits, valid
// while the entry's inode and change time are these (setting attributes
// changes the change time), and the attribute byte they gave.
struct AttributeMemo {
    ino_t inode = 0;
    timespec ctime{};
    int bits = -1;  // -1: none read yet; -2: no attribute
    std::uint8_t attributes = 0;
};

// The attribute byte of a host entry whose stat (links followed) is `st`.
// `memo` (may be null) keeps the extended attribute between listings.
std::uint8_t attributesOf(const std::string& hostPath, const struct stat& st,
                          AttributeMemo* memo = nullptr);
// The same for entry `name` of the directory open as `directory`; the
// host path `fullPath` (may be null) is for kernels without the *at calls.
std::uint8_t attributesAt(int directory, const char* name, const char* fullPath,
                          const struct stat& st, AttributeMemo* memo);

// Reads the extended attribute of an entry into `memo`, as attributesAt
// would, for entries read ahead by several threads at once: it records
// nothing program-wide, and an entry whose device turns out to lack
// extended attributes is left for attributesAt.
void readAheadAttributes(int directory, const char* name, const char* fullPath,
                         const struct stat& st, AttributeMemo& memo);

// The DOS bits held in a user.DOSATTRIB value: the text "0x%x" or Samba's
// binary versions 3 to 5 (and the older 1 and 2); -1 when not understood.
int parseDosAttrib(const unsigned char* data, std::size_t size);

// Sets read-only, hidden, system and archive of an existing host entry;
// 0, or -1 with errno. `drive` is for device errors.
int setHostAttributes(const std::string& hostPath, std::uint8_t attributes, int drive);

// Forgets which devices were found to lack user extended attributes.
void forgetExtendedAttributeSupport();

// Packed DOS date and time of a host time in local time, clamped to
// 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
void packDateTime(std::time_t t, std::uint16_t& date, std::uint16_t& time);
std::time_t unpackDateTime(std::uint16_t date, std::uint16_t time);

// A size as DOS shows it: at most 2^31 - 1.
std::uint32_t dosSize(off_t size);

}  // namespace dos
