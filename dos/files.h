// The standard-library file calls over DOS paths ("C:\DOS\X.TXT", relative to
// the current drive and directory, case-insensitive 8.3 names). Failures give
// -1 (or nullptr) with errno set as the C library does; strerror gives the text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace dos {

// flags: O_RDONLY, O_WRONLY or O_RDWR, with O_CREAT, O_TRUNC, O_EXCL.
int open(const char* path, int flags);
int close(int handle);
// INT 21h 42h: the new position; EOVERFLOW beyond 2 GiB - 1, as DOS cannot
// say more.
long seek(int handle, long offset, int whence);
// The same with 64-bit positions, for the viewer, which shows files of any
// size: the new position, or -1.
std::int64_t seek64(int handle, std::int64_t offset, int whence);
// INT 21h 3Fh: the bytes read; 0 at the end of the file and also on a
// failure, which sets errno (the end leaves errno as it was).
int read(int handle, void* buffer, unsigned count);
// INT 21h 40h: the bytes written, or -1.
int write(int handle, const void* buffer, unsigned count);
// fopen's modes ("rb", "r+b", "wb", "w+b", ...) over a DOS path.
std::FILE* openStream(const char* path, const char* mode);
// The target of a copy, opened as open(path, flags | O_CREAT) and
// openStream(path, mode) do, except that a new file with the DOS name of the
// source file (a DOS path) takes the source's host name. A new file still
// open when the program ends is deleted: the copy it was for never finished.
int openCopyTarget(const char* path, int flags, const char* sourcePath);
std::FILE* openStreamCopyTarget(const char* path, const char* mode, const char* sourcePath);

// Within one drive (EXDEV otherwise); a file keeping its DOS name keeps its
// host name; an existing target is EACCES.
int rename(const char* from, const char* to);
int remove(const char* path);
int makeDirectory(const char* path);
int removeDirectory(const char* path);
int changeDirectory(const char* path);
// The current drive and directory: "C:\" or "C:\DOS\UTIL".
std::string currentDirectory();

// INT 21h 57h mode 1 on an open handle.
int setFileDateTime(int handle, std::uint16_t time, std::uint16_t date);
// INT 21h 43h: read (-1 on failure) and set (0 or -1) the attribute byte.
int getAttributes(const char* path);
int setAttributes(const char* path, std::uint8_t attributes);

}  // namespace dos
