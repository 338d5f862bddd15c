// The program's DOS environment and its children.
#pragma once

#include <string>

namespace dos {

// The DOS view of a variable: PATH as DOS paths joined with ";", ZLFILES as a
// DOS path (the executable's directory when unset), COMSPEC; nullptr if unset.
const char* getEnv(const char* name);

// Runs a command text under the command interpreter and waits; gives its
// exit status (-1 when it could not be started).
int runCommand(const std::string& commandText);
// Starts the interactive command interpreter and waits.
int runShell();

}  // namespace dos
