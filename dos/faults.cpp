/*
 * Holds at most one pending fault for each kind of host call, in an array indexed by HostCall. A
 * later injectFault for a kind replaces the earlier one, and faultHit uses it up. DiskSpace must
 * stay the last enumerator, since it sizes the array.
 */
#include "dos/faults.h"

#include <array>
#include <cerrno>

namespace dos {

namespace {

struct Fault {
    int error = 0;
    int count = 0;
    int skip = 0;
};

std::array<Fault, static_cast<std::size_t>(HostCall::DiskSpace) + 1> faults{};
bool anyFault = false;

}  // namespace

void injectFault(HostCall call, int error, int count, int skip) {
    faults[static_cast<std::size_t>(call)] = Fault{error, count, skip};
    anyFault = true;
}

void clearFaults() {
    faults.fill(Fault{});
    anyFault = false;
}

bool faultPending(HostCall call) {
    return anyFault && faults[static_cast<std::size_t>(call)].count != 0;
}

bool faultHit(HostCall call) {
    if (!anyFault) return false;
    Fault& fault = faults[static_cast<std::size_t>(call)];
    if (fault.count == 0) return false;
    // With count 1 and skip 2, two calls pass and the third fails.
    if (fault.skip > 0) {
        --fault.skip;
        return false;
    }
    if (fault.count > 0) --fault.count;
    errno = fault.error;
    return true;
}

}  // namespace dos
