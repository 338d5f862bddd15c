// The configuration files of the old layouts (versions 1 to 6) and the
// current record they become. Pure functions over the file's bytes, shared by
// the program and its fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "config/settings.h"

namespace zlmigr {

// What the first byte of a configuration file says about it.
enum class OldFileKind {
    convertible,       // versions 1 to 6
    invalid,           // 0 or above 7, and an empty file, which has no version
    alreadyConverted,  // version 7
};

// The length of the longest old layout (versions 5 and 6); bytes beyond it are
// never read.
constexpr std::size_t oldConfigMaxSize = 957;

OldFileKind classifyOldFile(std::span<const std::uint8_t> bytes);

// The record an old file becomes: the built-in defaults, overlaid with the
// fields that the file's version holds, in file order and as far as its bytes
// go (a field cut off by the end of the file keeps its default bytes from
// there on), with the old point-and-go table widened to the current entries.
// Any bytes are accepted; for a file that is not convertible the result is
// the defaults.
config::Settings convertOldConfig(std::span<const std::uint8_t> bytes);

}  // namespace zlmigr
