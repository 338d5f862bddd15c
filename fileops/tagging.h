// Tagging the files of the current window: by hand ("+", "-", F2, "Current
// file"), by criteria (name pattern, date and time range, today, archive),
// "Invert", "Untag All", "Select Tagged", F5 and F6; the "Tag by Date/Time"
// form and its date and time conversions; and the selection criteria that
// decide which entries a window lists (mask, its sense, the attributes).
// Tagging never touches the disk; the selection criteria reread the window.
#pragma once

#include <cstdint>

#include "filewin/file_entry.h"
#include "runtime/keys.h"

namespace fileops {

// ---- The tag criteria: one set for the program, kept for its run ----

constexpr int dateFieldLength = 8;  // "MM/DD/YY", "HH:MM:SS"

// Packed DOS dates and times; both bounds count as inside.
struct DateRange {
    std::uint16_t fromDate = 0;
    std::uint16_t fromTime = 0;
    std::uint16_t toDate = 0;
    std::uint16_t toTime = 0;
};

struct TagCriteria {
    DateRange range;
    // The "Tag by Date/Time" form's texts in form order, blank padded and
    // NUL-terminated; they keep what the user last entered.
    char fromDate[dateFieldLength + 1];
    char fromTime[dateFieldLength + 1];
    char fromAmPm[2];
    char toDate[dateFieldLength + 1];
    char toTime[dateFieldLength + 1];
    char toAmPm[2];
    std::uint8_t attributeMask = 0;  // of attribute tagging ("Modified")
    char namePattern[13] = {};       // of the running "by Name"
};
extern TagCriteria tagCriteria;

// The state of a fresh start: blank dates, "12:00:00" A to "11:59:59" P.
void resetTagCriteria();

// ---- Operations other commands use ----

// Gives nonzero for an entry to be tagged.
using TagPredicate = int (*)(const filewin::FileEntry& entry);

// Flips the tag bit of entry `index` of the current window, keeping the
// TAGGED figures in step, and redraws its cell when visible. Directories
// are never tagged. The header's counters are the caller's to redraw.
void toggleTag(filewin::FileEntry& entry, int index);
// Tags every untagged file the predicate accepts; only adds tags.
void tagMatching(TagPredicate predicate);

// The criteria's tests, on the state in tagCriteria.
int nameTest(const filewin::FileEntry& entry);
int attributeTest(const filewin::FileEntry& entry);
int dateRangeTest(const filewin::FileEntry& entry);

// "MM/DD/YY" to a packed date, and "HH:MM:SS" with an "A" or "P" to a packed
// time. A blank in a group's first place becomes "0" in the text itself.
// On failure the result is 0 and `error` is set; it is left alone otherwise.
std::uint16_t parseDateField(char* text, bool& error);
std::uint16_t parseTimeField(char* text, const char* amPm, bool& error);

// ---- Commands ----

// "+", "-" and F2 in a window with entries: tag, untag or toggle the current
// entry, redraw the counters, and move down unless on the last entry.
void tagKey(runtime::KeyCode key);
// F5 (+1) and F6 (-1): the next or previous tagged entry, wrapping.
void moveToTagged(int step);

void tagCurrentFile();  // "Current file"
void tagByDateTime();   // "Date/Time": the "Tag by Date/Time" form
void invertTags();      // "Invert"
void tagModified();     // "Modified": the archive attribute
void tagByName();       // "by Name"
void tagToday();        // "Today"
void untagAll();        // "Untag All"
void selectTagged();    // "Select Tagged"

void fileNameMask();              // "File Name Mask"
void clearMask();                 // "Clear Mask"
void invertMask();                // "Invert Mask"
void loadCriteriaAttributes();    // "by Attribute", before its submenu opens
void changeCriteriaAttributes();  // "Change Attrib's as shown"
void resetCriteriaToDefaults();   // "Reset to Defaults"

void installTaggingCommands();

}  // namespace fileops
