// The help compiler and the help file it builds (build/tools/zlhelpc,
// build/zl.hlp).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "help/help_walk.h"
#include "ui/help_file.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"

namespace {

using helptest::buildDir;
using helptest::compile;
using helptest::Compiled;

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Gives each link its own capital, "Ax", "Bx" and so on, all leading to page B; 19 links end with
// "Sx". Beyond 26 the titles would leave the alphabet.
std::string links(int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "@link B " + std::string(1, char('A' + i)) + "x\n";
    return out;
}

TEST(HelpCompiler, RefusesPagesBeyondTheFormatsLimitsNamingPageAndLine) {
    struct Case {
        const char* what;
        std::string source;
        std::string message;
    };
    // Appended to most cases so that links to B have a target and the intended error is the one
    // reported.
    const std::string second = "@page B Second\ntext\n";
    // clang-format off
    const std::vector<Case> cases = {
        {"text line too long", "@page A First\nok\n" + std::string(78, 'x') + "\n" + second,
         ":3: page A: text line of 78 characters"},
        {"text line too long with its marks",
         "@page A First\n`" + std::string(77, 'x') + "`\n" + second,
         ":2: page A: text line longer than 79 bytes"},
        {"header line too long", "@page A " + std::string(77, 't') + "\n" + second,
         ":1: page A: title too long"},
        {"24 text lines", "@page A First\n@page B Second\n" + repeated("line\n", 24),
         ":26: page B: 24 text lines (at most 23)"},
        {"19 links on the first page", "@page A First\n" + links(19) + second,
         ":20: page A: 19 links (at most 18 on the first page)"},
        {"18 links elsewhere", "@page A First\n" + second + links(18),
         ":21: page B: 18 links (at most 17 on a page)"},
        {"unknown page", "@page A First\n@link NOWHERE Gone\n" + second,
         ":2: page A: link to unknown page NOWHERE"},
        {"title clashing with Prev", "@page A First\n" + second + "@link A Previous\n",
         ":4: page B: bar title Previous has the same first letter as Prev"},
        {"bar wider than the screen", "@page A First\n"
             "@link B Abcdefghijklmnopqrstuvwxyz\n"
             "@link B Bcdefghijklmnopqrstuvwxyz\n@link B Cdefghijklmnopqrstuvwxyz\n" + second,
         ":1: page A: menu bar needs"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Compiled result = compile(c.source);
        EXPECT_NE(result.status, 0) << c.what;
        EXPECT_NE(result.messages.find(c.message), std::string::npos)
            << c.what << ": " << result.messages;
        EXPECT_TRUE(result.output.empty()) << c.what << ": no file is written";
    }
}

// Compares the whole file byte by byte. A page is its title line, a byte with the number of links,
// each link as a four-byte offset and a text line, then a byte with the number of lines and the
// lines themselves. Backticks turn into \x02, a blank line before text stays, and blank lines at
// the end of a page are dropped. The 77 y's are accepted, one fewer than the line refused above.
TEST(HelpCompiler, LaysOutPagesWithTheOffsetsOfTheirTargets) {
    Compiled result = compile(
        "@page A First page\n@link B Next\n\nhello `world`\n\n\n"
        "@page B Second\n@link A Back\n" +
        std::string(77, 'y') + "\n");
    ASSERT_EQ(result.status, 0) << result.messages;
    ASSERT_GT(result.output.size(), 40u);
    // The second page starts where the first ends: 13 + 1 + 4 + 12 + 1 + 1 + 14 = 46 bytes.
    std::uint32_t second = static_cast<std::uint32_t>(
        std::string("# First page\n").size() + 1 + 4 + std::string("Next Second\n").size() + 1 +
        std::string("\n").size() + std::string("hello \x02world\x02\n").size());
    std::string expected = "# First page\n\x01";
    // Lowest byte first, so 46 is stored as 2E 00 00 00.
    for (int i = 0; i < 4; ++i)
        expected += static_cast<char>((second >> (8 * i)) & 0xFF);
    expected += "Next Second\n\x02\nhello \x02world\x02\n";
    expected += "# Second\n\x01";
    // The length 4 is given because the offset of the first page is all NULs, which would
    // otherwise end the string at once.
    expected +=
        std::string("\x00\x00\x00\x00", 4) + "Back First page\n\x01" + std::string(77, 'y') + "\n";
    EXPECT_EQ(result.output, expected);
}

// ---- The help file that comes with the program ----

using helptest::HelpFile;
using helptest::readShippedHelp;
using helptest::shownText;

// The name of a menu entry without its shortcut column ("View File").
std::string commandName(const char* text) {
    std::string name = text;
    // Two spaces mark the start of the shortcut column; the single space inside a name does not
    // cut it.
    std::size_t gap = name.find("  ");
    return gap == std::string::npos ? name : name.substr(0, gap);
}

TEST(ShippedHelp, EveryMainMenuCommandIsDescribedWithinTwoLinksOfTheFirstPage) {
    HelpFile help = readShippedHelp();
    ASSERT_FALSE(help.pages.empty());
    // Text of all the pages near the start, joined, so a command may be described on any one of
    // them.
    std::string near;
    for (const auto& [offset, page] : help.pages)
        if (help.depth[offset] <= 2) near += shownText(page);
    int checked = 0;
    // The menu tables end with an entry whose text is null. A title without a submenu is checked
    // by its own name alone.
    for (ui::MenuItem* title = ui::mainBar; title->text; ++title) {
        EXPECT_NE(near.find(commandName(title->text)), std::string::npos) << title->text;
        if (!title->submenu) continue;
        for (ui::MenuItem* item = title->submenu; item->text; ++item) {
            if (item->kind == ui::ItemKind::Separator) continue;
            EXPECT_NE(near.find(commandName(item->text)), std::string::npos)
                << title->text << " / " << item->text;
            ++checked;
        }
    }
    // Guards against passing with empty or cut-off menu tables, where the loops would check next
    // to nothing.
    EXPECT_GT(checked, 40);
}

TEST(ShippedHelp, EveryPageIsReachableAndTheFirstPageLeadsToEachMenu) {
    HelpFile help = readShippedHelp();
    std::set<std::string> firstLinks;
    for (const ui::HelpLink& link : help.pages[0].links)
        firstLinks.insert(link.title);
    for (const char* menu : {"Dir", "Files", "Other", "Sort", "Tag/Untag", "Windows", "Xecute"})
        EXPECT_TRUE(firstLinks.count(menu)) << menu;
    // Walk the file page after page: each one must also be reachable by links.
    std::ifstream in(buildDir() + "/zl.hlp", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string all = bytes.str();
    std::size_t pagesInFile = 0;
    for (std::size_t at = 0; at < all.size(); ++pagesInFile) {
        // Each page start found by walking the bytes must be among the pages that readShippedHelp
        // collected.
        EXPECT_TRUE(help.pages.count(static_cast<std::uint32_t>(at))) << "page at " << at;
        // Goes through the layout in file order. On the first page of the layout test p moves from
        // 13, the link count, to 14, then to 30 past the link, 31 past the line count, and 46,
        // where the next page begins.
        std::size_t p = all.find('\n', at) + 1;
        int linkCount = static_cast<unsigned char>(all[p++]);
        // The search starts behind the four offset bytes, as one of them may itself have the value
        // of a newline.
        for (int l = 0; l < linkCount; ++l)
            p = all.find('\n', p + 4) + 1;
        int lineCount = static_cast<unsigned char>(all[p++]);
        for (int l = 0; l < lineCount; ++l)
            p = all.find('\n', p) + 1;
        at = p;
    }
    // With every page in the file already found above, equal counts also show that no link leads
    // to a place that is not the start of a page.
    EXPECT_EQ(pagesInFile, help.pages.size());
}

}  // namespace
