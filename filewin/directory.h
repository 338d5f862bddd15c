// Reading the current window's list from the disk, in normal mode (the DOS
// current directory) or show-dirs mode (a whole tree), with the window's
// selection criteria.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "filewin/file_entry.h"

namespace dos {
struct FindRecord;
}

namespace filewin {

// The visit operation of walkTree: exactly one argument given; 0 stops (a
// record) or skips (a directory).
using VisitOperation = int (*)(const dos::FindRecord* record, const char* directoryName);

// Rebuilds the current window's list; tags do not survive. The caller lays
// the window out and draws it. A read that stops at the window's capacity
// though more files match leaves a note of how many it listed of how many.
void readDirectory();
// "Listed 2515 of 100000 files" after such a read, once; empty otherwise.
std::string takeListingNote();
int addEntry(const dos::FindRecord* record, const char* directoryName);
// Visits `start` and every directory below it in pre-order: each directory is
// announced (visit(nullptr, path ending in "\")) and then its records given.
void walkTree(std::string_view start, std::uint8_t attributes, VisitOperation visit);
// The selection mask rule: "*" and "?" never cross the dot.
bool nameMatches(const char* name, const char* mask);
// Whether the current window's selection attributes admit these attributes.
bool attributesSelected(std::uint8_t attributes);
// The path by which a file operation reaches an entry of the current window:
// its bare name in a normal window, directory\name in show-dirs mode.
std::string entryPath(const FileEntry& entry);
std::string entryPath(const FileEntry& entry, std::string_view name);

}  // namespace filewin
