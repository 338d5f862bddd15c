// Fuzzes the command prototypes of ZL.CFG and typed commands: any text splits
// into commands and expands without fault; the DOS form keeps to its limit
// and gives nothing after an error; a protected text survives whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "exec/macros.h"

namespace {

const exec::MacroValues dosValues{"LETTER.TXT", "LETTER", "C:\\", "C:\\LETTER.TXT", 'C', '\\'};
const exec::MacroValues hostValues{"'a b'", "'a'", "/", "'/a b'", 'C', '/'};

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (exec::hasTaggedMacro(text))
        check(text.find('$') != std::string_view::npos &&
              text.find_first_of("tT") != std::string_view::npos);
    for (const std::string& command : exec::splitCommands(text)) {
        exec::Expansion shown = exec::expandMacros(command, dosValues);
        if (shown.error != exec::MacroError::None) {
            check(shown.text.empty());
        } else if (command.find('$') != std::string::npos) {
            check(shown.text.size() <= exec::expansionLimit + 1);
        } else {
            check(shown.text == command);
        }
        exec::Expansion host = exec::expandMacros(command, hostValues, std::string::npos);
        check(host.error != exec::MacroError::TooLarge);
        if (shown.error == exec::MacroError::None) check(host.error == exec::MacroError::None);
        if (shown.error == exec::MacroError::UnknownMacro) check(host.error == shown.error);
    }
    std::vector<std::string> whole = exec::splitCommands(exec::protectFromMacros(text));
    check(whole.size() == 1);
    exec::Expansion same = exec::expandMacros(whole[0], dosValues, std::string::npos);
    check(same.error == exec::MacroError::None && same.text == text);
    return 0;
}
