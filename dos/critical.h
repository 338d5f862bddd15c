// DOS device errors of host calls: EROFS is "Write protected disk" (code 0),
// a missing drive root "Drive not ready" (2), EIO "Write fault" (10) or "Read
// error" (11). Each goes to the hard-error hook of dos/bios.h with the drive;
// Retry repeats the host call, Fail (also the answer when no hook is in)
// lets the call fail with its errno, and Abort ends the program.
#pragma once

namespace dos {

constexpr unsigned errorWriteProtect = 0;
constexpr unsigned errorNotReady = 2;
constexpr unsigned errorWriteFault = 10;
constexpr unsigned errorReadFault = 11;

// Asks the hook about a device error on a drive (0 = A); true for Retry.
// errno is kept.
bool askCriticalHandler(int drive, unsigned errorCode, bool writing);

// After a failed host call: true when errno is a device error and the hook
// answered Retry.
bool retryDeviceError(int drive, bool writing);

}  // namespace dos
