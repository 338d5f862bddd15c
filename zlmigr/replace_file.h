// Replacing a file's contents so that a failure leaves the old contents
// whole: the new bytes go to a temporary file beside the old one, which is
// renamed over it only once it is completely written. Where the directory
// refuses new files but the file itself may be written, it is rewritten in
// place instead.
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

// Replaces the contents of the existing file `path` with `bytes`, keeping
// its permission bits (and, where allowed, its owner and group). A symbolic
// link is followed: the file it names is replaced and the link stays. On
// failure no temporary file is left behind, and the old file is untouched
// unless it was being rewritten in place (then writeFailed, and the file
// holds what was written).
ReplaceResult replaceFileContents(const char* path, std::span<const std::uint8_t> bytes);

}  // namespace zlmigr
