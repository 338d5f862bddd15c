// Terminal input: any bytes decode into keys without reading past the end,
// and every step either uses bytes or waits for more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dos/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        dos::DecodedInput input = dos::decodeKey(rest, false);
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
