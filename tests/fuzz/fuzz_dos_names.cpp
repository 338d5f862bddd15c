// DOS names of a directory's host names, as dos_names_checks.h says. Input:
// a byte choosing which names the directory held before, then host names
// separated by "/".
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/fuzz/dos_names_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    names_fuzz::checkNaming(names_fuzz::hostNamesOf(rest), data[0]);
    return 0;
}
