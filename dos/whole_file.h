// Writing a small file whole or not at all. The bytes go to a temporary
// file beside the real file (a symbolic link is followed, so the link
// stays), which takes over the old file's owner, mode and extended
// attributes and is renamed over it only once it is complete. Where no new
// file could stand in for the old one (the directory refuses new files, the
// file has other hard links, its owner or an attribute cannot be given to a
// new file) the file is rewritten in place instead: its new length is taken
// before an old byte is overwritten, and should the overwrite itself fail the
// old bytes are put back.
#pragma once

#include <cstddef>

namespace dos {

enum class ExistingFile { Replace, Refuse };

// Writes `size` bytes as the whole contents of the file at the DOS path
// `path`, which is created when it does not exist (a new DOS name gets a
// lower-case host name); with ExistingFile::Refuse an existing file is
// EEXIST. A read-only file is EACCES, a directory or a special file too. The
// file gets the archive attribute, as a file written does. Gives 0, or -1
// with errno from the call that failed, and then the file holds what it held
// before and nothing is left beside it. In place, the old bytes are held in
// memory while the new ones go in.
int writeWholeFile(const char* path, const void* bytes, std::size_t size,
                   ExistingFile existing = ExistingFile::Replace);

}  // namespace dos
