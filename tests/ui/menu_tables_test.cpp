// The menu trees item by item: text with its runs of blanks, the hot letter's
// place in it, kind, shortcut, the byte a toggle shows and the submenu.
#include "ui/menu_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/settings.h"
#include "runtime/control.h"
#include "shell/shell.h"

namespace {

using ui::ItemKind;
using ui::MenuItem;
namespace k = runtime::key;

// One expected item; in `marked` a "_" stands before the hot letter.
struct Row {
    ItemKind kind;
    // Carries text and hot letter in one string: "Show _All Dirs" means the text "Show All Dirs"
    // with hot index 5.
    const char* marked;
    // Zero stands for no shortcut. A key name inside the text, such as Alt-L, is not parsed, so a
    // changed shortcut has to be changed in both places.
    runtime::KeyCode shortcut = 0;
    // Address of the byte a toggle shows. It is compared as a pointer, so the check is which
    // setting the item is tied to, not the value it holds.
    const std::uint8_t* flag = nullptr;
    const MenuItem* submenu = nullptr;
};
// Takes the submenu before the shortcut, the reverse of entry(), so the Quit title has to pass
// nullptr to reach its shortcut.
Row bar(const char* marked, const MenuItem* submenu = nullptr, runtime::KeyCode shortcut = 0) {
    return {ItemKind::Title, marked, shortcut, nullptr, submenu};
}
// An item may have both: Current File in the attributes list has Alt-A and also opens
// attributeChangeMenu.
Row entry(const char* marked, runtime::KeyCode shortcut = 0, const MenuItem* submenu = nullptr) {
    return {ItemKind::Entry, marked, shortcut, nullptr, submenu};
}
// An item that opens a list without a shortcut. Its kind is still Entry, so only the submenu
// pointer tells it from a plain entry.
Row menu(const char* marked, const MenuItem* submenu) {
    return entry(marked, 0, submenu);
}
// The toggles in these lists have neither shortcut nor submenu, so both are fixed here and still
// checked as zero and null.
Row toggle(const char* marked, const std::uint8_t* flag) {
    return {ItemKind::Toggle, marked, 0, flag, nullptr};
}
// The text is empty rather than null, because a null text marks the end of a list and would cut it
// off at the separator.
Row separator() {
    return {ItemKind::Separator, "", 0, nullptr, nullptr};
}

// Compares one menu list with its expected rows. The list carries no length and is counted up to
// the item with a null text, so each list passed in must end with one.
void expectList(const MenuItem* list, const std::vector<Row>& rows) {
    std::size_t n = 0;
    while (list[n].text != nullptr)
        ++n;
    // Fatal, since the loop below indexes rows by the list's count. It leaves only this function,
    // so the caller goes on with its next list.
    ASSERT_EQ(n, rows.size());
    for (std::size_t i = 0; i < n; ++i) {
        const MenuItem& item = list[i];
        const Row& row = rows[i];
        std::string text = row.marked;
        // The mark's position is also the hot letter's index once the mark is erased: in "Login
        // New _Drive" it is 10, where the D then stands.
        std::size_t hot = text.find('_');
        // Without a mark, as in a separator, hot is npos, and erasing there would throw
        // std::out_of_range.
        if (hot != std::string::npos) text.erase(hot, 1);
        // A separator has no text to name it in a failure message, so its index is shown.
        SCOPED_TRACE(text.empty() ? "separator at " + std::to_string(i) : text);
        EXPECT_EQ(static_cast<int>(item.kind), static_cast<int>(row.kind));
        EXPECT_EQ(std::string(item.text), text);
        // For a separator hot is npos, which says nothing about the hotIndex stored in the table.
        if (row.kind != ItemKind::Separator) {
            EXPECT_EQ(item.hotIndex, hot);
        }
        EXPECT_EQ(item.shortcut, row.shortcut);
        // Lists may share a byte: dosVerify is expected in both Copy and Copy Options, so the two
        // items show the same setting.
        EXPECT_EQ(item.flag, row.flag);
        // Compared by address, as one submenu may have several parents: the 1 to 5 list hangs
        // under both Set and Go of the viewer bar. Its items are checked by its own call.
        EXPECT_EQ(item.submenu, row.submenu);
    }
}

// Spells out the expected menus in full, so a change to an item's text, order, shortcut, flag or
// submenu needs the same change here. Actions are not compared; the next test looks at a few.
TEST(MenuTables, EveryListAsTheUserSeesIt) {
    // A reference, since the rows need the addresses of the live settings bytes; a copy would give
    // other pointers.
    config::Settings& s = config::settings;
    // Shared by the option lists whose hot letter is P. Tree-Options marks the E of ESC instead,
    // so it writes its own row.
    const Row pressEsc = entry("_Press ESC to continue");
    struct List {
        const char* name;
        const MenuItem* list;
        std::vector<Row> rows;
    };
    // clang-format off
    const std::vector<List> lists = {
        {"main bar", ui::mainBar,
         {bar("_Dir", ui::dirMenu), bar("_Files", ui::filesMenu), bar("_Help"),
          bar("_Other", ui::otherMenu), bar("_Sort", ui::sortMenu),
          bar("_Tag/Untag", ui::tagMenu), bar("_Windows", ui::windowsMenu),
          bar("_Xecute", ui::xecuteMenu), bar("_Quit", nullptr, k::AltQ)}},
        {"Dir", ui::dirMenu,
         {entry("_Login New Directory     Alt-L", k::AltL),
          entry("Login New _Drive         Alt-G", k::AltG),
          entry("_Reread Current Dir      Alt-N", k::AltN),
          entry("Show Dir _Tree           Alt-T", k::AltT), entry("Show _All Dirs"),
          entry("_Show Sub Dirs"), separator(), entry("_Update Target Directory"),
          toggle("Update e_xisting files only", &s.updateExistingOnly)}},
        {"Files", ui::filesMenu,
         {menu("Set File _Attributes", ui::attributesMenu), menu("_Copy File(s)", ui::copyMenu),
          menu("Set File _Date/Time", ui::dateTimeMenu), menu("_Erase File(s)", ui::eraseMenu),
          entry("Extra File _Info      Alt-I", k::AltI),
          menu("_Rename/Move File(s)", ui::renameMenu),
          entry("_View File            Alt-V", k::AltV),
          entry("_Xecute File          Alt-X", k::AltX)}},
        {"Attributes-1", ui::attributesMenu,
         {entry("_Current File  Alt-A", k::AltA, ui::attributeChangeMenu),
          entry("_Tagged Files  Alt-B", k::AltB, ui::attributeChangeMenu)}},
        {"Attributes-2", ui::attributeChangeMenu,
         {entry("_Quit W/O Changing Attrib's"), separator(),
          entry("_Change Attrib's for Tagged Files"), separator(),
          toggle("_Archive", &ui::attributeArchive), toggle("_Hidden", &ui::attributeHidden),
          toggle("_Read/Only", &ui::attributeReadOnly), toggle("_System", &ui::attributeSystem)}},
        {"Copy", ui::copyMenu,
         {entry("_Current File  Alt-C", k::AltC), entry("_Tagged Files  Alt-K", k::AltK),
          separator(), toggle("Use DOS Ve_rify", &s.dosVerify),
          toggle("Overwr_ite Check", &s.overwriteCheck)}},
        {"Date/Time", ui::dateTimeMenu, {entry("_Current file"), entry("_Tagged files")}},
        {"Erase", ui::eraseMenu,
         {entry("_Current File  Alt-E", k::AltE), entry("_Tagged Files  Alt-Y", k::AltY)}},
        {"Rename/Move", ui::renameMenu,
         {entry("_Current File  Alt-R", k::AltR), entry("_Tagged Files  Alt-M", k::AltM)}},
        {"Other", ui::otherMenu,
         {menu("Selection _Criteria", ui::criteriaMenu), entry("Zelvaran _Information"),
          entry("Set Volume _Label"),
          entry("_Setup Parameters       Alt-S", k::AltS, ui::setupMenu),
          entry("Toggle DOS _Verify")}},
        {"Criteria", ui::criteriaMenu,
         {menu("by _Attribute", ui::criteriaAttributesMenu), entry("_Reset to Defaults"),
          separator(), entry("File Name _Mask"), entry("_Clear Mask"), entry("_Invert Mask")}},
        {"Criteria-Attributes", ui::criteriaAttributesMenu,
         {entry("_Quit W/O Changing Attrib's"), separator(), entry("_Change Attrib's as shown"),
          separator(), toggle("_Normal (none of the following)", &ui::criteriaNormal),
          toggle("_Archive", &ui::criteriaArchive), toggle("_Directory", &ui::criteriaDirectory),
          toggle("_Hidden", &ui::criteriaHidden), toggle("_Read/Only", &ui::criteriaReadOnly),
          toggle("_System", &ui::criteriaSystem)}},
        {"Setup", ui::setupMenu,
         {entry("Screen _Colors"), entry("# _Files per Window"),
          entry("_Point and Go Setup         Alt-P", k::AltP),
          entry("_User Defined Keys          Alt-U", k::AltU), separator(),
          menu("_Startup Defaults", ui::startupMenu), menu("Copy Op_tions", ui::copyOptionsMenu),
          menu("_Directory Tree Options", ui::treeOptionsMenu),
          menu("_View Options", ui::viewOptionsMenu), menu("_Other Options", ui::otherOptionsMenu),
          separator(), entry("_Write Setup To Disk")}},
        {"Startup", ui::startupMenu,
         {menu("Selection _Attribs", ui::selectionAttribsMenu),
          menu("_Sort Options", ui::sortOptionsMenu), separator(),
          toggle("_Bypass Startup Screen Wait", &s.bypassStartupWait), separator(),
          toggle("Extra File Info (_1 col)", &ui::extraInfoMarks[0]),
          toggle("Extra File Info (_2 col)", &ui::extraInfoMarks[1]), separator(), pressEsc}},
        {"Selection Attribs", ui::selectionAttribsMenu,
         {toggle("_Normal (none of the following)", &s.selNormal),
          toggle("_Archive", &s.selArchive), toggle("_Directory", &s.selDirectory),
          toggle("_Hidden", &s.selHidden), toggle("_Read/Only", &s.selReadOnly),
          toggle("_System", &s.selSystem), separator(), pressEsc}},
        {"Sort Options", ui::sortOptionsMenu,
         {toggle("by _Name", &ui::sortMarks[0]), toggle("by _Ext", &ui::sortMarks[1]),
          toggle("by _Date", &ui::sortMarks[2]), toggle("by _Size", &ui::sortMarks[3]),
          toggle("_Unsorted", &ui::sortMarks[4]), separator(),
          toggle("_Ascending", &ui::sortMarks[5]), toggle("Des_cending", &ui::sortMarks[6]),
          separator(), pressEsc}},
        {"Copy Options", ui::copyOptionsMenu,
         {toggle("Use _DOS Verify", &s.dosVerify), toggle("_Overwrite Check", &s.overwriteCheck),
          separator(), pressEsc}},
        {"Tree-Options", ui::treeOptionsMenu,
         {entry("Select _Drives to Always Write"), separator(),
          toggle("_Prompt to Write when changes", &s.treeWritePrompt), separator(),
          entry("Press _ESC to continue")}},
        {"View Options", ui::viewOptionsMenu,
         {toggle("Display _7-bit chars", &s.view7Bit),
          toggle("Require Case _Match", &s.caseMatch), separator(), pressEsc}},
        {"Other Options", ui::otherOptionsMenu,
         {toggle("_Display files as NAME    EXT", &s.nameExtColumns),
          toggle("Use _EMS (if available)", &s.useEms), toggle("Sound E_ffects", &s.soundEffects),
          toggle("Video _Snow Checking", &s.snowCheck), separator(), pressEsc}},
        {"Sort", ui::sortMenu,
         {entry("by _Name"), entry("by _Ext"), entry("by _Date"), entry("by _Size"),
          entry("_Unsorted"), separator(), entry("_Ascending"), entry("Des_cending")}},
        {"Tag/Untag", ui::tagMenu,
         {entry("_Current file"), entry("_Date/Time"), entry("_Invert"), entry("_Modified"),
          entry("by _Name"), entry("_Today"), entry("_Untag All"), separator(),
          entry("_Select Tagged")}},
        {"Windows", ui::windowsMenu,
         {entry("_Open     F7", k::F7), entry("_Close    F8", k::F8), entry("_Expand"),
          entry("_Next     F9", k::F9), entry("_Prev     F10", k::F10)}},
        {"Xecute", ui::xecuteMenu,
         {entry("_Current File  Alt-X", k::AltX), entry("_DOS Command   Alt-D", k::AltD),
          entry("DOS _Shell")}},
        {"tree bar", ui::treeBar,
         {bar("_Login"), bar("_Mkdir"), bar("_New"), bar("_Rmdir"), bar("_Write"),
          bar("_Options", ui::treeOptionsMenu), bar("_Quit")}},
        {"viewer bar", ui::viewerBar,
         {bar("_Down"), bar("_Up"), bar("_Next"), bar("_Prev"), bar("_Rght"), bar("_Left"),
          bar("_TOF"), bar("_EOF"), bar("_Set", ui::viewerBookmarkMenu),
          bar("_Go", ui::viewerBookmarkMenu), bar("_Find", ui::viewerFindMenu),
          bar("_Options", ui::viewerOptionsMenu), bar("_Quit")}},
        {"viewer 1 to 5", ui::viewerBookmarkMenu,
         {entry("_1"), entry("_2"), entry("_3"), entry("_4"), entry("_5")}},
        {"viewer Find", ui::viewerFindMenu,
         {entry("_Next Occurrence   F5", k::F5), entry("_Prior Occurrence  F6", k::F6),
          entry("_String to Find"), separator(), toggle("Require Case _Match", &s.caseMatch)}},
        {"viewer Options", ui::viewerOptionsMenu,
         {entry("_Ascii"), entry("_Hexadecimal"), separator(), entry("_7 bit"), entry("_8 bit")}},
        {"colour setup bar", ui::colorSetupBar, {bar("_Accept"), bar("_Reset"), bar("_Quit")}},
    };
    // clang-format on
    for (const List& l : lists) {
        // A failure shows both traces, the list's name from here and the item's text from
        // expectList.
        SCOPED_TRACE(l.name);
        expectList(l.list, l.rows);
    }
}

TEST(MenuTables, ActionsTheTablesCarryThemselves) {
    // Quit is the ninth title of the bar, so a title inserted before it would move this index.
    EXPECT_EQ(ui::mainBar[8].action, &runtime::quitDialog);
    // The apply entry's text is the buffer its preparing action writes.
    EXPECT_EQ(ui::attributeChangeMenu[2].text, ui::changeAttribsText);
    // Compares 20 characters, exactly the length of the fixed part, and leaves the rest of the
    // buffer open. The list test above expects "Tagged Files" to follow.
    EXPECT_EQ(std::strncmp(ui::changeAttribsText, "Change Attrib's for ", 20), 0);
    // "Quit W/O Changing Attrib's" is an action that changes nothing, so that
    // choosing it closes the pull-downs.
    EXPECT_NE(ui::attributeChangeMenu[0].action, nullptr);
    // Index 0 is the Quit entry here as well, as the expected rows of the Criteria-Attributes list
    // show.
    EXPECT_NE(ui::criteriaAttributesMenu[0].action, nullptr);
}

}  // namespace
