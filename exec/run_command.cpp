#include "exec/run_command.h"

#include <cstring>
#include <optional>
#include <string>

#include "dos/bios.h"
#include "dos/environment.h"
#include "dos/hooks.h"
#include "exec/macros.h"
#include "exec/point_and_go.h"
#include "fileops/operands.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/entry_store.h"
#include "filewin/file_window.h"
#include "filewin/windows.h"
#include "runtime/keys.h"
#include "ui/box.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/status_line.h"

namespace exec {

namespace {

using filewin::current;

constexpr std::string_view executableExtensions = ".EXE .COM .BAT";

int failedStatus = 0;

// ---- The child's screen ----
// While the display is the children's, the program's boxes would not be
// seen: what it has to say goes through DOS text output, on the user's
// screen between the children's output, and its keys are read one by one.

void printLine(std::string_view text) {
    dos::printText(std::string("\r\n").append(text).append("\r\n"));
}

// One keystroke, both halves of an extended one: its character (0 for an
// extended key).
std::uint8_t readKeystroke() {
    std::uint8_t character = dos::readKey();
    if (character == 0) dos::readKey();
    return character;
}

// A KeyCode as the dialogs read them, keys the program drops skipped; no
// help on F1 here.
runtime::KeyCode readChildKeyCode() {
    for (;;) {
        std::uint8_t character = dos::readKey();
        if (character != 0) return runtime::controlKeyCode(character);
        if (runtime::KeyCode code = runtime::extendedKeyCode(dos::readKey())) return code;
    }
}

void messageOnChildScreen(std::string_view text) {
    printLine(text);
    dos::printText("Press ESC to continue");
    ui::alertTone();
    while (readChildKeyCode() != runtime::key::Esc) {
    }
    dos::printText("\r\n");
}

// The interrupt poll's question between two files of a tagged run, on the
// children's screen.
runtime::KeyCode askOnChildScreen(std::string_view question) {
    dos::printText(std::string("\r\n").append(question));
    runtime::KeyCode answer = readChildKeyCode();
    dos::printText("\r\n");
    return answer;
}

void pauseForKey() {
    runtime::flushKeyboard();
    dos::printText(std::string("\r\n").append(pauseText));
    readKeystroke();
}

// ---- Around the children ----

void redrawWithoutReading() {
    filewin::drawHeaderFrame();
    if (ui::menu.currentBar != nullptr) ui::drawBar(ui::menu.currentBar);
    filewin::drawHeaderFields();
    filewin::refreshWindows(0);
}

void showFailedStatus() {
    if (failedStatus == 0) return;
    if (failedStatus < 0)
        ui::showStatus(1, "Command could not start");
    else
        ui::showStatus(1, {"Exit code ", std::to_string(failedStatus)});
}

void noteStatus(int status) {
    if (status != 0) failedStatus = status;
}

// Runs `children` with the display given to them; however they end, the
// program's screen comes back whole.
template <typename Children>
void withDisplayForChildren(bool reread, const Children& children) {
    failedStatus = 0;
    ui::giveDisplayToChild();
    try {
        children();
    } catch (...) {
        ui::takeDisplayBack();
        redrawWithoutReading();
        throw;
    }
    ui::takeDisplayBack();
    if (reread)
        filewin::rereadAll();
    else
        redrawWithoutReading();
    showFailedStatus();
}

// One child with the program's hooks out of the way; its exit status.
template <typename Child>
int withoutHooks(const Child& child) {
    dos::removeHooks();
    int status = child();
    dos::installHooks();
    filewin::mapEntryArea(current);
    return status;
}

// The entry the macros of a command name when it runs for the current file;
// in an empty window, a nameless one in the window's directory.
filewin::FileEntry currentEntry() {
    if (current.count > 0) return filewin::entryAt(current.cursor);
    filewin::FileEntry none{};
    none.directory = filewin::internDirectory(current.path);
    return none;
}

void runForTaggedFiles(std::string_view command) {
    fileops::operands = {fileops::OperandMode::TaggedFiles, 0,
                         static_cast<std::int16_t>(current.count - 1)};
    for (int i = fileops::operands.first; fileops::inOperands(i); ++i) {
        if (ui::interruptPoll(askOnChildScreen) != 0) return;
        filewin::FileEntry entry = filewin::entryAt(i);
        if (filewin::isTagged(entry)) runOne(command, entry);
    }
}

std::string entryName(const filewin::FileEntry& entry) {
    return std::string(entry.name, strnlen(entry.name, sizeof entry.name));
}

bool hasExecutableExtension(std::string_view extension) {
    return extension.size() == 4 && executableExtensions.find(extension) != std::string_view::npos;
}

// The command text that runs the file: the shell's own word for it, kept
// whole through the splitting and the macros.
std::string programText(const filewin::FileEntry& entry) {
    return protectFromMacros(dos::programCommand(filewin::entryPath(entry).c_str()));
}

}  // namespace

int lastFailedStatus() {
    return failedStatus;
}

void runOne(std::string_view command, const filewin::FileEntry& entry) {
    Expansion shown = expandMacros(command, dosMacroValues(entry, current.path));
    if (shown.error != MacroError::None) {
        messageOnChildScreen(shown.error == MacroError::UnknownMacro ? unknownMacroText
                                                                     : tooLargeText);
        return;
    }
    if (shown.text.empty()) return;
    Expansion host = expandMacros(command, hostMacroValues(entry, current.path), std::string::npos);
    noteStatus(withoutHooks([&host] { return dos::runCommand(host.text); }));
}

void runCommand(std::string_view text, bool pause, bool reread) {
    if (current.taggedCount == 0 && hasTaggedMacro(text))
        ui::messageBox(0, 1, {"No files tagged, ", "can't execute!"});
    withDisplayForChildren(reread, [&] {
        for (const std::string& command : splitCommands(text)) {
            if (command.empty()) continue;
            if (hasTaggedMacro(command))
                runForTaggedFiles(command);
            else
                runOne(command, currentEntry());
        }
        if (pause) pauseForKey();
    });
}

void executeCurrentFile() {
    if (current.count <= 0) {
        ui::errorBeep();
        return;
    }
    filewin::FileEntry entry = filewin::entryAt(current.cursor);
    if (filewin::isDirectory(entry)) ui::messageBox(0, 1, {"Can't execute a directory!"});
    std::string name = entryName(entry);
    std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    if (!hasExecutableExtension(extension) &&
        !dos::hostExecutable(filewin::entryPath(entry).c_str())) {
        pointAndGo(name, extension);
        return;
    }
    std::string text = programText(entry);
    if (text.empty() || text.size() > static_cast<std::size_t>(commandFieldLength))
        ui::messageBox(0, 1,
                       {name, ": its path does not fit the command line, ", "can't execute!"});
    std::optional<std::string> answer =
        ui::inputBox("Execute " + name, "Add parameters to command, return to execute.", text,
                     static_cast<int>(text.size()), commandFieldLength);
    if (!answer || answer->empty()) return;
    runCommand(*answer, true, false);
}

void dosCommand() {
    std::optional<std::string> answer =
        ui::inputBox("", "Enter a single DOS command to execute", "", 0, commandFieldLength);
    if (!answer || answer->empty()) return;
    runCommand(*answer, true, false);
}

void dosShell() {
    withDisplayForChildren(false, [] {
        printLine(shellText);
        noteStatus(withoutHooks(dos::runShell));
    });
}

void installExecCommands() {
    ui::setMenuAction(ui::mainBar, "Current File  Alt-X", executeCurrentFile);
    ui::setMenuAction(ui::mainBar, "Xecute File          Alt-X", executeCurrentFile);
    ui::setMenuAction(ui::mainBar, "DOS Command   Alt-D", dosCommand);
    ui::setMenuAction(ui::mainBar, "DOS Shell", dosShell);
}

}  // namespace exec
