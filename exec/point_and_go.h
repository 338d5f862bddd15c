// Point-and-go (file extensions tied to command prototypes) and the
// user-defined keys Alt-F1 to Alt-F10, both tables of the Settings record.
#pragma once

#include <string_view>

#include "config/settings.h"
#include "runtime/keys.h"

namespace exec {

// The first defined point-and-go entry whose extensions list this one (with
// or without its dot, any case), or -1; an empty extension matches nothing.
int findPointAndGoEntry(const config::Settings& settings, std::string_view extension);

// Runs the prototype of the file's extension (the part of the name from its
// last "."); without a matching entry the command is abandoned with
// "<name> does not have a known extension, can't execute!".
void pointAndGo(std::string_view name, std::string_view extension);

// Runs the prototype of Alt-F1 (150) .. Alt-F10 (159); an undefined key
// abandons the command with "That UDK is not defined, can't execute!".
void userDefinedKey(runtime::KeyCode key);

}  // namespace exec
