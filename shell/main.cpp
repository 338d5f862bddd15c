/*
 * Registers the terminal frontend before entering the shell, which never returns.
 */
#include "dos/terminal_frontend.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    auto frontend = dos::makeTerminalFrontend();
    dos::setFrontend(frontend.get());
    shell::programEntry(argc, argv);
}
