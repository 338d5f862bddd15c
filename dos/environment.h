// The program's DOS environment and its children.
#pragma once

#include <string>
#include <string_view>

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

// A host path or name as one word of a command text: unchanged when it
// holds nothing but letters, digits and _./-+:,@%=, else in single quotes
// (a quote inside as '\'').
std::string quoteForShell(std::string_view text);

// Whether the existing host file a DOS path names has an execute permission.
bool hostExecutable(const char* dosPath);
// The command text that runs the file a DOS path names, as the shell takes
// it: "./name" when the file lies in the current directory, else its host
// path, quoted as above; empty when the path cannot be resolved.
std::string programCommand(const char* dosPath);

// When ZLLASTDIR names a file, writes the host path of the DOS current
// directory into it, with a line feed, so that a shell function started
// around the program can change into it afterwards. Nothing when unset or
// when the file cannot be written: the program is on its way out.
void recordLastDirectory();

// The command interpreter: COMSPEC, else SHELL, else /bin/sh (host path).
std::string commandInterpreter();

// The display while children run. Given, the terminal shows the user's own
// screen in the modes it had before the program; DOS text output goes there
// and keys are still read one at a time. Taken back, the program's screen
// returns, drawn anew. Giving it twice, or taking it back when it is not
// given, changes nothing.
void giveDisplay();
void takeDisplay();
bool displayGiven();

// Runs a command text under the command interpreter ("interpreter -c text")
// and waits; gives its exit status (128 + the signal when a signal ended
// it; -1 when it could not be started). The child starts in the host
// directory of the DOS current directory (not at all when that directory
// is gone) and has the display: when it is not given already, it is given
// for the child and taken back afterwards. The terminal's modes are put back
// as the child found them when it ends, however it ended.
int runCommand(const std::string& commandText);
// Starts the interactive command interpreter the same way and waits.
int runShell();

}  // namespace dos
