// The help page of the tree names every title of the tree bar and every
// entry of its Options.
#include <gtest/gtest.h>

#include <string>

#include "help/help_walk.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"

namespace {

TEST(TreeHelp, ThePageNamesEveryCommandOfTheTreeBar) {
    helptest::HelpFile help = helptest::readShippedHelp();
    std::string text;
    for (const auto& [offset, page] : help.pages)
        if (page.title == " The directory tree") text = helptest::shownText(page);
    ASSERT_FALSE(text.empty()) << "no page titled \"The directory tree\"";
    for (const ui::MenuItem* title = ui::treeBar; title->text != nullptr; ++title) {
        EXPECT_NE(text.find(title->text), std::string::npos) << title->text;
        if (title->submenu == nullptr) continue;
        for (const ui::MenuItem* item = title->submenu; item->text != nullptr; ++item)
            if (item->kind != ui::ItemKind::Separator &&
                std::string(item->text) != "Press ESC to continue") {
                EXPECT_NE(text.find(item->text), std::string::npos) << item->text;
            }
    }
}

}  // namespace
