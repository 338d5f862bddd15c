/*
 * Routes clean-up, fatal errors and the quit dialog through one stored set of hooks. A null hook
 * is skipped, so exitProgram still ends the program before setProgramControl has run.
 */
#include "runtime/control.h"

#include "dos/bios.h"

namespace runtime {

namespace {

ProgramControl installed{};

}  // namespace

void abandonCommand(int code) {
    throw Abandon{code};
}

void setProgramControl(const ProgramControl& control) {
    installed = control;
}

void exitCleanUp() {
    if (installed.exitCleanUp) installed.exitCleanUp();
}

void exitProgram(int exitCode) {
    exitCleanUp();
    dos::terminate(exitCode);
}

void fatalError(const std::string& message) {
    if (installed.fatalError) installed.fatalError(message);
    // Reached if the hook is missing or returns.
    exitProgram(4);
}

void quitDialog() {
    if (installed.quitDialog) installed.quitDialog();
}

}  // namespace runtime
