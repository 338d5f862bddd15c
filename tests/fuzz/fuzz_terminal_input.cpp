// Terminal input: any bytes decode into keys without reading past the end,
// every step either uses bytes or waits for more, and a key decoded from the
// bytes read so far stays that key when more bytes arrive behind it (the
// terminal delivers input in pieces of any size).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dos/key_decoder.h"

namespace {

bool same(const dos::DecodedInput& a, const dos::DecodedInput& b) {
    return a.kind == b.kind && a.length == b.length && a.key.character == b.key.character &&
           a.key.scan == b.key.scan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        dos::DecodedInput input = dos::decodeKey(rest, false);
        for (std::size_t cut = 1; cut < std::min<std::size_t>(rest.size(), 24); ++cut) {
            dos::DecodedInput early = dos::decodeKey(rest.substr(0, cut), false);
            if (early.kind != dos::DecodedInput::Partial && !same(early, input)) std::abort();
        }
        if (input.kind == dos::DecodedInput::Partial) {
            if (input.length != 0) std::abort();
            // The escape wait runs out: the bytes must now be used.
            input = dos::decodeKey(rest, true);
            if (input.kind == dos::DecodedInput::Partial) std::abort();
        }
        if (input.length == 0 || input.length > rest.size()) std::abort();
        if (input.kind == dos::DecodedInput::CtrlBreak && input.key.character != 0) std::abort();
        rest.remove_prefix(input.length);
    }
    return 0;
}
