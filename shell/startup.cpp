#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "config/config_file.h"
#include "config/settings.h"
#include "dos/bios.h"
#include "dos/drives.h"
#include "dos/ems.h"
#include "dos/environment.h"
#include "dos/files.h"
#include "dos/hooks.h"
#include "dos/memory.h"
#include "fileops/login.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/entry_store.h"
#include "filewin/file_window.h"
#include "filewin/paths.h"
#include "filewin/window_commands.h"
#include "shell/keys.h"
#include "shell/main_loop.h"
#include "shell/shell.h"
#include "shell/startup_screen.h"
#include "tree/tree_commands.h"
#include "ui/box.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"
#include "ui/screen.h"

namespace shell {

ShellState state;
volatile std::uint16_t breakCounter = 0;

namespace {

struct UserVideoState {
    int mode = 3;
    int page = 0;
    int cursorStart = 6;
    int cursorEnd = 7;
};

UserVideoState userVideo;
std::string fatalMessage;

constexpr const char* outOfMemory = "Zelvaran ran out of memory!";

// The mode, page and cursor shape the user had before the program started.
void restoreUserVideo() {
    dos::setVideoMode(userVideo.mode);
    dos::selectPage(userVideo.page);
    dos::setCursorShape(userVideo.cursorStart, userVideo.cursorEnd);
}

void setUpDisplay() {
    dos::VideoModeInfo found = dos::getVideoMode();
    dos::CursorInfo cursor = dos::readCursor(found.page);
    userVideo = {found.mode, found.page, cursor.startLine, cursor.endLine};
    if (found.mode == 7) {
        dos::setVideoMode(7);
        std::memcpy(config::liveColors, config::settings.monoColors, sizeof config::liveColors);
        config::settings.snowCheck = 0;
        state.displayMode = 7;
        state.videoSegment = dos::monoSegment;
    } else {
        dos::setVideoMode(3);
        dos::selectPage(0);
        std::memcpy(config::liveColors, config::settings.colorColors, sizeof config::liveColors);
        state.displayMode = 3;
        state.videoSegment = dos::colorSegment;
    }
    dos::CursorInfo normal = dos::readCursor(0);
    ui::setNormalCursorShape(normal.startLine, normal.endLine);
    ui::hideCursor();
    if (dos::desqviewPresent()) {
        std::uint16_t shadow = dos::shadowBufferSegment(state.videoSegment);
        if (shadow != state.videoSegment) config::settings.snowCheck = 0;
        state.videoSegment = shadow;
    }
    ui::setVideoSegment(state.videoSegment);
    ui::selectColor(ui::NormalText);
    ui::setPosition(0, 0);
}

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
            readKeyCode();
            return;
        } catch (const Abandon&) {
        }
    }
}

// Each subsystem gives the menu items of its commands their actions.
void installCommands() {
    ui::installHelp();
    config::installConfigCommands();
    filewin::installWindowCommands();
    fileops::installLoginCommands();
    tree::installTreeCommands();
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
        restoreUserVideo();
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
    if (state.startDirectory.empty()) return;
    if (filewin::changeToPath(state.startDirectory) != 0) {
        ui::messageBox(ui::withErrorText, 0, {"Can't switch to ", state.startDirectory, ": "});
        return;
    }
    copyCurrentDirectoryInto(filewin::current.path);
}

void drawFirstScreen() {
    filewin::statusOutput = true;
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
    setUpDisplay();
    installCommands();
    config::loadSettings();
    applyCommandLine(argc, argv);
    giveFirstWindowItsEntries();
    drawStartupScreen();
    dos::installHooks();
    readStartDirectory();
    fileops::refreshDriveInfo(filewin::current.path[0]);
    filewin::readDirectory();
    filewin::layoutWindow();
    waitForStartKey();
    drawFirstScreen();
    runFromResumePoint();
}

}  // namespace

void abandonCommand(int code) {
    throw Abandon{code};
}

void programEntry(int argc, char** argv) {
    dos::startMachine();
    // SIGTERM and SIGHUP end the program, but only after the exit clean-up.
    dos::setExitRequestHandler([](int) { exitCleanUp(); });
    checkProcessor();
    try {
        startUp(argc, argv);
    } catch (const std::bad_alloc&) {
        fatalError(outOfMemory);
    }
}

void exitCleanUp() {
    dos::emsReleaseAll();
    dos::removeHooks();
    restoreUserVideo();
}

void exitProgram(int exitCode) {
    exitCleanUp();
    dos::terminate(exitCode);
}

void fatalError(const std::string& message) {
    if (!fatalMessage.empty()) {
        ui::putText(fatalMessage);
        ui::putText(message);
        ui::fatalTone();
        exitProgram(4);
    }
    fatalMessage = message;
    try {
        ui::messageBox(0, 0, {message});
    } catch (const std::bad_alloc&) {
        fatalError(outOfMemory);
    } catch (const Abandon&) {
        // Help opened from the message failed; the program ends all the same.
    }
    exitProgram(4);
}

void giveDisplayToChild() {
    restoreUserVideo();
    dos::giveDisplay();
}

void takeDisplayBack() {
    if (dos::getVideoMode().mode != state.displayMode) dos::setVideoMode(state.displayMode);
    if (state.displayMode == 3) dos::selectPage(0);
    ui::hideCursor();
    dos::takeDisplay();
}

}  // namespace shell
