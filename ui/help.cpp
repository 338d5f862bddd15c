#include "ui/help.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "config/config_file.h"
#include "runtime/control.h"
#include "runtime/keys.h"
#include "runtime/views.h"
#include "ui/box.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"
#include "ui/screen.h"
#include "ui/screen_stack.h"
#include "ui/status_line.h"

namespace ui {

namespace {

namespace key = runtime::key;

constexpr std::size_t streamBufferSize = 4096;
constexpr std::uint8_t highlightByte = 0x02;
constexpr std::uint8_t verticalBorder = 0xBA;
constexpr int rightBorderColumn = 79;

// ---- Help state ----

struct SavedView {
    ColorSlot colorSlot = NormalText;
    bool anotherView = false;
    SavedMenuState menuState{};
    MenuItem* currentList = nullptr;
    MenuItem* currentItem = nullptr;
};

struct HelpState {
    bool active = false;
    bool closeRequested = false;
    bool screenSaved = false;
    std::FILE* file = nullptr;
    std::unique_ptr<char[]> streamBuffer;
    std::uint32_t pageOffset = 0;
    std::string title;
    std::array<std::uint32_t, maxHelpLinksFirstPage> linkOffsets{};
    std::array<std::string, maxHelpLinksFirstPage> linkTitles;
    std::array<std::uint32_t, helpHistorySize> history{};
    int historyCount = 0;
    SavedView saved;
};

HelpState help;
MenuItem helpBar[maxBarTitles];

void followLink();
void goBack();
void requestClose() {
    help.closeRequested = true;
}

constexpr MenuItem barTitle(const char* text, MenuAction action) {
    return MenuItem{ItemKind::Title, 0, 0, nullptr, text, action, nullptr};
}

void buildBar(const HelpPage& page) {
    int slot = 0;
    for (std::size_t i = 0; i < page.links.size(); ++i) {
        help.linkOffsets[i] = page.links[i].offset;
        help.linkTitles[i] = page.links[i].title;
        helpBar[slot++] = barTitle(help.linkTitles[i].c_str(), followLink);
    }
    if (help.pageOffset != 0) helpBar[slot++] = barTitle("Prev", goBack);
    helpBar[slot++] = barTitle("Quit", requestClose);
    helpBar[slot] = MenuItem{};
}

void releaseLinkTitles() {
    for (std::string& title : help.linkTitles)
        std::string().swap(title);
    helpBar[0] = MenuItem{};
}

// The status line shows only the page title, centred; an empty title leaves it
// blank (a lone blank keeps the display in its help form).
void drawHelpStatusLine() {
    ui::helpStatusText = help.title.empty() ? std::string_view(" ") : help.title;
    ui::drawStatusLine(true);
}

void drawTextLine(int row, std::string_view text) {
    selectColor(BackgroundText);
    putCharAt(row, rightBorderColumn, verticalBorder);
    putCharAt(row, 0, verticalBorder);
    selectColor(NormalText);
    putChar(' ');
    int column = 2;
    bool highlighted = false;
    for (unsigned char c : text) {
        if (c == highlightByte) {
            highlighted = !highlighted;
            selectColor(highlighted ? HighlightedText : NormalText);
            continue;
        }
        if (column >= rightBorderColumn) break;
        putChar(c);
        ++column;
    }
    selectColor(NormalText);
    clearToColumn78();
}

void drawText(const HelpPage& page) {
    ColorSlot previous = currentColorSlot();
    for (int row = 1; row <= helpTextRows; ++row) {
        std::size_t index = static_cast<std::size_t>(row - 1);
        drawTextLine(row, index < page.lines.size() ? page.lines[index] : std::string_view{});
    }
    selectColor(previous);
}

void closeHelp();

[[noreturn]] void failReading() {
    messageBox(0, 0, {"Error reading help file", " - no help available!"});
    closeHelp();
    runtime::abandonCommand();
}

void showPage(std::uint32_t offset) {
    HelpPage page;
    if (!readHelpPage(help.file, offset, page)) failReading();
    help.pageOffset = offset;
    help.title = page.title;
    drawHelpStatusLine();
    buildBar(page);
    drawText(page);
    menu.currentTitle = 0;
    drawBar(helpBar);
}

void followLink() {
    std::uint32_t target = help.linkOffsets[menu.currentTitle];
    if (help.historyCount < helpHistorySize) help.history[help.historyCount++] = help.pageOffset;
    showPage(target);
}

void goBack() {
    if (help.historyCount == 0) return;
    showPage(help.history[--help.historyCount]);
}

void closeFile() {
    if (help.file) std::fclose(help.file);
    help.file = nullptr;
    help.streamBuffer.reset();
}

// Puts back everything opening help changed before the screen was saved.
void restoreView() {
    restoreMenuState(help.saved.menuState);
    menu.currentList = help.saved.currentList;
    menu.currentItem = help.saved.currentItem;
    selectColor(help.saved.colorSlot);
    help.active = false;
    runtime::views.anotherView = help.saved.anotherView;
}

void closeHelp() {
    if (!help.active) return;
    closeFile();
    restoreView();
    releaseLinkTitles();
    help.title.clear();
    ui::helpStatusText = {};
    if (help.screenSaved) {
        help.screenSaved = false;
        ui::restoreScreen();
        restoreCursor();
    }
}

bool openFile() {
    help.file = config::locateProgramFile(helpFileName, "rb");
    if (!help.file) return false;
    help.streamBuffer.reset(new (std::nothrow) char[streamBufferSize]);
    if (help.streamBuffer)
        std::setvbuf(help.file, help.streamBuffer.get(), _IOFBF, streamBufferSize);
    return true;
}

void saveView() {
    help.saved.anotherView = runtime::views.anotherView;
    runtime::views.anotherView = true;
    help.saved.menuState = saveMenuState();
    help.saved.currentList = menu.currentList;
    help.saved.currentItem = menu.currentItem;
}

void handleKey(runtime::KeyCode k) {
    if (k == key::Esc) {
        closeHelp();
    } else if (k == '*') {
        setBarState(menu.barState == 0 ? 1 : 0);
    } else if ((k == key::Left || k == key::Right) && menu.barState == 1) {
        moveAlongBar(k);
    } else if (k == key::AltQ) {
        runtime::quitDialog();
    } else if (menuKey(k) == 0) {
        errorBeep();
    }
    if (help.closeRequested) closeHelp();
}

}  // namespace

void openHelp() {
    if (help.active) return;
    help.active = true;
    help.closeRequested = false;
    help.saved.colorSlot = selectColor(NormalText);
    if (!openFile()) {
        messageBox(0, 0, {"Can't open ", helpFileName, " - no help available!"});
        selectColor(help.saved.colorSlot);
        help.active = false;
        return;
    }
    help.historyCount = 0;
    help.pageOffset = 0;
    saveView();
    try {
        ui::saveScreen();
        help.screenSaved = true;
        saveCursor();
        hideCursor();
        showPage(0);
        while (help.active)
            handleKey(runtime::readKeyCode());
    } catch (...) {
        closeHelp();
        throw;
    }
}

void installHelp() {
    runtime::setHelpHook(openHelp);
    setMenuAction(mainBar, "Help", openHelp);
}

}  // namespace ui
