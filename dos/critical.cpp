#include "dos/critical.h"

#include <cerrno>
#include <cstdint>

#include "dos/bios.h"

namespace dos {

namespace {

// A block device's driver header: next-driver link, attribute word 0 (bit
// 15 clear), strategy and interrupt entries, unit count and blank name.
const std::uint8_t blockDeviceHeader[18] = {0xFF, 0xFF, 0xFF, 0xFF, 0,   0,   0,   0,   0,
                                            0,    1,    ' ',  ' ',  ' ', ' ', ' ', ' ', ' '};

}  // namespace

bool askCriticalHandler(int drive, unsigned errorCode, bool writing) {
    int saved = errno;
    CriticalErrorHandler handler = getCriticalErrorHandler();
    if (!handler || drive < 0) return false;
    unsigned deviceError = static_cast<unsigned>(drive & 0xFF) | (writing ? 0x100u : 0u);
    CriticalAnswer answer = handler(deviceError, errorCode, blockDeviceHeader);
    if (answer == CriticalAnswer::Abort) terminate(0);
    errno = saved;
    return answer == CriticalAnswer::Retry;
}

bool retryDeviceError(int drive, bool writing) {
    if (errno == EROFS) return askCriticalHandler(drive, errorWriteProtect, true);
    if (errno == EIO)
        return askCriticalHandler(drive, writing ? errorWriteFault : errorReadFault, writing);
    return false;
}

}  // namespace dos
