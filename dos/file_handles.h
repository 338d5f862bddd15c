// Inside the layer only: what the file calls of files.cpp and file_copy.cpp
// share about open handles and the checks made before opening a file.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace dos {

// The drive an open handle is on, for device errors; -1 when unknown.
void recordHandle(int fd, int drive);
int driveOfHandle(int fd);

// Sets errno and gives -1.
int failWith(int error);
// The stat of an entry with links followed; a dangling link as itself.
int statEntry(const std::string& host, struct stat& st);
// An existing entry that may be opened (for writing when asked): a regular
// file, not read-only; fills its stat and attribute byte. 0, or -1 (EACCES).
int checkOpenable(const std::string& host, bool writing, struct stat& st, std::uint8_t& attributes);

// Before any other call on a handle that copyBlock ran ahead on: the files
// and positions are put back where the caller believes them.
void settleCopyAhead(int handle);
// The handle is being closed.
void forgetCopyHandle(int handle);

// openCopyTarget made a new file, open on this handle.
void noteNewCopyTarget(int handle, const std::string& host);
// At the end of the program: a copy target still open never became whole
// and goes (a new file, or the file beside the one it was to replace).
void discardUnfinishedCopies();

}  // namespace dos
