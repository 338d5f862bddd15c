// Command prototypes: the "$" macros that stand for a file, its directory and
// its drive, their expansion, the tagged-file macros, and the "^" that
// separates the commands of one text.
//
// One walk serves two forms. The DOS form uses the names and paths the
// windows list (C:\DOCS\LETTER.TXT); it decides the errors and the length
// limit. The host form, in which commands are handed to the interpreter, puts
// host names and paths in their place, each one word of the shell.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "filewin/file_entry.h"

namespace exec {

// Output longer than this stops the DOS form's walk.
constexpr std::size_t expansionLimit = 150;

constexpr std::string_view unknownMacroText = "Unknown macro in string!";
constexpr std::string_view tooLargeText = "Expanded string is too large!";

// What the macros stand for in one command run for one file.
struct MacroValues {
    std::string name;       // "$c", "$t": NAME.EXT
    std::string baseName;   // "$x": the name up to its first "."
    std::string directory;  // "$p"
    std::string fullPath;   // "$f"
    char drive = 'C';       // "$d"
    // A "$p" that ends in this separator drops it when one follows in the
    // command (the root C:\ before "\").
    char separator = '\\';
};

enum class MacroError { None, UnknownMacro, TooLarge };

struct Expansion {
    std::string text;  // empty after an error
    MacroError error = MacroError::None;
};

// The command with every macro replaced. A command without "$" comes back
// unchanged whatever its length; otherwise output beyond `limit` characters
// is an error (the host form passes no limit).
Expansion expandMacros(std::string_view command, const MacroValues& values,
                       std::size_t limit = expansionLimit);

// Whether the text holds "$t" or "$xt" (any case) outside a "$$" pair.
bool hasTaggedMacro(std::string_view text);

// The commands of a text: split at each "^" not preceded by "$"; a "$"
// directly before a "^" goes and the "^" stays as a plain character. Empty
// commands are kept (the runner skips them).
std::vector<std::string> splitCommands(std::string_view text);

// A text that the splitting and the expansion give back exactly as it is:
// every "$" doubled, every "^" preceded by "$".
std::string protectFromMacros(std::string_view text);

// The DOS form for an entry of the current window: its directory field
// (the window's path when it has none), the drive of the window's path.
MacroValues dosMacroValues(const filewin::FileEntry& entry, std::string_view windowPath);
// The host form for the same entry: host paths and names quoted for the
// shell; a name that begins with "-" as "./name", so that it never reads
// as an option.
MacroValues hostMacroValues(const filewin::FileEntry& entry, std::string_view windowPath);

}  // namespace exec
