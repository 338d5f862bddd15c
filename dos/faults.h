// Fault injection for tests: makes a chosen kind of host call fail with a
// chosen errno (a full disk, a read error in mid-file, a read-only disk).
#pragma once

namespace dos {

enum class HostCall {
    Open,  // opening or creating a file
    Read,
    Write,
    Close,
    Seek,
    Stat,     // reading an entry's type, size, date
    ReadDir,  // listing a directory
    Rename,
    Remove,
    MakeDir,
    RemoveDir,
    ChangeDir,
    GetXattr,
    SetXattr,
    Chmod,
    SetTime,
    DiskSpace,
};

// After `skip` further calls of the kind succeed, the next `count` calls
// (-1: every one) fail with `error` without reaching the host.
void injectFault(HostCall call, int error, int count = 1, int skip = 0);
void clearFaults();

// Used by the layer before each host call: true (errno set) when this call
// is to fail.
bool faultHit(HostCall call);
// Whether calls of the kind are set to fail (counts nothing).
bool faultPending(HostCall call);

}  // namespace dos
