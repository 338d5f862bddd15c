/*
 * Stamps a date and time typed into a form onto the current file or the tagged files. The menu
 * action fixes the operand range first, then asks for both values, and walks the range only when
 * both converted. Each file is dated on disk through a handle before its window entry takes the
 * new values. The form's text buffers are shared by the filling, showing, editing and parsing
 * steps.
 */
#include "fileops/file_dates.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "dos/bios.h"
#include "dos/files.h"
#include "fileops/form_fields.h"
#include "fileops/operands.h"
#include "fileops/tagging.h"
#include "filewin/cursor.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/entry_store.h"
#include "filewin/file_window.h"
#include "ui/box.h"
#include "ui/menu_tables.h"
#include "ui/status_line.h"

namespace fileops {

namespace {

using filewin::current;
using filewin::entryAt;

// The form's texts, filled afresh each time it opens.
struct DateTimeTexts {
    char date[dateFieldLength + 1];
    char time[dateFieldLength + 1];
    char amPm[2];
};
DateTimeTexts texts;

void fillWithNow() {
    std::memcpy(texts.date, filewin::dateText(dos::today()), dateFieldLength + 1);
    int pm = 0;
    std::memcpy(texts.time, filewin::timeText(dos::now(), &pm), dateFieldLength + 1);
    std::strcpy(texts.amPm, pm ? "P" : "A");
}

// The form at screen row 10, column 20, 6 rows of 38: the date and time to
// give the files, or false when the user left it or typed an invalid one.
bool askDateTime(const char* subject, std::uint16_t& date, std::uint16_t& time) {
    // clang-format off
    const FormLabel labels[] = {
        {"MM/DD/YY HH:MM:SS Am/Pm", 1, 14},
        {subject,                   3, 1},
        {"Press ESC to quit",       5, 10},
    };
    // The fields point straight into the shared texts, so the parsers below read what the user
    // typed there. Their order is the order of editing.
    const FormField fields[] = {
        {texts.date, 8, 3, 14}, {texts.time, 8, 3, 23}, {texts.amPm, 1, 3, 34},
    };
    // clang-format on
    ui::ScreenBox box;
    openForm(box, 10, 20, 6, 38, "Set File(s) Date/Time", labels);
    fillWithNow();
    showFormFields(box, fields);
    bool valid = editFormFields(box, fields);
    bool error = false;
    if (valid) {
        date = parseDateField(texts.date, error);
        if (error) ui::messageBox(0, 0, {"Invalid Date!"});
    }
    // The time is parsed only after a good date, so one attempt shows at most one message.
    if (valid && !error) {
        time = parseTimeField(texts.time, texts.amPm, error);
        if (error) ui::messageBox(0, 0, {"Invalid Time!"});
    }
    closeForm(box);
    return valid && !error;
}

void reportDatingFailure(const filewin::FileEntry& entry) {
    char name[13];
    ui::messageBox(ui::withErrorText, 0,
                   {"Unable to set Date/Time for ", filewin::copyNameOut(name, entry), ": "});
}

}  // namespace

void dateEntry(int index, std::uint16_t date, std::uint16_t time) {
    filewin::FileEntry& entry = entryAt(index);
    char name[13];
    ui::showStatus(0, {"Dating ", filewin::copyNameOut(name, entry)});
    std::string path = filewin::entryPath(entry);
    int handle = dos::open(path.c_str(), O_RDONLY);
    if (handle < 0) {
        reportDatingFailure(entry);
        return;
    }
    // The time goes before the date here, the reverse of this function's own parameters. Both are
    // 16-bit numbers, so a swap would compile unnoticed.
    int result = dos::setFileDateTime(handle, time, date);
    // Closing the handle may change errno, so the value left by the dating call is kept across it
    // and put back for the report.
    int error = errno;
    dos::close(handle);
    if (result != 0) {
        errno = error;
        reportDatingFailure(entry);
        return;
    }
    entry.date = date;
    entry.time = time;
    // The row is redrawn only when the window shows extra information and the entry is on screen.
    if (current.extraInfo != 0 && filewin::isVisible(index))
        filewin::drawEntryAt(index, index == current.cursor ? 1 : 0);
}

void setFileDateTime() {
    if (beginOperands() == 0) return;
    bool tagged = operands.mode == OperandMode::TaggedFiles;
    char name[13];
    const char* subject =
        tagged ? "Tagged Files" : filewin::copyNameOut(name, entryAt(current.cursor));
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    if (!askDateTime(subject, date, time)) return;
    for (int i = operands.first; inOperands(i); ++i) {
        // An interrupt stops between two files; those already dated keep their new date.
        if (ui::interruptPoll() != 0) break;
        // In tagged mode the range spans the whole window, so untagged entries have to be passed
        // over here.
        if (tagged && !filewin::isTagged(entryAt(i))) continue;
        dateEntry(i, date, time);
    }
}

void installFileDateCommands() {
    ui::setMenuAction(ui::dateTimeMenu, "Current file", setFileDateTime);
    ui::setMenuAction(ui::dateTimeMenu, "Tagged files", setFileDateTime);
}

}  // namespace fileops
