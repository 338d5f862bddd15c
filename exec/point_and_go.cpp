#include "exec/point_and_go.h"

#include <cctype>
#include <cstring>
#include <string>

#include "exec/run_command.h"
#include "ui/box.h"

namespace exec {

namespace {

constexpr std::string_view cannotExecute = "can't execute!";

// A fixed-width field of the Settings record up to its NUL or its end.
std::string_view fieldText(const char* field, std::size_t width) {
    return std::string_view(field, strnlen(field, width));
}

// The text between blanks, in upper case: " TXT DOC ".
std::string blankedUpperCase(std::string_view text) {
    std::string out = " ";
    for (char c : text)
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out + " ";
}

}  // namespace

int findPointAndGoEntry(const config::Settings& settings, std::string_view extension) {
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    if (extension.empty()) return -1;
    std::string key = blankedUpperCase(extension);
    for (int i = 0; i < config::pointAndGoCount; ++i) {
        const config::PointAndGoEntry& entry = settings.pointAndGo[i];
        std::string list = blankedUpperCase(fieldText(entry.extensions, sizeof entry.extensions));
        if (entry.defined != 0 && list.find(key) != std::string::npos) return i;
    }
    return -1;
}

void pointAndGo(std::string_view name, std::string_view extension) {
    int found = findPointAndGoEntry(config::settings, extension);
    if (found < 0)
        ui::messageBox(0, 1, {name, " does not have a known extension, ", cannotExecute});
    const config::PointAndGoEntry& entry = config::settings.pointAndGo[found];
    runCommand(std::string(fieldText(entry.command, sizeof entry.command)), entry.pause != 0,
               entry.read != 0);
}

void userDefinedKey(runtime::KeyCode key) {
    if (key < runtime::key::AltF1 || key > runtime::key::AltF10) return;
    const config::UserKeyEntry& entry = config::settings.userKeys[key - runtime::key::AltF1];
    if (entry.defined == 0) ui::messageBox(0, 1, {"That UDK is not defined, ", cannotExecute});
    runCommand(std::string(fieldText(entry.command, sizeof entry.command)), entry.pause != 0,
               entry.read != 0);
}

}  // namespace exec
