#include "ui/menu_tables.h"

#include "config/settings.h"
#include "runtime/control.h"

namespace ui {

std::uint8_t attributeArchive = 0, attributeHidden = 0, attributeReadOnly = 0, attributeSystem = 0;
std::uint8_t criteriaNormal = 0, criteriaArchive = 0, criteriaDirectory = 0, criteriaHidden = 0,
             criteriaReadOnly = 0, criteriaSystem = 0;
std::uint8_t sortMarks[7] = {};
std::uint8_t extraInfoMarks[2] = {};
char changeAttribsText[changeAttribsTextSize] = "Change Attrib's for Tagged Files";

namespace {

using runtime::KeyCode;
namespace key = runtime::key;

// The hot letter's index: its first occurrence at the start of a word, else
// its first occurrence anywhere.
constexpr std::uint8_t hotIndex(const char* text, char letter) {
    int first = -1;
    for (int i = 0; text[i] != '\0'; ++i) {
        if (text[i] != letter) continue;
        if (i == 0 || text[i - 1] == ' ') return static_cast<std::uint8_t>(i);
        if (first < 0) first = i;
    }
    if (first < 0) throw "the hot letter is not in the text";  // rejected at compile time
    return static_cast<std::uint8_t>(first);
}

static_assert(hotIndex("Update existing files only", 'x') == 8);
static_assert(hotIndex("Use DOS Verify", 'r') == 10);
static_assert(hotIndex("Show Dir Tree           Alt-T", 'T') == 9);
static_assert(hotIndex("Extra File Info (1 col)", '1') == 17);

constexpr MenuItem title(const char* text, char hot, MenuItem* submenu = nullptr,
                         MenuAction action = nullptr, KeyCode shortcut = 0) {
    return {ItemKind::Title, hotIndex(text, hot), shortcut, nullptr, text, action, submenu};
}
constexpr MenuItem entry(const char* text, char hot, KeyCode shortcut = 0,
                         MenuItem* submenu = nullptr, MenuAction action = nullptr) {
    return {ItemKind::Entry, hotIndex(text, hot), shortcut, nullptr, text, action, submenu};
}
constexpr MenuItem toggle(const char* text, char hot, std::uint8_t* flag,
                          MenuAction action = nullptr) {
    return {ItemKind::Toggle, hotIndex(text, hot), 0, flag, text, action, nullptr};
}
constexpr MenuItem separator() {
    return {ItemKind::Separator, 0, 0, nullptr, "", nullptr, nullptr};
}
constexpr MenuItem endOfList() {
    return {ItemKind::Title, 0, 0, nullptr, nullptr, nullptr, nullptr};
}

// "Quit W/O Changing Attrib's": leaves the submenu and changes nothing.
void leaveUnchanged() {}

constexpr config::Settings& s = config::settings;

}  // namespace

// clang-format off
constinit MenuItem mainBar[] = {
    title("Dir",       'D', dirMenu),
    title("Files",     'F', filesMenu),
    title("Help",      'H'),
    title("Other",     'O', otherMenu),
    title("Sort",      'S', sortMenu),
    title("Tag/Untag", 'T', tagMenu),
    title("Windows",   'W', windowsMenu),
    title("Xecute",    'X', xecuteMenu),
    title("Quit",      'Q', nullptr, runtime::quitDialog, key::AltQ),
    endOfList(),
};

constinit MenuItem dirMenu[] = {
    entry("Login New Directory     Alt-L", 'L', key::AltL),
    entry("Login New Drive         Alt-G", 'D', key::AltG),
    entry("Reread Current Dir      Alt-N", 'R', key::AltN),
    entry("Show Dir Tree           Alt-T", 'T', key::AltT),
    entry("Show All Dirs",                 'A'),
    entry("Show Sub Dirs",                 'S'),
    separator(),
    entry("Update Target Directory",       'U'),
    toggle("Update existing files only",   'x', &s.updateExistingOnly),
    endOfList(),
};

constinit MenuItem filesMenu[] = {
    entry("Set File Attributes",           'A', 0, attributesMenu),
    entry("Copy File(s)",                  'C', 0, copyMenu),
    entry("Set File Date/Time",            'D', 0, dateTimeMenu),
    entry("Erase File(s)",                 'E', 0, eraseMenu),
    entry("Extra File Info      Alt-I",    'I', key::AltI),
    entry("Rename/Move File(s)",           'R', 0, renameMenu),
    entry("View File            Alt-V",    'V', key::AltV),
    entry("Xecute File          Alt-X",    'X', key::AltX),
    endOfList(),
};

constinit MenuItem attributesMenu[] = {
    entry("Current File  Alt-A", 'C', key::AltA, attributeChangeMenu),
    entry("Tagged Files  Alt-B", 'T', key::AltB, attributeChangeMenu),
    endOfList(),
};

constinit MenuItem attributeChangeMenu[] = {
    entry("Quit W/O Changing Attrib's", 'Q', 0, nullptr, leaveUnchanged),
    separator(),
    {ItemKind::Entry, 0, 0, nullptr, changeAttribsText, nullptr, nullptr},
    separator(),
    toggle("Archive",                   'A', &attributeArchive),
    toggle("Hidden",                    'H', &attributeHidden),
    toggle("Read/Only",                 'R', &attributeReadOnly),
    toggle("System",                    'S', &attributeSystem),
    endOfList(),
};

constinit MenuItem copyMenu[] = {
    entry("Current File  Alt-C", 'C', key::AltC),
    entry("Tagged Files  Alt-K", 'T', key::AltK),
    separator(),
    toggle("Use DOS Verify",     'r', &s.dosVerify),
    toggle("Overwrite Check",    'i', &s.overwriteCheck),
    endOfList(),
};

constinit MenuItem dateTimeMenu[] = {
    entry("Current file", 'C'),
    entry("Tagged files", 'T'),
    endOfList(),
};

constinit MenuItem eraseMenu[] = {
    entry("Current File  Alt-E", 'C', key::AltE),
    entry("Tagged Files  Alt-Y", 'T', key::AltY),
    endOfList(),
};

constinit MenuItem renameMenu[] = {
    entry("Current File  Alt-R", 'C', key::AltR),
    entry("Tagged Files  Alt-M", 'T', key::AltM),
    endOfList(),
};

constinit MenuItem otherMenu[] = {
    entry("Selection Criteria",           'C', 0, criteriaMenu),
    entry("Zelvaran Information",         'I', 0, nullptr, nullptr),
    entry("Set Volume Label",             'L'),
    entry("Setup Parameters       Alt-S", 'S', key::AltS, setupMenu),
    entry("Toggle DOS Verify",            'V'),
    endOfList(),
};

constinit MenuItem criteriaMenu[] = {
    entry("by Attribute",      'A', 0, criteriaAttributesMenu),
    entry("Reset to Defaults", 'R'),
    separator(),
    entry("File Name Mask",    'M'),
    entry("Clear Mask",        'C'),
    entry("Invert Mask",       'I'),
    endOfList(),
};

constinit MenuItem criteriaAttributesMenu[] = {
    entry("Quit W/O Changing Attrib's",      'Q', 0, nullptr, leaveUnchanged),
    separator(),
    entry("Change Attrib's as shown",        'C'),
    separator(),
    toggle("Normal (none of the following)", 'N', &criteriaNormal),
    toggle("Archive",                        'A', &criteriaArchive),
    toggle("Directory",                      'D', &criteriaDirectory),
    toggle("Hidden",                         'H', &criteriaHidden),
    toggle("Read/Only",                      'R', &criteriaReadOnly),
    toggle("System",                         'S', &criteriaSystem),
    endOfList(),
};

constinit MenuItem setupMenu[] = {
    entry("Screen Colors",                    'C'),
    entry("# Files per Window",               'F'),
    entry("Point and Go Setup         Alt-P", 'P', key::AltP),
    entry("User Defined Keys          Alt-U", 'U', key::AltU),
    separator(),
    entry("Startup Defaults",                 'S', 0, startupMenu),
    entry("Copy Options",                     't', 0, copyOptionsMenu),
    entry("Directory Tree Options",           'D', 0, treeOptionsMenu),
    entry("View Options",                     'V', 0, viewOptionsMenu),
    entry("Other Options",                    'O', 0, otherOptionsMenu),
    separator(),
    entry("Write Setup To Disk",              'W'),
    endOfList(),
};

constinit MenuItem startupMenu[] = {
    entry("Selection Attribs",           'A', 0, selectionAttribsMenu),
    entry("Sort Options",                'S', 0, sortOptionsMenu),
    separator(),
    toggle("Bypass Startup Screen Wait", 'B', &s.bypassStartupWait),
    separator(),
    toggle("Extra File Info (1 col)",    '1', &extraInfoMarks[0]),
    toggle("Extra File Info (2 col)",    '2', &extraInfoMarks[1]),
    separator(),
    entry("Press ESC to continue",       'P'),
    endOfList(),
};

constinit MenuItem selectionAttribsMenu[] = {
    toggle("Normal (none of the following)", 'N', &s.selNormal),
    toggle("Archive",                        'A', &s.selArchive),
    toggle("Directory",                      'D', &s.selDirectory),
    toggle("Hidden",                         'H', &s.selHidden),
    toggle("Read/Only",                      'R', &s.selReadOnly),
    toggle("System",                         'S', &s.selSystem),
    separator(),
    entry("Press ESC to continue",           'P'),
    endOfList(),
};

constinit MenuItem sortOptionsMenu[] = {
    toggle("by Name",              'N', &sortMarks[0]),
    toggle("by Ext",               'E', &sortMarks[1]),
    toggle("by Date",              'D', &sortMarks[2]),
    toggle("by Size",              'S', &sortMarks[3]),
    toggle("Unsorted",             'U', &sortMarks[4]),
    separator(),
    toggle("Ascending",            'A', &sortMarks[5]),
    toggle("Descending",           'c', &sortMarks[6]),
    separator(),
    entry("Press ESC to continue", 'P'),
    endOfList(),
};

constinit MenuItem copyOptionsMenu[] = {
    toggle("Use DOS Verify",       'D', &s.dosVerify),
    toggle("Overwrite Check",      'O', &s.overwriteCheck),
    separator(),
    entry("Press ESC to continue", 'P'),
    endOfList(),
};

constinit MenuItem treeOptionsMenu[] = {
    entry("Select Drives to Always Write", 'D'),
    separator(),
    toggle("Prompt to Write when changes", 'P', &s.treeWritePrompt),
    separator(),
    entry("Press ESC to continue",         'E'),
    endOfList(),
};

constinit MenuItem viewOptionsMenu[] = {
    toggle("Display 7-bit chars",  '7', &s.view7Bit),
    toggle("Require Case Match",   'M', &s.caseMatch),
    separator(),
    entry("Press ESC to continue", 'P'),
    endOfList(),
};

constinit MenuItem otherOptionsMenu[] = {
    toggle("Display files as NAME    EXT", 'D', &s.nameExtColumns),
    toggle("Use EMS (if available)",       'E', &s.useEms),
    toggle("Sound Effects",                'f', &s.soundEffects),
    toggle("Video Snow Checking",          'S', &s.snowCheck),
    separator(),
    entry("Press ESC to continue",         'P'),
    endOfList(),
};

constinit MenuItem sortMenu[] = {
    entry("by Name",    'N'),
    entry("by Ext",     'E'),
    entry("by Date",    'D'),
    entry("by Size",    'S'),
    entry("Unsorted",   'U'),
    separator(),
    entry("Ascending",  'A'),
    entry("Descending", 'c'),
    endOfList(),
};

constinit MenuItem tagMenu[] = {
    entry("Current file",  'C'),
    entry("Date/Time",     'D'),
    entry("Invert",        'I'),
    entry("Modified",      'M'),
    entry("by Name",       'N'),
    entry("Today",         'T'),
    entry("Untag All",     'U'),
    separator(),
    entry("Select Tagged", 'S'),
    endOfList(),
};

constinit MenuItem windowsMenu[] = {
    entry("Open     F7",  'O', key::F7),
    entry("Close    F8",  'C', key::F8),
    entry("Expand",       'E'),
    entry("Next     F9",  'N', key::F9),
    entry("Prev     F10", 'P', key::F10),
    endOfList(),
};

constinit MenuItem xecuteMenu[] = {
    entry("Current File  Alt-X", 'C', key::AltX),
    entry("DOS Command   Alt-D", 'D', key::AltD),
    entry("DOS Shell",           'S'),
    endOfList(),
};

constinit MenuItem treeBar[] = {
    title("Login",   'L'),
    title("Mkdir",   'M'),
    title("New",     'N'),
    title("Rmdir",   'R'),
    title("Write",   'W'),
    title("Options", 'O', treeOptionsMenu),
    title("Quit",    'Q'),
    endOfList(),
};

constinit MenuItem viewerBar[] = {
    title("Down",    'D'),
    title("Up",      'U'),
    title("Next",    'N'),
    title("Prev",    'P'),
    title("Rght",    'R'),
    title("Left",    'L'),
    title("TOF",     'T'),
    title("EOF",     'E'),
    title("Set",     'S', viewerBookmarkMenu),
    title("Go",      'G', viewerBookmarkMenu),
    title("Find",    'F', viewerFindMenu),
    title("Options", 'O', viewerOptionsMenu),
    title("Quit",    'Q'),
    endOfList(),
};

constinit MenuItem viewerBookmarkMenu[] = {
    entry("1", '1'),
    entry("2", '2'),
    entry("3", '3'),
    entry("4", '4'),
    entry("5", '5'),
    endOfList(),
};

constinit MenuItem viewerFindMenu[] = {
    entry("Next Occurrence   F5", 'N', key::F5),
    entry("Prior Occurrence  F6", 'P', key::F6),
    entry("String to Find",       'S'),
    separator(),
    toggle("Require Case Match",  'M', &s.caseMatch),
    endOfList(),
};

constinit MenuItem viewerOptionsMenu[] = {
    entry("Ascii",       'A'),
    entry("Hexadecimal", 'H'),
    separator(),
    entry("7 bit",       '7'),
    entry("8 bit",       '8'),
    endOfList(),
};

constinit MenuItem colorSetupBar[] = {
    title("Accept", 'A'),
    title("Reset",  'R'),
    title("Quit",   'Q'),
    endOfList(),
};
// clang-format on

MenuItem* findMenuItem(MenuItem* list, std::string_view text) {
    for (MenuItem* item = list; item->text != nullptr; ++item) {
        if (text == item->text) return item;
        if (item->submenu) {
            if (MenuItem* found = findMenuItem(item->submenu, text)) return found;
        }
    }
    return nullptr;
}

namespace {

// The bookmark list sits under two titles; visit each list once per call.
int setActionBelow(MenuItem* list, std::string_view text, MenuAction action, MenuItem** seen,
                   int& seenCount) {
    for (int i = 0; i < seenCount; ++i)
        if (seen[i] == list) return 0;
    if (seenCount < 64) seen[seenCount++] = list;
    int changed = 0;
    for (MenuItem* item = list; item->text != nullptr; ++item) {
        if (text == item->text) {
            item->action = action;
            ++changed;
        }
        if (item->submenu) changed += setActionBelow(item->submenu, text, action, seen, seenCount);
    }
    return changed;
}

}  // namespace

int setMenuAction(MenuItem* list, std::string_view text, MenuAction action) {
    MenuItem* seen[64];
    int seenCount = 0;
    return setActionBelow(list, text, action, seen, seenCount);
}

}  // namespace ui
