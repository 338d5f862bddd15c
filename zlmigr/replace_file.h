// Replacing a file's contents so that a failure leaves the old contents
// whole: the new bytes go to a temporary file beside the old one, which takes
// the old file's owner, mode and extended attributes and is renamed over it
// only once it is completely written. Where a new file could not be the old
// one in all but its bytes (the directory refuses new files, the file has
// other hard links, its owner or an attribute cannot be given to a new
// file), the file is rewritten in place instead, its new length taken before
// any old byte is overwritten.
#pragma once

#include <cstdint>
#include <span>

namespace zlmigr {

struct ReplaceResult {
    enum class Outcome {
        replaced,
        cannotOpen,   // the file cannot be written, or no file can be made beside it
                      // for a reason other than the directory's permission
        writeFailed,  // writing, flushing, closing or renaming the new file failed
    };
    Outcome outcome;
    int error;  // errno of the failure; 0 when replaced
};

// Replaces the contents of the existing regular file `path` with `bytes`,
// keeping its owner, group, permission bits, extended attributes and hard
// links. A symbolic link is followed: the file it names is replaced and the
// link stays. On failure no temporary file is left behind and the old file
// holds its old bytes (in place, they are put back when a write fails after
// the new length was taken).
ReplaceResult replaceFileContents(const char* path, std::span<const std::uint8_t> bytes);

}  // namespace zlmigr
