#include "fileops/copy.h"

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "dos/bios.h"
#include "dos/drives.h"
#include "dos/file_copy.h"
#include "dos/files.h"
#include "dos/find.h"
#include "dos/memory.h"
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

constexpr std::uint8_t copiedAttributes = 0x27;  // read-only, hidden, system, archive
constexpr std::uint8_t archiveBit = 0x20;
constexpr std::uint32_t ticksBeforeProgress = 18;  // about a second
constexpr unsigned buffersBetweenPolls = 16;       // while the clock stands still

bool interrupted = false;

std::string fileName(std::string_view path) {
    return std::string(filewin::fileNamePart(path));
}

void reportCannotOpen(std::string_view path) {
    ui::messageBox(ui::withErrorText, 0, {"Can't open ", fileName(path), ": "});
}

void reportWriteError(std::string_view path) {
    ui::messageBox(0, 0, {"Error writting to ", fileName(path), ": Disk may be full"});
}

// A read failing in mid-file is a failed copy too.
void reportReadError(std::string_view path) {
    ui::messageBox(ui::withErrorText, 0, {"Error reading ", fileName(path), ": "});
}

bool isYes(runtime::KeyCode key) {
    return key == 'Y' || key == 'y';
}

// DOS verify on for one copy when the setting asks for it, and back after.
class VerifyForCopy {
  public:
    VerifyForCopy() {
        if (config::settings.dosVerify && !dos::verifyFlag()) {
            dos::setVerifyFlag(true);
            switchedOn = true;
        }
    }
    ~VerifyForCopy() {
        if (switchedOn) dos::setVerifyFlag(false);
    }
    VerifyForCopy(const VerifyForCopy&) = delete;
    VerifyForCopy& operator=(const VerifyForCopy&) = delete;

  private:
    bool switchedOn = false;
};

// Update replaces older files without asking.
class OverwriteCheckOff {
  public:
    OverwriteCheckOff() : saved(config::settings.overwriteCheck) {
        config::settings.overwriteCheck = 0;
    }
    ~OverwriteCheckOff() { config::settings.overwriteCheck = saved; }
    OverwriteCheckOff(const OverwriteCheckOff&) = delete;
    OverwriteCheckOff& operator=(const OverwriteCheckOff&) = delete;

  private:
    std::uint8_t saved;
};

// ---- One file ----

struct Target {
    int handle = -1;
    bool replacing = false;  // an existing file, replaced only when the copy is whole
};

enum class Opened { Yes, Declined, Failed, ToItself };

Opened openTarget(const std::string& targetPath, const std::string& sourcePath, Target& target) {
    bool mayOverwrite = !config::settings.overwriteCheck;
    // A target that goes between the two opens is made afresh, once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = dos::openCopyTarget(targetPath.c_str(), O_WRONLY | O_CREAT | O_EXCL,
                                     sourcePath.c_str());
        if (fd >= 0) {
            target = {fd, false};
            return Opened::Yes;
        }
        if (errno != EEXIST) break;
        // The same file through another drive, an alias or a link.
        if (dos::sameHostFile(sourcePath.c_str(), targetPath.c_str())) return Opened::ToItself;
        if (!mayOverwrite) {
            ui::warningTone();
            std::string question =
                "Overwrite " + fileName(targetPath) + " in target directory? (y/N): ";
            if (!isYes(ui::yesNoPrompt(question))) return Opened::Declined;
            mayOverwrite = true;
        }
        fd = dos::openReplacement(targetPath.c_str());
        if (fd >= 0) {
            target = {fd, true};
            return Opened::Yes;
        }
        if (errno != ENOENT) break;
    }
    reportCannotOpen(targetPath);
    return Opened::Failed;
}

// Closes the target; a whole copy stays, anything else goes. Whether the
// copy is in place.
bool closeTarget(const Target& target, const std::string& targetPath, bool whole) {
    if (target.replacing) return dos::closeReplacement(target.handle, whole) == 0 && whole;
    bool closed = dos::close(target.handle) == 0;
    if (whole && closed) return true;
    int error = errno;
    dos::remove(targetPath.c_str());
    errno = error;
    return false;
}

// "Copying NAME" with how far a copy that runs longer than about a second
// has come, and the interrupt poll between buffers.
class Progress {
  public:
    Progress(std::string name, std::uint32_t size)
        : name(std::move(name)), size(size), startTick(dos::tickCount()), lastPoll(startTick) {}

    void advance(unsigned bytes) {
        copied += bytes;
        if (size == 0 || dos::tickCount() - startTick < ticksBeforeProgress) return;
        auto percent = static_cast<int>(std::min<std::uint64_t>(99, copied * 100 / size));
        if (percent == shown) return;
        shown = percent;
        std::string figure = " " + std::to_string(percent) + "%";
        ui::showStatus(0, {"Copying ", name, figure});
    }

    // Asks at most once a clock tick (and every few buffers while the
    // clock stands still): true when the user confirmed an interrupt.
    bool interruptConfirmed() {
        std::uint32_t now = dos::tickCount();
        if (now == lastPoll && ++buffers % buffersBetweenPolls != 0) return false;
        lastPoll = now;
        return ui::interruptPoll() != 0;
    }

  private:
    std::string name;
    std::uint32_t size;
    std::uint64_t copied = 0;
    std::uint32_t startTick;
    std::uint32_t lastPoll;
    unsigned buffers = 0;
    int shown = -1;
};

enum class Outcome { Copied, Failed, Interrupted };

Outcome copyContents(int source, const Target& target, const std::string& sourcePath,
                     const std::string& targetPath, std::uint8_t* buffer, unsigned bufferSize,
                     std::uint32_t size) {
    Progress progress(fileName(sourcePath), size);
    for (;;) {
        errno = 0;
        int written = 0;
        int got = dos::copyBlock(source, target.handle, buffer, bufferSize, written);
        if (got == 0) {
            if (errno == 0) return Outcome::Copied;
            reportReadError(sourcePath);
            return Outcome::Failed;
        }
        if (written != got) {
            reportWriteError(targetPath);
            return Outcome::Failed;
        }
        progress.advance(static_cast<unsigned>(got));
        if (progress.interruptConfirmed()) return Outcome::Interrupted;
    }
}

// ---- Commands ----

// Where the files go: the user's answer, and whether it names a directory.
struct CopyTarget {
    std::string text;
    bool isDirectory = false;
};

enum class Copied { Yes, No, ToItself };

void reportCopyToItself() {
    ui::messageBox(0, 0, {"You can't copy a file to itself!"});
}

// The worker: Copied::ToItself after its message, when the target is the
// source reached another way.
Copied copyFile(const std::string& targetPath, const std::string& sourcePath, std::uint8_t* buffer,
                unsigned bufferSize, std::uint16_t date, std::uint16_t time,
                std::uint8_t attributes, std::uint32_t size) {
    interrupted = false;
    VerifyForCopy verify;
    int source = dos::open(sourcePath.c_str(), O_RDONLY);
    if (source < 0) {
        reportCannotOpen(sourcePath);
        return Copied::No;
    }
    Target target;
    Opened opened = openTarget(targetPath, sourcePath, target);
    bool whole = false;
    if (opened == Opened::Yes) {
        Outcome outcome =
            copyContents(source, target, sourcePath, targetPath, buffer, bufferSize, size);
        interrupted = outcome == Outcome::Interrupted;
        if (outcome == Outcome::Copied) {
            dos::setFileDateTime(target.handle, time, date);
            dos::setCopyAttributes(
                target.handle,
                static_cast<std::uint8_t>((attributes & copiedAttributes) | archiveBit));
        }
        whole = closeTarget(target, targetPath, outcome == Outcome::Copied);
        if (outcome == Outcome::Copied && !whole) reportWriteError(targetPath);
    }
    dos::close(source);
    if (opened == Opened::ToItself) {
        reportCopyToItself();
        return Copied::ToItself;
    }
    return whole ? Copied::Yes : Copied::No;
}

Copied copyEntry(const filewin::FileEntry& entry, const CopyTarget& target,
                 const CopyBuffer& buffer) {
    ui::showStatus(0, {"Copying ", entry.name});
    std::string entryDirectory = filewin::directoryText(entry.directory);
    std::string targetDirectory, targetName;
    std::string targetPath = filewin::resolveTarget(
        entryDirectory, entry.name, target.text, target.isDirectory, &targetDirectory, &targetName);
    std::string sourcePath = filewin::entryPath(entry);
    if (sameDirectory(targetDirectory.c_str(), entryDirectory.c_str()) &&
        targetName == entry.name) {
        reportCopyToItself();
        return Copied::ToItself;
    }
    Copied copied = copyFile(targetPath, sourcePath, buffer.data(), buffer.size(), entry.date,
                             entry.time, entry.attributes, static_cast<std::uint32_t>(entry.size));
    if (copied != Copied::Yes) return copied;
    filewin::FileEntry added = entry;
    added.attributes |= archiveBit;
    filewin::noteFileAdded(targetDirectory.c_str(), targetName.c_str(), added);
    return Copied::Yes;
}

// The free space of the target's drive, and the header that shows it.
void refreshTargetFreeSpace(const std::string& target) {
    filewin::DriveInfo* drive = filewin::current.drive;
    if (target.size() >= 2 && target[1] == ':')
        drive = filewin::driveInfoFor(
            static_cast<char>(std::toupper(static_cast<unsigned char>(target[0]))));
    if (drive) filewin::refreshFreeSpace(*drive);
    if (filewin::windows.refreshRequest == 0) filewin::windows.refreshRequest = 1;
}

std::optional<std::string> askTarget(std::string_view title, std::string_view prompt, int length) {
    std::optional<std::string> answer = ui::inputBox(title, prompt, "", 0, length);
    if (!answer || answer->empty()) return std::nullopt;
    return answer;
}

void requireDirectory(const CopyTarget& target) {
    if (!target.isDirectory) ui::messageBox(0, 1, {"Enter a drive and/or directory name!"});
}

// Whether the entry is newer than the file found in the target directory.
bool isNewer(const filewin::FileEntry& entry, const dos::FindRecord& found) {
    if (entry.date != found.date) return entry.date > found.date;
    return entry.time > found.time;
}

bool wanted(const filewin::FileEntry& entry, const CopyTarget& target) {
    std::string path = filewin::resolveTarget(filewin::directoryText(entry.directory), entry.name,
                                              target.text, true);
    dos::FindRecord found;
    if (!dos::findFirst(path.c_str(), dos::attrHidden | dos::attrSystem | dos::attrDirectory,
                        found))
        return !config::settings.updateExistingOnly;
    return isNewer(entry, found);
}

}  // namespace

CopyBuffer::CopyBuffer() {
    std::uint32_t granted = 0;
    block = dos::allocateLargest(copyBufferLimit, granted);
    bytes = std::min<std::uint32_t>(granted, copyBufferLimit);
    if (block && bytes >= copyBufferMinimum) return;
    release();
    ui::messageBox(0, 1, {"No memory for buffer -- copy aborted!"});
}

CopyBuffer::~CopyBuffer() {
    release();
}

void CopyBuffer::release() {
    if (block) dos::releaseMemory(block);
    block = nullptr;
    bytes = 0;
}

int copyOneFile(const std::string& targetPath, const std::string& sourcePath, std::uint8_t* buffer,
                unsigned bufferSize, std::uint16_t date, std::uint16_t time,
                std::uint8_t attributes, std::uint32_t size) {
    return copyFile(targetPath, sourcePath, buffer, bufferSize, date, time, attributes, size) ==
                   Copied::Yes
               ? 1
               : 0;
}

bool copyInterrupted() {
    return interrupted;
}

void copyFiles() {
    if (!beginOperands()) return;
    bool tagged = operands.mode == OperandMode::TaggedFiles;
    std::optional<std::string> answer =
        tagged ? askTarget("Copy tagged files", "Copy to which dir? ", 76)
               : askTarget("Copy current file", "Copy to where? ", 76);
    if (!answer) return;
    const filewin::FileEntry& first = filewin::entryAt(operands.first);
    std::string base = tagged ? filewin::current.path : filewin::directoryText(first.directory);
    CopyTarget target{*answer, filewin::isDirectoryTarget(base, *answer)};
    if (tagged) requireDirectory(target);
    CopyBuffer buffer;
    for (const filewin::FileEntry& entry : operandEntries()) {
        if (ui::interruptPoll()) break;
        copyEntry(entry, target, buffer);
        if (copyInterrupted()) break;
    }
    ui::clearStatus(0);
    buffer.release();
    refreshTargetFreeSpace(target.text);
}

void updateTargetDirectory() {
    if (filewin::current.count < 1) return;
    std::optional<std::string> answer =
        askTarget("Update Target Directory", "Update which target drive/dir? ", 65);
    if (!answer) return;
    CopyTarget target{*answer, filewin::isDirectoryTarget(filewin::current.path, *answer)};
    requireDirectory(target);
    CopyBuffer buffer;
    {
        OverwriteCheckOff replaceWithoutAsking;
        for (const filewin::FileEntry& entry : fileEntries()) {
            if (ui::interruptPoll()) break;
            if (!wanted(entry, target)) continue;
            if (copyEntry(entry, target, buffer) == Copied::ToItself || copyInterrupted()) break;
        }
    }
    ui::clearStatus(0);
    buffer.release();
    refreshTargetFreeSpace(target.text);
}

void installCopyCommands() {
    ui::setMenuAction(ui::mainBar, "Current File  Alt-C", copyFiles);
    ui::setMenuAction(ui::mainBar, "Tagged Files  Alt-K", copyFiles);
    ui::setMenuAction(ui::mainBar, "Update Target Directory", updateTargetDirectory);
}

}  // namespace fileops
