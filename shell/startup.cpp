#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "config/settings.h"
#include "dos/bios.h"
#include "dos/drives.h"
#include "dos/ems.h"
#include "dos/environment.h"
#include "dos/files.h"
#include "dos/hooks.h"
#include "dos/memory.h"
#include "exec/run_command.h"
#include "fileops/attributes.h"
#include "fileops/copy.h"
#include "fileops/dos_verify.h"
#include "fileops/file_dates.h"
#include "fileops/login.h"
#include "fileops/move_erase.h"
#include "fileops/tagging.h"
#include "fileops/volume_label.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/drive_info.h"
#include "filewin/entry_store.h"
#include "filewin/file_window.h"
#include "filewin/paths.h"
#include "filewin/window_commands.h"
#include "runtime/heap.h"
#include "runtime/keys.h"
#include "setup/settings_io.h"
#include "setup/setup_menu.h"
#include "shell/main_loop.h"
#include "shell/shell.h"
#include "shell/startup_screen.h"
#include "tree/tree_commands.h"
#include "ui/box.h"
#include "ui/critical_error.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/status_line.h"
#include "viewer/viewer.h"

namespace shell {

ShellState state;

namespace {

std::string fatalMessage;

std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool isSwitchCharacter(char c) {
    return c == '/' || c == '-';
}

void takeSelectionMask(std::string mask) {
    state.commandLineMaskGiven = true;
    state.commandLineMaskSense = 1;
    if (!mask.empty() && mask[0] == '~') {
        state.commandLineMaskSense = 0;
        mask.erase(0, 1);
    }
    state.commandLineMask = mask.substr(0, 10);
}

// Applies the switches of one argument; gives true when /M takes the next
// argument as the selection mask.
bool applySwitches(const std::string& argument) {
    bool maskFollows = false;
    std::size_t i = 0;
    while (i < argument.size() && isSwitchCharacter(argument[i])) {
        char letter = i + 1 < argument.size() ? argument[i + 1] : '\0';
        switch (letter) {
            case 'C':
                config::settings.useEms = 0;
                break;
            case 'E':
                config::settings.useEms = 1;
                break;
            case 'F':
                config::settings.snowCheck = 0;
                break;
            case 'S':
                config::settings.snowCheck = 1;
                break;
            case 'M':
                maskFollows = true;
                break;
            default:
                ui::messageBox(
                    0, 0, {"Invalid command line option: ", argument.substr(i), " -- skipped!"});
                break;
        }
        i += 2;
    }
    return maskFollows;
}

void applyCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = upperCase(argv[i]);
        if (argument.empty() || !isSwitchCharacter(argument[0])) {
            state.startDirectory = argument;
            continue;
        }
        if (applySwitches(argument) && i + 1 < argc) takeSelectionMask(upperCase(argv[++i]));
    }
}

void checkProcessor() {
    if (dos::processorIs286OrLater()) return;
    dos::printText("\r\nThis version of Zelvaran requires a 286 or 386 processor!\r\n$");
    dos::terminate(2);
}

// Any key but F1 ends the wait. Help that cannot be shown abandons its
// command; there is none yet, so the wait goes on.
void waitForStartKey() {
    if (config::settings.bypassStartupWait) return;
    for (;;) {
        try {
            runtime::readKeyCode();
            return;
        } catch (const Abandon&) {
        }
    }
}

// Each subsystem gives the menu items of its commands their actions.
void installCommands() {
    ui::installHelp();
    setup::installSettingsCommands();
    setup::installSetupCommands();
    filewin::installWindowCommands();
    fileops::installLoginCommands();
    fileops::installTaggingCommands();
    fileops::installCopyCommands();
    fileops::installMoveEraseCommands();
    fileops::installAttributeCommands();
    fileops::installFileDateCommands();
    fileops::installVolumeLabelCommand();
    fileops::installDosVerifyCommand();
    tree::installTreeCommands();
    viewer::installViewerCommands();
    ui::setMenuAction(ui::mainBar, "Zelvaran Information", informationScreen);
    exec::installExecCommands();
}

// The first window's selection mask from /M, and its entry area; without an
// area the program cannot run (the entry store has said why).
void giveFirstWindowItsEntries() {
    filewin::FileWindow& window = filewin::current;
    if (state.commandLineMaskGiven) {
        window.maskSense = state.commandLineMaskSense;
        std::snprintf(window.selectionMask, sizeof window.selectionMask, "%s",
                      state.commandLineMask.c_str());
    }
    if (filewin::allocateEntryArea(window, config::settings.filesPerWindow) == 0) {
        ui::fatalTone();
        ui::restoreUserVideo();
        dos::terminate(4);
    }
    filewin::mapEntryArea(window);
}

void copyCurrentDirectoryInto(char* path) {
    std::snprintf(path, filewin::pathLimit + 1, "%s", dos::currentDirectory().c_str());
}

// The window's directory: where the program was started, or the start
// directory of the command line when it can be made current.
void readStartDirectory() {
    copyCurrentDirectoryInto(filewin::current.path);
    state.launchDirectory = filewin::current.path;
    if (const std::string& problem = dos::launchDirectoryProblem(); !problem.empty())
        ui::messageBox(0, 0, {"Can't switch to the directory started in: ", problem});
    if (state.startDirectory.empty()) return;
    if (filewin::changeToPath(state.startDirectory) != 0) {
        ui::messageBox(ui::withErrorText, 0, {"Can't switch to ", state.startDirectory, ": "});
        return;
    }
    copyCurrentDirectoryInto(filewin::current.path);
}

void drawFirstScreen() {
    ui::statusOutput = true;
    filewin::drawHeaderFrame();
    filewin::drawHeaderFields();
    if (filewin::current.extraInfo == 1) filewin::drawExtraInfoHeading();
    filewin::drawWindow(1);
    ui::drawBar(ui::mainBar);
}

// An abandoned command unwinds to here: the current bar is drawn again and
// the loop starts anew.
[[noreturn]] void runFromResumePoint() {
    for (;;) {
        try {
            for (;;) {
                mainLoop();
                quitDialog();
            }
        } catch (const Abandon&) {
            ui::drawBar(ui::menu.currentBar);
        }
    }
}

// Start-up in its fixed order, then the main loop for ever.
[[noreturn]] void startUp(int argc, char** argv) {
    dos::startDrives();
    dos::startMemory();
    ui::selectColor(ui::NormalText);
    ui::setUpDisplay();
    installCommands();
    setup::loadSettings();
    applyCommandLine(argc, argv);
    giveFirstWindowItsEntries();
    drawStartupScreen();
    ui::installCriticalErrorHandler();
    dos::installHooks();
    readStartDirectory();
    filewin::refreshDriveInfo(filewin::current.path[0]);
    filewin::readDirectory();
    filewin::layoutWindow();
    waitForStartKey();
    drawFirstScreen();
    runFromResumePoint();
}

}  // namespace

void programEntry(int argc, char** argv) {
    dos::startMachine();
    runtime::setProgramControl({exitCleanUp, fatalError, quitDialog});
    // SIGTERM and SIGHUP end the program, but only after the exit clean-up.
    dos::setExitRequestHandler([](int) { exitCleanUp(); });
    checkProcessor();
    try {
        startUp(argc, argv);
    } catch (const std::bad_alloc&) {
        fatalError(runtime::outOfMemory);
    }
}

void exitCleanUp() {
    dos::emsReleaseAll();
    dos::removeHooks();
    ui::restoreUserVideo();
}

void fatalError(const std::string& message) {
    if (!fatalMessage.empty()) {
        ui::putText(fatalMessage);
        ui::putText(message);
        ui::fatalTone();
        runtime::exitProgram(4);
    }
    fatalMessage = message;
    try {
        ui::messageBox(0, 0, {message});
    } catch (const std::bad_alloc&) {
        fatalError(runtime::outOfMemory);
    } catch (const Abandon&) {
        // Help opened from the message failed; the program ends all the same.
    }
    runtime::exitProgram(4);
}

}  // namespace shell
