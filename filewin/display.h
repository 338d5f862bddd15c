// Drawing the main screen: the header frame and fields, the file windows and
// their entry lines, title lines, the status line; the layout of a window's
// entries in columns; the date and time texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "filewin/file_window.h"

namespace filewin {

void drawHeaderFrame();
void drawHeaderFields();
void drawDriveTotals();
void drawListTotals();
// Computes columns, columnWidth and rowsPerColumn, clamps the cursor and
// chooses topIndex.
void layoutWindow();
void drawWindow(int highlight);
// One entry at the output position, exactly columnWidth characters.
void drawEntryLine(const FileEntry& entry, int highlight);
void drawEntryAt(int index, int highlight);
void drawNoFiles(int highlight);
void drawExtraInfoHeading();
// style 0: CC/B9 ends, 1: C9/BB, 2: CD/CD, 3: C8/BC.
void drawTitleLine(int row, std::string_view text, int style);
// "Extra File Info      Alt-I": 0 -> 1 -> 2 -> 0.
void cycleExtraInfo();
// The status line, with the speed search's prompt while a search runs.
void drawStatusLine(bool framed);
// Screen row and first column of an entry's cell in the current layout.
int entryRow(int index);
int entryColumn(int index);

// Texts in one shared 9-character buffer: each call overwrites the last.
const char* dateText(std::uint16_t date);
const char* timeText(std::uint16_t time, int* pm);

}  // namespace filewin
