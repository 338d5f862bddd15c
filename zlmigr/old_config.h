// The configuration files of the old layouts (versions 1 to 6) and the
// current record they become. Pure functions over the file's bytes, shared by
// the program and its fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "config/settings.h"

namespace zlmigr {

// What a configuration file's first byte and length say about it.
enum class OldFileKind {
    convertible,       // versions 1 to 6, no longer than the version's layout
    invalid,           // 0 or above 7, an empty file, which has no version, and a
                       // file longer than its version's layout
    alreadyConverted,  // version 7
};

// The length of the longest old layout (versions 5 and 6).
constexpr std::size_t oldConfigMaxSize = 957;

// The length of the layout of versions 1 to 6 (936, 936, 938, 940, 957, 957).
std::size_t oldLayoutSize(std::uint8_t version);

// `bytes` is the whole file, or its first oldConfigMaxSize + 1 bytes.
OldFileKind classifyOldFile(std::span<const std::uint8_t> bytes);

// The record an old file becomes: the built-in defaults, overlaid with the
// fields that the file's version holds, in file order and as far as its bytes
// go (a field cut off by the end of the file keeps its default bytes from
// there on), with the old point-and-go table widened to the current entries.
// Any bytes are accepted; for a file that is not convertible the result is
// the defaults.
config::Settings convertOldConfig(std::span<const std::uint8_t> bytes);

}  // namespace zlmigr
