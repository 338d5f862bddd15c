// DOS names of a crowded directory, as dos_names_checks.h says: the host
// names of the input among more names of one base and extension than there
// are 3-character tails, so that aliases move to 5-character ones. Input as
// fuzz_dos_names takes it. Each run names some 48,000 entries, so runs are
// few; the other target covers the rest, and the change an entry at a time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "tests/fuzz/dos_names_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> hosts = names_fuzz::hostNamesOf(rest);
    char name[32];
    for (int i = 0; i < 48000; ++i) {
        std::snprintf(name, sizeof name, "crowd %06d.tmp", i);
        hosts.emplace_back(name);
    }
    names_fuzz::checkNaming(std::move(hosts), data[0], false);
    return 0;
}
