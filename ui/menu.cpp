#include "ui/menu.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "runtime/control.h"
#include "ui/screen.h"
#include "ui/status_line.h"

namespace ui {

MenuState menu;

namespace {

namespace key = runtime::key;

constexpr std::uint8_t checkMark = 0xFB;
constexpr std::uint8_t emptyMark = 0xAA;

char upper(int c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}
char hotLetter(const MenuItem& item) {
    return item.text[item.hotIndex];
}
int textLength(const MenuItem& item) {
    return static_cast<int>(std::strlen(item.text));
}

int itemCount(const MenuItem* list) {
    int n = 0;
    while (list[n].text != nullptr)
        ++n;
    return n;
}

MenuItem& currentTitleItem() {
    return menu.currentBar[menu.currentTitle];
}

// The text with its hot letter in `hotColor`; the rest in the current slot.
void putItemText(const MenuItem& item, int width, bool hotAsSelected) {
    ColorSlot slot = currentColorSlot();
    int length = std::min(textLength(item), width);
    for (int i = 0; i < length; ++i) {
        if (i == item.hotIndex) {
            if (hotAsSelected)
                mixedColor(HighlightedMenuText, SelectedMenuText);
            else
                selectColor(HighlightedMenuText);
            putChar(static_cast<std::uint8_t>(item.text[i]));
            selectColor(slot);
        } else {
            putChar(static_cast<std::uint8_t>(item.text[i]));
        }
    }
}

void drawCurrentTitleHighlighted() {
    int column = menu.titleColumns[menu.currentTitle];
    if (column >= 80) return;
    ColorSlot previous = selectColor(SelectedMenuText);
    setPosition(0, column - 1);
    putChar(' ');
    std::string_view text = currentTitleItem().text;
    putText(text.substr(0, static_cast<std::size_t>(80 - column)));
    if (column + static_cast<int>(text.size()) < 80) putChar(' ');
    selectColor(previous);
}

void drawItem(const MenuItem& item, int index, ColorSlot slot) {
    const ScreenBox& box = menu.openBoxes[menu.depth];
    ColorSlot previous = selectColor(slot);
    if (item.kind == ItemKind::Separator) {
        setPosition(box.row + index, box.column - 1);
        putChar(0xC7);
        putRepeated(0xC4, box.width);
        putChar(0xB6);
    } else {
        setPosition(box.row + index, box.column);
        if (item.kind == ItemKind::Toggle)
            putChar(item.flag && *item.flag != 0 ? checkMark : emptyMark);
        else
            putChar(' ');
        putChar(' ');
        putItemText(item, box.width - 2, slot != MenuText);
        int used = 2 + std::min(textLength(item), box.width - 2);
        putRepeated(' ', box.width - used);
    }
    selectColor(previous);
}

void openPullDown(MenuItem* list) {
    int n = itemCount(list);
    int a = 0;
    for (int i = 0; i < n; ++i)
        a = std::max(a, textLength(list[i]));

    bool hasParent = menu.depth >= 0;
    int row, column;
    if (!hasParent) {
        column = menu.titleColumns[menu.currentTitle];
        row = 2;
    } else {
        const ScreenBox& parent = menu.openBoxes[menu.depth];
        column = parent.column + parent.width + 2;
        row = parent.row + menu.chosenIndex[menu.depth];
    }
    if (column + a + 5 >= 80) {
        column = 74 - a;
        if (hasParent) row += 2;
    }
    if (n + row + 2 >= 24) row = 23 - n;
    if (column <= 1) column = 2;

    ++menu.depth;
    ScreenBox& box = menu.openBoxes[menu.depth];
    box = ScreenBox{};
    box.row = row;
    box.column = column;
    box.height = n;
    box.width = a + 3;
    box.flags = boxSavesScreen;

    ColorSlot previous = selectColor(MenuText);
    openBox(box);
    for (int i = 0; i < n; ++i)
        drawItem(list[i], i, i == 0 ? SelectedMenuText : MenuText);
    selectColor(previous);
}

void closeBoxes(int count) {
    for (int i = 0; i < count && menu.depth != -1; ++i) {
        closeBox(menu.openBoxes[menu.depth]);
        --menu.depth;
    }
}

void closeAllBoxes() {
    closeBoxes(menu.depth + 1);
}

MenuItem* searchList(MenuItem* list, runtime::KeyCode k);

MenuItem* searchItem(MenuItem* item, runtime::KeyCode k) {
    if (item->kind != ItemKind::Title && item->kind != ItemKind::Entry) return nullptr;
    if (item->shortcut == k) return item;
    return item->submenu ? searchList(item->submenu, k) : nullptr;
}

MenuItem* searchList(MenuItem* list, runtime::KeyCode k) {
    for (MenuItem* item = list; item->text != nullptr; ++item)
        if (MenuItem* found = searchItem(item, k)) return found;
    return nullptr;
}

// The item under the current bar with this shortcut; its title becomes the
// current title.
MenuItem* findShortcut(runtime::KeyCode k) {
    int saved = menu.currentTitle;
    for (int t = 0; menu.currentBar[t].text != nullptr; ++t) {
        MenuItem* title = &menu.currentBar[t];
        if (title->kind == ItemKind::Title) menu.currentTitle = t;
        if (MenuItem* found = searchItem(title, k)) return found;
    }
    menu.currentTitle = saved;
    return nullptr;
}

int stepIndex(const MenuItem* list, int i, int direction) {
    int n = itemCount(list);
    int j = i;
    do
        j = (j + direction + n) % n;
    while (list[j].kind == ItemKind::Separator && j != i);
    return j;
}

int matchLetter(const MenuItem* list, runtime::KeyCode k) {
    for (int j = 0; list[j].text != nullptr; ++j) {
        if (list[j].kind == ItemKind::Separator) continue;
        if (upper(hotLetter(list[j])) == upper(k)) return j;
    }
    return -1;
}

void performFromBar(MenuItem* item);

void runPullDown(MenuItem* list);

// Reads keys for the pull-down open at `level` until it closes.
void readPullDown(MenuItem* list, int level) {
    int i = 0;
    for (;;) {
        runtime::KeyCode k = runtime::readKeyCode();
        if (k == key::Esc) {
            closeBoxes(1);
            return;
        }
        if (k == key::Enter) k = static_cast<std::uint8_t>(hotLetter(list[i]));
        if (k == key::Left || k == key::Right) {
            closeAllBoxes();
            menu.barState = 1;
            moveAlongBar(k);
            return;
        }
        if (k == key::Up || k == key::Down) {
            int j = stepIndex(list, i, k == key::Up ? -1 : 1);
            if (j != i) {
                drawItem(list[i], i, MenuText);
                drawItem(list[j], j, SelectedMenuText);
                i = j;
            }
            continue;
        }
        if (k == key::AltQ) {
            runtime::quitDialog();
            continue;
        }
        if (k >= 128) {
            MenuItem* found = findShortcut(k);
            if (!found) {
                errorBeep();
                continue;
            }
            closeAllBoxes();
            drawBar(menu.currentBar);
            performFromBar(found);
            return;
        }
        int j = matchLetter(list, k);
        if (j < 0) {
            errorBeep();
            continue;
        }
        if (j != i) {
            drawItem(list[i], i, MenuText);
            drawItem(list[j], j, SelectedMenuText);
        }
        menu.chosenIndex[level] = j;
        menu.currentItem = &list[j];
        i = j;
        MenuItem& item = list[j];
        if (item.kind == ItemKind::Toggle) {
            if (item.action)
                item.action();
            else if (item.flag)
                *item.flag = *item.flag != 0 ? 0 : 1;
            drawItem(item, j, SelectedMenuText);
        } else if (item.submenu) {
            if (item.action) item.action();
            runPullDown(item.submenu);
            if (menu.depth < level) return;
            menu.currentList = list;
        } else if (item.action) {
            closeAllBoxes();
            item.action();
            return;
        }
    }
}

void runPullDown(MenuItem* list) {
    if (menu.depth + 1 >= maxMenuDepth) return;
    openPullDown(list);
    const int level = menu.depth;
    menu.currentList = list;
    ui::showStatus(0, "Make Choice (ESC quits)");
    try {
        readPullDown(list, level);
    } catch (...) {
        // Whatever unwinds through an open pull-down takes it along.
        closeBoxes(menu.depth - level + 1);
        throw;
    }
}

void performFromBar(MenuItem* item) {
    drawCurrentTitleHighlighted();
    if (menu.barState == 1) menu.barState = 0;
    menu.currentItem = item;
    if (item->action) item->action();
    if (item->submenu) runPullDown(item->submenu);
    drawBar(menu.currentBar);
}

void pushBackTitleLetter() {
    const MenuItem& title = currentTitleItem();
    if (title.submenu) runtime::pushBackKeyCode(static_cast<std::uint8_t>(hotLetter(title)));
}

}  // namespace

void drawBar(MenuItem* list) {
    if (list != menu.currentBar) {
        menu.currentBar = list;
        menu.currentTitle = 0;
    }
    ColorSlot previous = selectColor(MenuText);
    setPosition(0, 0);
    putChar(' ');
    // Titles that would run past column 79 are cut there: the bar keeps to row 0.
    int column = 1;
    int t = 0;
    for (; list[t].text != nullptr && t < maxBarTitles; ++t) {
        if (t > 0) {
            putRepeated(' ', std::clamp(80 - column, 0, 2));
            column += 2;
        }
        menu.titleColumns[t] = column;
        putItemText(list[t], std::max(0, 80 - column), false);
        column += textLength(list[t]);
    }
    menu.titleCount = t;
    if (column < 80) clearToEndOfLine();
    selectColor(previous);
    if (menu.barState == 1) drawCurrentTitleHighlighted();
}

void setBarState(int state) {
    menu.barState = state;
    if (state == 1) pushBackTitleLetter();
    drawBar(menu.currentBar);
}

void moveAlongBar(runtime::KeyCode direction) {
    int n = menu.titleCount;
    if (n == 0) return;
    int step = direction == key::Left ? -1 : 1;
    menu.currentTitle = (menu.currentTitle + step + n) % n;
    pushBackTitleLetter();
    drawBar(menu.currentBar);
}

int menuKey(runtime::KeyCode k) {
    if (menu.currentBar == nullptr) return 0;
    if (k >= 128) {
        MenuItem* found = findShortcut(k);
        if (!found) return 0;
        performFromBar(found);
        return 1;
    }
    if (menu.barState == 1 && k == key::Enter)
        k = static_cast<std::uint8_t>(hotLetter(currentTitleItem()));
    for (int t = 0; t < menu.titleCount; ++t) {
        if (upper(hotLetter(menu.currentBar[t])) != upper(k)) continue;
        menu.currentTitle = t;
        performFromBar(&menu.currentBar[t]);
        return 1;
    }
    return 0;
}

void redrawPullDown() {
    if (menu.depth < 0 || menu.currentList == nullptr) return;
    for (int i = 0; menu.currentList[i].text != nullptr; ++i) {
        MenuItem& item = menu.currentList[i];
        drawItem(item, i, &item == menu.currentItem ? SelectedMenuText : MenuText);
    }
}

SavedMenuState saveMenuState() {
    SavedMenuState saved{menu.currentBar, menu.titleCount, menu.currentTitle, menu.barState, {}};
    std::copy(std::begin(menu.titleColumns), std::end(menu.titleColumns), saved.titleColumns);
    return saved;
}

void restoreMenuState(const SavedMenuState& saved) {
    menu.currentBar = saved.currentBar;
    menu.titleCount = saved.titleCount;
    menu.currentTitle = saved.currentTitle;
    menu.barState = saved.barState;
    std::copy(std::begin(saved.titleColumns), std::end(saved.titleColumns), menu.titleColumns);
    if (menu.currentBar) drawBar(menu.currentBar);
}

char currentHotLetter() {
    return menu.currentItem ? hotLetter(*menu.currentItem) : '\0';
}

}  // namespace ui
