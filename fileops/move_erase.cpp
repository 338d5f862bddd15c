/*
 * Renames, moves and erases the files of the operand range. Each command sets the range, asks its
 * question, then works through copies of the entries, because a success changes the window lists
 * during the walk. The disk is changed first, and the windows are told of an added or removed file
 * only after that succeeded. A failure on one entry is reported and the loop goes on to the next.
 */
#include "fileops/move_erase.h"

#include <optional>
#include <string>

#include "dos/files.h"
#include "dos/find.h"
#include "fileops/operand_entries.h"
#include "fileops/operands.h"
#include "filewin/directory.h"
#include "filewin/drive_info.h"
#include "filewin/entry_store.h"
#include "filewin/paths.h"
#include "filewin/windows.h"
#include "runtime/keys.h"
#include "ui/box.h"
#include "ui/menu_tables.h"
#include "ui/screen.h"
#include "ui/status_line.h"

namespace fileops {

namespace {

// What a confirmed read-only file keeps on disk before it is deleted: its
// read-only bit goes, so that a failing delete leaves it writable.
constexpr std::uint8_t keptBeforeErase = 0x36;

bool isYes(runtime::KeyCode key) {
    return key == 'Y' || key == 'y';
}

std::string upperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool inTaggedMode() {
    return operands.mode == OperandMode::TaggedFiles;
}

// Esc and an empty answer both come back as nullopt, so the caller has a single test for giving
// up.
std::optional<std::string> askNewName() {
    std::optional<std::string> answer;
    if (inTaggedMode()) {
        answer = ui::inputBox("Move tagged files", "Enter new directory name", "", 0, 76);
    } else {
        std::string prompt = "Enter new file name or directory name for ";
        prompt += filewin::entryAt(operands.first).name;
        answer = ui::inputBox("Rename current file", prompt, "", 0, 76);
    }
    if (!answer || answer->empty()) return std::nullopt;
    return upperCase(*answer);
}

void renameEntry(const filewin::FileEntry& entry, const std::string& answer,
                 bool answerIsDirectory) {
    std::string entryDirectory = filewin::directoryText(entry.directory);
    std::string targetDirectory, targetName;
    // The answer is split into the target's directory and name here, because the window lists are
    // updated by those two parts while the rename needs the full path.
    std::string targetPath = filewin::resolveTarget(
        entryDirectory, entry.name, answer, answerIsDirectory, &targetDirectory, &targetName);
    ui::showStatus(0, {"Renaming ", entry.name});
    if (dos::rename(filewin::entryPath(entry).c_str(), targetPath.c_str()) != 0) {
        ui::messageBox(ui::withErrorText, 0, {"Unable to rename or move ", entry.name, ": "});
        return;
    }
    // A name that stays where it was (typed in another case) changes nothing;
    // announcing it would withdraw the very entry just announced.
    if (sameDirectory(targetDirectory.c_str(), entryDirectory.c_str()) && targetName == entry.name)
        return;
    filewin::noteFileAdded(targetDirectory.c_str(), targetName.c_str(), entry);
    filewin::noteFileRemoved(entryDirectory.c_str(), entry.name);
}

// The warning tone and the question; on Y the entry and the file lose their
// read-only bit.
bool confirmReadOnly(const filewin::FileEntry& entry, const std::string& path) {
    ui::warningTone();
    std::string question = std::string(entry.name) + " is Read/Only, delete it anyway? (y/N): ";
    if (!isYes(ui::yesNoPrompt(question))) return false;
    std::uint8_t attributes = entry.attributes & ~dos::attrReadOnly;
    // The entry passed in is a copy, so the live one in the window has to be found and changed as
    // well. When the window no longer lists it, only the file on disk changes.
    if (filewin::FileEntry* listed = listedEntry(entry)) {
        listed->attributes &= static_cast<std::uint8_t>(~dos::attrReadOnly);
        filewin::current.changed |= filewin::changedAdded;  // drawn again
        filewin::windows.refreshRequest = 1;
    }
    // This runs before the delete because DOS refuses to delete a file whose read-only bit is set.
    // The mask keeps the bits above 0x20 off the disk: an entry holding 0xA1 becomes 0xA0 and is
    // written as 0x20.
    dos::setAttributes(path.c_str(), attributes & keptBeforeErase);
    return true;
}

}  // namespace

void renameOrMoveFiles() {
    if (!beginOperands()) return;
    std::optional<std::string> answer = askNewName();
    if (!answer) return;
    const filewin::FileEntry& first = filewin::entryAt(operands.first);
    // Tagged files resolve the answer against the window's path, a single file against the
    // directory of its own entry.
    std::string base =
        inTaggedMode() ? filewin::current.path : filewin::directoryText(first.directory);
    bool isDirectory = filewin::isDirectoryTarget(base, *answer);
    // With 1 as its second argument the message box abandons the command, so several files are
    // never renamed to one name.
    if (inTaggedMode() && !isDirectory)
        ui::messageBox(0, 1, {"Enter a drive and/or directory name!"});
    for (const filewin::FileEntry& entry : operandEntries()) {
        // Breaking out instead of returning still clears the status line below.
        if (ui::interruptPoll()) break;
        renameEntry(entry, *answer, isDirectory);
    }
    ui::clearStatus(0);
}

bool eraseEntry(const filewin::FileEntry& entry) {
    std::string path = filewin::entryPath(entry);
    // The question comes only for a read-only entry, and a refusal returns false before anything
    // on disk is touched.
    if ((entry.attributes & dos::attrReadOnly) && !confirmReadOnly(entry, path)) return false;
    // Directories need their own call, which succeeds only on an empty one.
    int removed = filewin::isDirectory(entry) ? dos::removeDirectory(path.c_str())
                                              : dos::remove(path.c_str());
    if (removed == 0) return true;
    ui::messageBox(ui::withErrorText, 0, {"Unable to erase ", entry.name, ": "});
    return false;
}

void eraseFiles() {
    if (!beginOperands()) return;
    std::string question = "Erase ";
    question += inTaggedMode() ? "all tagged files" : filewin::entryAt(operands.first).name;
    question += " ? (y/N): ";
    // Any key other than Y or y counts as no, as the capital N in the prompt announces.
    if (!isYes(ui::yesNoPrompt(question))) return;
    for (const filewin::FileEntry& entry : operandEntries()) {
        if (ui::interruptPoll()) break;
        ui::showStatus(0, {"Erasing ", entry.name});
        // A declined or failed entry stays listed, since only a true result reports the removal.
        if (eraseEntry(entry))
            filewin::noteFileRemoved(filewin::directoryText(entry.directory), entry.name);
    }
    ui::clearStatus(0);
    // Free space is read once after the loop, also after an interrupt, because some files may be
    // gone by then. A window without a drive skips it.
    if (filewin::current.drive) filewin::refreshFreeSpace(*filewin::current.drive);
    // A request already pending is kept as it is; only 0 is raised to 1.
    if (filewin::windows.refreshRequest == 0) filewin::windows.refreshRequest = 1;
}

void installMoveEraseCommands() {
    ui::setMenuAction(ui::mainBar, "Current File  Alt-R", renameOrMoveFiles);
    ui::setMenuAction(ui::mainBar, "Tagged Files  Alt-M", renameOrMoveFiles);
    ui::setMenuAction(ui::mainBar, "Current File  Alt-E", eraseFiles);
    ui::setMenuAction(ui::mainBar, "Tagged Files  Alt-Y", eraseFiles);
}

}  // namespace fileops
