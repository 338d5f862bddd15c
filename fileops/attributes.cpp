#include "fileops/attributes.h"

#include <cstdio>
#include <string>

#include "dos/files.h"
#include "filewin/cursor.h"
#include "filewin/directory.h"
#include "filewin/display.h"
#include "filewin/entry_store.h"
#include "filewin/file_window.h"
#include "ui/box.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"

namespace fileops {

namespace {

using filewin::current;
using filewin::entryAt;

constexpr std::uint8_t settableBits = 0x27;  // read-only, hidden, system, archive
constexpr std::uint8_t keptBits = 0xD8;      // the tag, the directory, the label

// Which files the submenu that is open works on; set before it opens.
bool taggedMode = false;

struct AttributeToggle {
    std::uint8_t* flag;
    std::uint8_t bit;
};
// clang-format off
const AttributeToggle toggles[] = {
    {&ui::attributeArchive,  0x20},
    {&ui::attributeHidden,   0x02},
    {&ui::attributeReadOnly, 0x01},
    {&ui::attributeSystem,   0x04},
};
// clang-format on

void setApplyText(const char* name) {
    std::snprintf(ui::changeAttribsText, ui::changeAttribsTextSize, "Change Attrib's for %s", name);
}

std::uint8_t attributesShown() {
    std::uint8_t attributes = 0;
    for (const AttributeToggle& t : toggles)
        if (*t.flag != 0) attributes |= t.bit;
    return attributes;
}

}  // namespace

void prepareAttributes() {
    taggedMode = ui::currentHotLetter() != 'C';
    // An empty window has no current file: nothing is shown or changed.
    bool haveFile = !taggedMode && current.count > 0;
    std::uint8_t attributes = 0;
    char name[13] = "";
    if (haveFile) {
        const filewin::FileEntry& entry = entryAt(current.cursor);
        filewin::copyNameOut(name, entry);
        attributes = entry.attributes;
    }
    setApplyText(taggedMode ? "Tagged Files" : name);
    for (const AttributeToggle& t : toggles)
        *t.flag = (attributes & t.bit) != 0 ? 1 : 0;
}

void changeAttributes() {
    std::uint8_t attributes = attributesShown();
    if (!taggedMode) {
        if (current.count > 0) setEntryAttributes(current.cursor, attributes);
        return;
    }
    if (current.taggedCount == 0) ui::messageBox(0, 1, {"There are NO tagged files."});
    for (int i = 0; i < current.count; ++i) {
        if (ui::interruptPoll() != 0) break;
        if (filewin::isTagged(entryAt(i))) setEntryAttributes(i, attributes);
    }
}

void setEntryAttributes(int index, std::uint8_t attributes) {
    filewin::FileEntry& entry = entryAt(index);
    std::string path = filewin::entryPath(entry);
    std::uint8_t value = attributes & settableBits;
    if (dos::setAttributes(path.c_str(), value) != 0) {
        char name[13];
        ui::messageBox(ui::withErrorText, 0,
                       {"Unable to set attributes for ", filewin::copyNameOut(name, entry), ": "});
        int onDisk = dos::getAttributes(path.c_str());
        if (onDisk < 0) return;
        value = static_cast<std::uint8_t>(onDisk) & settableBits;
    }
    entry.attributes = static_cast<std::uint8_t>((entry.attributes & keptBits) | value);
    if (current.extraInfo == 1 && filewin::isVisible(index))
        filewin::drawEntryAt(index, index == current.cursor ? 1 : 0);
}

void installAttributeCommands() {
    ui::setMenuAction(ui::attributesMenu, "Current File  Alt-A", prepareAttributes);
    ui::setMenuAction(ui::attributesMenu, "Tagged Files  Alt-B", prepareAttributes);
    ui::setMenuAction(ui::attributeChangeMenu, ui::changeAttribsText, changeAttributes);
}

}  // namespace fileops
