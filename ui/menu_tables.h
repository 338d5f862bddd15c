// The menu trees: the main bar with every pull-down under it, and the bars of
// the directory tree, the viewer and the colour setup. The subsystems that own
// the commands set the items' actions (setMenuAction) when they come up; an
// item without an action only becomes highlighted when chosen.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/menu.h"

namespace ui {

// ---- Bars ----
extern MenuItem mainBar[];
extern MenuItem treeBar[];
extern MenuItem viewerBar[];
extern MenuItem colorSetupBar[];

// ---- Pull-downs of the main bar ----
extern MenuItem dirMenu[];
extern MenuItem filesMenu[];
extern MenuItem attributesMenu[];       // "Set File Attributes": current or tagged
extern MenuItem attributeChangeMenu[];  // the four attribute toggles
extern MenuItem copyMenu[];
extern MenuItem dateTimeMenu[];
extern MenuItem eraseMenu[];
extern MenuItem renameMenu[];
extern MenuItem otherMenu[];
extern MenuItem criteriaMenu[];
extern MenuItem criteriaAttributesMenu[];
extern MenuItem setupMenu[];
extern MenuItem startupMenu[];
extern MenuItem selectionAttribsMenu[];
extern MenuItem sortOptionsMenu[];
extern MenuItem copyOptionsMenu[];
extern MenuItem treeOptionsMenu[];  // also the tree bar's "Options"
extern MenuItem viewOptionsMenu[];
extern MenuItem otherOptionsMenu[];
extern MenuItem sortMenu[];
extern MenuItem tagMenu[];
extern MenuItem windowsMenu[];
extern MenuItem xecuteMenu[];

// ---- Pull-downs of the viewer bar ----
extern MenuItem viewerBookmarkMenu[];  // "1".."5" under both "Set" and "Go"
extern MenuItem viewerFindMenu[];
extern MenuItem viewerOptionsMenu[];

// ---- Working flags shown by toggle items ----
// The attribute command's toggles (loaded when its submenu opens).
extern std::uint8_t attributeArchive, attributeHidden, attributeReadOnly, attributeSystem;
// The selection criteria's attribute toggles (loaded from the window's
// selection attributes by "by Attribute").
extern std::uint8_t criteriaNormal, criteriaArchive, criteriaDirectory, criteriaHidden,
    criteriaReadOnly, criteriaSystem;
// The setup's start-up sort marks (by Name, by Ext, by Date, by Size,
// Unsorted, Ascending, Descending) and extra information marks (1 col, 2 col).
extern std::uint8_t sortMarks[7];
extern std::uint8_t extraInfoMarks[2];
// The text of the attribute submenu's apply entry, set by the preparing action:
// "Change Attrib's for " followed by the file name or "Tagged Files".
constexpr int changeAttribsTextSize = 40;
extern char changeAttribsText[changeAttribsTextSize];

// ---- Wiring ----
// The first item with this text in the list or below it (depth first).
MenuItem* findMenuItem(MenuItem* list, std::string_view text);
// Sets the action of every item with this text in the list or below it; the
// number of items changed.
int setMenuAction(MenuItem* list, std::string_view text, MenuAction action);

}  // namespace ui
