// DOS attributes, dates and sizes of host entries: the attribute byte from
// the host type, the owner's write permission and the extended attribute
// user.DOSATTRIB; packed dates from modification times.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace dos {

struct CachedEntry;

// The attribute byte of a host entry whose stat (links followed) is `st`.
// `cached` (may be null) keeps the extended attribute between listings.
std::uint8_t attributesOf(const std::string& hostPath, const struct stat& st,
                          const CachedEntry* cached = nullptr);

// Reads the extended attribute of an entry into its cache, as attributesOf
// would, for entries read ahead by several threads at once: it records
// nothing program-wide, and an entry whose device turns out to lack
// extended attributes is left for attributesOf.
void readAheadAttributes(const std::string& hostPath, const struct stat& st,
                         const CachedEntry& cached);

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
