// The program's DOS environment and its children.
#pragma once

#include <string>

namespace dos {

// The DOS view of a variable: PATH as DOS paths joined with ";", ZLFILES as a
// DOS path (the executable's directory when unset), COMSPEC; nullptr if unset.
const char* getEnv(const char* name);

// The host path a DOS path stands for (for texts handed to the host shell);
// a new last name as it would be created; empty when it cannot be resolved.
std::string hostPath(const char* dosPath);
// The DOS path of a host path; empty when it cannot be named within 64
// characters.
std::string dosPath(const char* hostPath);

// The command interpreter: COMSPEC, else SHELL, else /bin/sh (host path).
std::string commandInterpreter();

// Runs a command text under the command interpreter ("interpreter -c text")
// in the current directory and waits; gives its exit status (128 + the
// signal when a signal ended it; -1 when it could not be started).
int runCommand(const std::string& commandText);
// Starts the interactive command interpreter and waits.
int runShell();

}  // namespace dos
