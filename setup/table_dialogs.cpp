#include "setup/table_dialogs.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "setup/setup_changed.h"
#include "ui/box.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace setup {

namespace {

using config::settings;

// Where a table's box and columns lie; columns count inside the box, -1 for
// a column the table does not have.
struct TableLayout {
    int row, column, height, width;
    const char* title;
    const char* header;
    int numberWidth;
    int keyColumn;
    int extensionsColumn;
    int commandColumn;
    int pauseColumn;
    int readColumn;
};

// clang-format off
constexpr TableLayout pointAndGoLayout = {
    8, 6, 14, 69, "Set Point-and-Go Parameters",
    " NUM EXT(s)       COMMAND PROTOTYPE                       PAUSE READ ",
    3, -1, 5, 18, 60, 66};
constexpr TableLayout userKeysLayout = {
    8, 10, 14, 62, "Set User-Defined-Keys",
    " NUM  KEY  COMMAND PROTOTYPE                       PAUSE READ ",
    2, 5, -1, 11, 53, 59};
// clang-format on

constexpr int numberColumn = 1;
constexpr int firstEntryRow = 2;
constexpr int questionRow = 13;
constexpr int questionColumn = 16;
constexpr int numberFieldColumn = 40;
constexpr int numberFieldLength = 3;
constexpr int extensionsLength = sizeof(config::PointAndGoEntry::extensions) - 1;
constexpr int commandLength = sizeof(config::PointAndGoEntry::command) - 1;
static_assert(sizeof(config::UserKeyEntry::command) - 1 == commandLength);

// One entry of either table: the point-and-go entries have extensions, the
// user-defined keys do not.
struct EntryFields {
    char* extensions;
    char* command;
    std::uint8_t* defined;
    std::uint8_t* pause;
    std::uint8_t* read;
};

EntryFields fieldsOf(config::PointAndGoEntry& e) {
    return {e.extensions, e.command, &e.defined, &e.pause, &e.read};
}
EntryFields fieldsOf(config::UserKeyEntry& e) {
    return {nullptr, e.command, &e.defined, &e.pause, &e.read};
}

struct Table {
    const TableLayout& layout;
    EntryFields (*entry)(int index);
};

const Table pointAndGoTable = {pointAndGoLayout,
                               [](int i) { return fieldsOf(settings.pointAndGo[i]); }};
const Table userKeysTable = {userKeysLayout, [](int i) { return fieldsOf(settings.userKeys[i]); }};

// Emptied texts, flags 0: the slot is free.
void clearEntry(const EntryFields& e) {
    if (e.extensions) std::memset(e.extensions, 0, extensionsLength + 1);
    std::memset(e.command, 0, commandLength + 1);
    *e.defined = *e.pause = *e.read = 0;
}

void storeText(char* field, int length, std::string_view text) {
    std::memset(field, 0, static_cast<std::size_t>(length) + 1);
    std::memcpy(field, text.data(), std::min(text.size(), static_cast<std::size_t>(length)));
}

void place(std::string& line, int column, std::string_view text, int width) {
    if (column < 0) return;
    line.replace(static_cast<std::size_t>(column), std::min<std::size_t>(text.size(), width),
                 text.substr(0, static_cast<std::size_t>(width)));
}

char yesNo(std::uint8_t flag) {
    return flag ? 'Y' : 'N';
}

// Entry n's row as it is shown: its number (and key) always, its texts and
// flags only while it is defined.
std::string rowText(const TableLayout& layout, int n, const EntryFields& e) {
    std::string line(static_cast<std::size_t>(layout.width), ' ');
    std::string number = std::to_string(n + 1);
    place(line, numberColumn + layout.numberWidth - static_cast<int>(number.size()), number,
          layout.numberWidth);
    place(line, layout.keyColumn, "A-F" + number, 5);
    if (*e.defined) {
        if (e.extensions) place(line, layout.extensionsColumn, e.extensions, extensionsLength);
        place(line, layout.commandColumn, e.command, commandLength);
        place(line, layout.pauseColumn, std::string(1, yesNo(*e.pause)), 1);
        place(line, layout.readColumn, std::string(1, yesNo(*e.read)), 1);
    }
    return line;
}

void drawRow(const ui::ScreenBox& box, const Table& table, int n, ui::ColorSlot slot) {
    ui::ColorSlot previous = ui::selectColor(slot);
    ui::putTextInBox(box, rowText(table.layout, n, table.entry(n)), firstEntryRow + n, 0);
    ui::selectColor(previous);
}

// Edits one field of the box in the current colour; a text field starts with
// the cursor after its text, a one-letter field on its letter.
std::optional<std::string> editText(const ui::ScreenBox& box, int row, int column, int length,
                                    std::string_view text) {
    ui::InputField field;
    field.row = row;
    field.column = column;
    field.length = length;
    field.text = std::string(text);
    field.advance = length > 1 ? static_cast<int>(text.size()) : 0;
    return ui::editFieldInBox(box, field);
}

// PAUSE or READ: Y or y sets the flag, another letter clears it, Esc or an
// empty answer keeps it.
void editFlag(const ui::ScreenBox& box, int row, int column, std::uint8_t& flag) {
    std::optional<std::string> answer = editText(box, row, column, 1, std::string(1, yesNo(flag)));
    if (!answer || answer->empty()) return;
    flag = (*answer)[0] == 'Y' || (*answer)[0] == 'y' ? 1 : 0;
}

// The first field (extensions, or the key's command) decides: Esc leaves the
// entry as it was, an empty answer frees it, any other is stored and the
// remaining fields follow.
void editEntry(const ui::ScreenBox& box, const Table& table, int n) {
    const TableLayout& layout = table.layout;
    EntryFields e = table.entry(n);
    int row = firstEntryRow + n;
    bool hasExtensions = e.extensions != nullptr;
    char* firstText = hasExtensions ? e.extensions : e.command;
    int firstColumn = hasExtensions ? layout.extensionsColumn : layout.commandColumn;
    int firstLength = hasExtensions ? extensionsLength : commandLength;

    std::optional<std::string> first =
        editText(box, row, firstColumn, firstLength, *e.defined ? firstText : "");
    if (!first) return;
    setupChanged = true;
    // The bytes of a free slot mean nothing: a new entry starts empty.
    if (first->empty() || !*e.defined) clearEntry(e);
    if (first->empty()) return;
    storeText(firstText, firstLength, *first);
    *e.defined = 1;
    if (hasExtensions) {
        std::optional<std::string> command =
            editText(box, row, layout.commandColumn, commandLength, e.command);
        if (command) storeText(e.command, commandLength, *command);
    }
    editFlag(box, row, layout.pauseColumn, *e.pause);
    editFlag(box, row, layout.readColumn, *e.read);
}

// 1..10 from the number field; 0 for anything else.
int entryNumber(std::string_view answer) {
    std::size_t start = answer.find_first_not_of(' ');
    if (start == std::string_view::npos) return 0;
    int number = 0;
    for (char c : answer.substr(start)) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

void runTableDialog(const Table& table) {
    const TableLayout& layout = table.layout;
    setupChanged = false;
    ui::ScreenBox box;
    box.row = layout.row;
    box.column = layout.column;
    box.height = layout.height;
    box.width = layout.width;
    box.flags = ui::boxSavesScreen;
    box.title = layout.title;
    ui::ColorSlot previous = ui::selectColor(ui::WindowText);
    ui::openBox(box);
    ui::selectColor(ui::HeadingText);
    ui::putTextInBox(box, layout.header, 0, 0);
    for (int n = 0; n < config::pointAndGoCount; ++n)
        drawRow(box, table, n, ui::WindowText);
    ui::selectColor(ui::WindowText);
    ui::putTextInBox(box, "Enter number to update:", questionRow, questionColumn);
    for (;;) {
        ui::selectColor(ui::HighlightedWindowText);
        std::optional<std::string> answer =
            editText(box, questionRow, numberFieldColumn, numberFieldLength, "");
        if (!answer || answer->empty()) break;
        int number = entryNumber(*answer);
        if (number < 1 || number > config::pointAndGoCount) continue;
        drawRow(box, table, number - 1, ui::HighlightedWindowText);
        editEntry(box, table, number - 1);
        drawRow(box, table, number - 1, ui::WindowText);
    }
    offerWriteIfChanged();
    ui::closeBox(box);
    ui::selectColor(previous);
}

}  // namespace

void tableDialog() {
    if (ui::currentHotLetter() == 'P')
        pointAndGoDialog();
    else
        userKeysDialog();
}

void pointAndGoDialog() {
    runTableDialog(pointAndGoTable);
}

void userKeysDialog() {
    runTableDialog(userKeysTable);
}

}  // namespace setup
