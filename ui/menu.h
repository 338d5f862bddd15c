// The pull-down menu system: static tables of MenuItem under a one-line bar
// on row 0; exactly one bar is the current bar.
#pragma once

#include <cstdint>

#include "runtime/keys.h"
#include "ui/box.h"

namespace ui {

enum class ItemKind : std::uint8_t { Title = 0, Entry = 1, Toggle = 2, Separator = 3 };

using MenuAction = void (*)();

// One entry of a list; a list ends with an item whose text is nullptr.
struct MenuItem {
    ItemKind kind;
    std::uint8_t hotIndex;      // position of the hot letter in the text
    runtime::KeyCode shortcut;  // performs the item from anywhere under its bar; 0 none
    std::uint8_t* flag;         // toggles: the byte they show and flip
    const char* text;           // a separator's text is empty
    MenuAction action;          // runs first when the item also has a submenu
    MenuItem* submenu;
};

constexpr int maxBarTitles = 20;
constexpr int maxMenuDepth = 5;

struct MenuState {
    MenuItem* currentBar = nullptr;
    int titleCount = 0;
    int currentTitle = 0;
    int barState = 0;  // 0 idle, 1 selection
    int titleColumns[maxBarTitles] = {};
    int depth = -1;  // open pull-downs - 1
    ScreenBox openBoxes[maxMenuDepth];
    int chosenIndex[maxMenuDepth] = {};
    MenuItem* currentList = nullptr;
    MenuItem* currentItem = nullptr;
};
extern MenuState menu;

// Makes the list the current bar (current title 0 when it changes) and draws it.
void drawBar(MenuItem* list);
void setBarState(int state);
void moveAlongBar(runtime::KeyCode direction);  // 128 Left or 129 Right
// A hot letter of a title of the current bar, or a shortcut anywhere below it:
// 1 handled, 0 not.
int menuKey(runtime::KeyCode key);
void redrawPullDown();

struct SavedMenuState {
    MenuItem* currentBar;
    int titleCount;
    int currentTitle;
    int barState;
    int titleColumns[maxBarTitles];
};
SavedMenuState saveMenuState();
void restoreMenuState(const SavedMenuState& saved);

// The hot letter of the item being performed (actions serving several items
// tell them apart by it).
char currentHotLetter();

}  // namespace ui
