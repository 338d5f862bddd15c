// The file calls of the copy worker: whether two DOS paths reach one host
// file, an overwrite that is whole or not at all, and the read-then-write of
// one buffer in a single call that the host may carry out in its own
// page-aligned steps.
#pragma once

#include <cstdint>

namespace dos {

// Whether both paths name existing entries that are one host file (through
// another drive over the same directory, an alias, a link); false when
// either cannot be reached.
bool sameHostFile(const char* a, const char* b);

// Overwriting the existing file at path: fails as opening it for writing
// would (EACCES for a read-only file, a directory or a device), and
// otherwise gives a handle on a new file beside it, under a host name with a
// leading dot that no file window lists, written like any other and closed
// with closeReplacement. Where the
// directory refuses new files the file itself is opened and cut to 0 bytes
// instead.
int openReplacement(const char* path);
// keep true: puts the new file in the old one's place under the old one's
// host name, its permission bits kept; 0, or -1 with errno when closing or
// renaming failed, the new file then deleted and the old one as it was.
// keep false: deletes the new file (the file itself when it was opened in
// place) and gives 0.
int closeReplacement(int handle, bool keep);

// The attributes of the file a copy target handle writes (a new file of
// openCopyTarget, or what openReplacement opened), set as setAttributes
// sets them: read-only, hidden, system and archive. A new file that is to
// show archive alone is left as it is, for every new file shows so. 0, or
// -1 with errno (EBADF for a handle that is no copy target).
int setCopyAttributes(int handle, std::uint8_t attributes);

// INT 21h 3Fh from `source` into the buffer followed by 40h of what was read
// to `target`, as one call. Gives the bytes read: 0 at the end of the file
// (errno untouched) or when reading failed (errno set), and then nothing is
// written. `written` gets the bytes written, fewer than read (or -1, errno
// set) when writing failed. The host may move the bytes itself and ahead of
// the caller, so the buffer's contents are undefined afterwards; the files
// and their positions are always as the caller was told.
int copyBlock(int source, int target, void* buffer, unsigned count, int& written);

}  // namespace dos
