/*
 * Turns a command text with "$" macros into runnable text for one file. splitCommands cuts the
 * text at "^" and expandMacros then fills in one command from a MacroValues, built by
 * dosMacroValues or hostMacroValues. The split has to come first, because expandMacros knows no
 * "$^" and reports it as an unknown macro. The host values are derived from the DOS values and are
 * already quoted, so the same walk serves both forms.
 */
#include "exec/macros.h"

#include <cctype>
#include <cstring>

#include "dos/environment.h"
#include "filewin/entry_store.h"
#include "filewin/paths.h"

namespace exec {

namespace {

char lowerCase(char c) {
    // tolower is undefined for a negative char, which a name or command byte above 127 can be.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The directory of "$p", without its closing separator when the command
// goes on with one.
std::string_view directoryBefore(const MacroValues& values, std::string_view rest) {
    std::string_view directory = values.directory;
    if (!directory.empty() && directory.back() == values.separator && !rest.empty() &&
        rest.front() == values.separator)
        directory.remove_suffix(1);
    return directory;
}

// The text of the macro letter (lower case) at the start of `rest`, which
// is what follows the letter; false for a letter that is no macro.
bool macroText(char letter, const MacroValues& values, std::string_view rest, std::string& out) {
    switch (letter) {
        case 'c':
        case 't':
            out = values.name;
            return true;
        case 'x':
            out = values.baseName;
            return true;
        case 'f':
            out = values.fullPath;
            return true;
        case 'p':
            out = directoryBefore(values, rest);
            return true;
        case 'd':
            out = std::string(1, values.drive);
            return true;
        default:
            return false;
    }
}

std::string nameUpToDot(std::string_view name) {
    // Without a dot, find gives npos and the whole name stays; A.B.C gives A.
    return std::string(name.substr(0, name.find('.')));
}

// A name as one word that no command takes for an option.
std::string shellWordForName(const std::string& name) {
    return dos::quoteForShell(!name.empty() && name[0] == '-' ? "./" + name : name);
}

std::string entryDirectory(const filewin::FileEntry& entry, std::string_view windowPath) {
    const char* directory = filewin::directoryText(entry.directory);
    return directory && *directory ? std::string(directory) : std::string(windowPath);
}

std::string entryName(const filewin::FileEntry& entry) {
    // A name that fills the array has no terminator, so the array's size bounds the length.
    return std::string(entry.name, strnlen(entry.name, sizeof entry.name));
}

char driveOf(std::string_view windowPath) {
    return windowPath.empty() ? 'C' : windowPath[0];
}

}  // namespace

Expansion expandMacros(std::string_view command, const MacroValues& values, std::size_t limit) {
    if (command.find('$') == std::string_view::npos) return {std::string(command)};
    std::string out;
    std::size_t i = 0;
    while (i < command.size() && out.size() <= limit) {
        if (command[i] != '$') {
            out += command[i++];
            continue;
        }
        if (i + 1 < command.size() && command[i + 1] == '$') {
            out += '$';
            i += 2;
            continue;
        }
        char letter = i + 1 < command.size() ? lowerCase(command[i + 1]) : '\0';
        // "$x" takes up three characters, the third skipped whichever it is: "$xt.bak" for
        // LETTER.TXT goes on at ".bak" and gives LETTER.bak.
        std::size_t next = i + 2 + (letter == 'x' ? 1 : 0);
        std::string text;
        // A command ending in "$x" puts next one past the end, where substr would throw; hence the
        // min. A lone "$" at the end has the letter '\0' and counts as unknown.
        if (!macroText(letter, values, command.substr(std::min(next, command.size())), text))
            return {{}, MacroError::UnknownMacro};
        if (out.size() + text.size() > limit) break;
        out += text;
        i = std::min(next, command.size());
    }
    // Text left over means that the limit stopped the walk: the break leaves i on the "$" of the
    // macro that did not fit, and none of its text is added.
    if (i < command.size()) return {{}, MacroError::TooLarge};
    return {std::move(out)};
}

bool hasTaggedMacro(std::string_view text) {
    for (std::size_t i = text.find('$'); i != std::string_view::npos; i = text.find('$', i)) {
        char first = i + 1 < text.size() ? lowerCase(text[i + 1]) : '\0';
        char second = i + 2 < text.size() ? lowerCase(text[i + 2]) : '\0';
        if (first == 't' || (first == 'x' && second == 't')) return true;
        // Stepping over both characters of "$$" keeps the second from starting a macro, so "$$t"
        // is not tagged.
        i += first == '$' ? 2 : 1;
    }
    return false;
}

std::vector<std::string> splitCommands(std::string_view text) {
    std::vector<std::string> commands(1);
    for (char c : text) {
        std::string& command = commands.back();
        if (c != '^') {
            command += c;
        } else if (!command.empty() && command.back() == '$') {
            // The "$" already copied is overwritten, so "a$^b" stays one command, "a^b".
            command.back() = '^';
        } else {
            commands.emplace_back();
        }
    }
    return commands;
}

std::string protectFromMacros(std::string_view text) {
    std::string out;
    for (char c : text) {
        // "$^" becomes "$$$^"; splitCommands makes that "$$^", and expandMacros gives "$^" again.
        if (c == '$' || c == '^') out += '$';
        out += c;
    }
    return out;
}

MacroValues dosMacroValues(const filewin::FileEntry& entry, std::string_view windowPath) {
    MacroValues values;
    values.name = entryName(entry);
    values.baseName = nameUpToDot(values.name);
    values.directory = entryDirectory(entry, windowPath);
    values.fullPath = filewin::joinPath(values.directory, values.name);
    values.drive = driveOf(windowPath);
    values.separator = '\\';
    return values;
}

MacroValues hostMacroValues(const filewin::FileEntry& entry, std::string_view windowPath) {
    MacroValues dosForm = dosMacroValues(entry, windowPath);
    std::string directory = dos::hostPath(dosForm.directory.c_str());
    std::string fullPath = dos::hostPath(dosForm.fullPath.c_str());
    // A file the layer cannot place keeps its DOS names, still one word each.
    if (directory.empty() || fullPath.empty()) {
        directory = dosForm.directory;
        fullPath = dosForm.fullPath;
    }
    // The name comes from the host path, since its spelling may differ from the DOS one. Both
    // separators are searched because the fallback path is a DOS path.
    std::string name =
        dosForm.name.empty() ? std::string() : fullPath.substr(fullPath.find_last_of("/\\") + 1);
    MacroValues values;
    values.name = shellWordForName(name);
    // The name is cut before it is quoted; cutting a quoted word at its dot could lose the closing
    // quote.
    values.baseName = shellWordForName(nameUpToDot(name));
    values.directory = dos::quoteForShell(directory);
    values.fullPath = dos::quoteForShell(fullPath);
    values.drive = dosForm.drive;
    values.separator = '/';
    return values;
}

}  // namespace exec
