// Every command of the main menu has a help page that the user reaches from
// the first page in at most two links. A command counts as covered on a page
// that
//   - names it as its menu shows it (without the shortcut column), as a whole
//     phrase: "Open" is not found in "Opens";
//   - names its shortcut key, when it has one ("Alt-L", "F7");
//   - names every menu entry on the way to it below the bar title, so the
//     page says where the command is ("Setup Parameters", "Startup
//     Defaults", "Selection Attribs" for that list's "Archive");
//   - for an entry directly under a bar title: is titled for that menu.
// A bar title is covered by a page whose title names it. Blanks and line
// ends count as one blank.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "help/help_walk.h"
#include "runtime/keys.h"
#include "ui/menu.h"
#include "ui/menu_tables.h"

namespace {

namespace key = runtime::key;
using ui::ItemKind;
using ui::MenuItem;

constexpr int linksFromTheFirstPage = 2;

std::string normalised(std::string_view text) {
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

bool wordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// The phrase occurs with no letter or digit joined to either of its ends.
bool namesPhrase(const std::string& text, const std::string& phrase) {
    if (phrase.empty()) return false;
    for (std::size_t at = text.find(phrase); at != std::string::npos;
         at = text.find(phrase, at + 1)) {
        std::size_t end = at + phrase.size();
        bool startFree = at == 0 || !wordCharacter(text[at - 1]) || !wordCharacter(phrase.front());
        bool endFree =
            end == text.size() || !wordCharacter(text[end]) || !wordCharacter(phrase.back());
        if (startFree && endFree) return true;
    }
    return false;
}

// The shortcut as the menus write it; empty for none.
std::string keyName(runtime::KeyCode code) {
    if (code >= key::F2 && code <= key::F10) return "F" + std::to_string(code - key::F2 + 2);
    if (code >= key::AltF1 && code <= key::AltF10)
        return "Alt-F" + std::to_string(code - key::AltF1 + 1);
    if (code >= key::AltA && code <= key::AltZ)
        return std::string("Alt-") + static_cast<char>('A' + (code - key::AltA));
    return "";
}

// The item's text without the shortcut column at its end ("View File").
std::string commandName(const MenuItem& item) {
    std::string name = normalised(item.text);
    std::string suffix = " " + keyName(item.shortcut);
    if (suffix.size() > 1 && name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

struct Coverage {
    std::vector<std::string> checked;  // "Dir / Login New Directory", every item once per path
    std::vector<std::string> missing;  // those without a page
};

class CoverageCheck {
  public:
    explicit CoverageCheck(const helptest::HelpFile& help) {
        for (const auto& [offset, page] : help.pages)
            pages_.push_back({normalised(page.title), normalised(helptest::shownText(page))});
    }

    Coverage run(MenuItem* bar) {
        for (MenuItem* title = bar; title->text != nullptr; ++title) {
            std::string name = commandName(*title);
            note(name, covered(*title, [&](const Page& p) { return namesPhrase(p.title, name); }));
            if (title->submenu) list(title->submenu, *title, {}, name);
        }
        return result_;
    }

  private:
    struct Page {
        std::string title;
        std::string text;  // the title too
    };

    template <typename Condition>
    bool covered(const MenuItem& item, Condition condition) const {
        std::string shortcut = keyName(item.shortcut);
        for (const Page& page : pages_) {
            if (!shortcut.empty() && !namesPhrase(page.text, shortcut)) continue;
            if (condition(page)) return true;
        }
        return false;
    }

    void list(MenuItem* items, const MenuItem& title, const std::vector<std::string>& above,
              const std::string& path) {
        for (MenuItem* item = items; item->text != nullptr; ++item) {
            if (item->kind == ItemKind::Separator) continue;
            std::string name = commandName(*item);
            bool found = covered(*item, [&](const Page& p) {
                if (!namesPhrase(p.text, name)) return false;
                if (above.empty()) return namesPhrase(p.title, commandName(title));
                for (const std::string& entry : above)
                    if (!namesPhrase(p.text, entry)) return false;
                return true;
            });
            note(path + " / " + name, found);
            if (item->submenu) {
                std::vector<std::string> deeper = above;
                deeper.push_back(name);
                list(item->submenu, title, deeper, path + " / " + name);
            }
        }
    }

    void note(const std::string& path, bool found) {
        result_.checked.push_back(path);
        if (!found) result_.missing.push_back(path);
    }

    std::vector<Page> pages_;
    Coverage result_;
};

Coverage coverageOf(MenuItem* bar, const helptest::HelpFile& help) {
    return CoverageCheck(help).run(bar);
}

// ---- The check itself, on a small menu and help file ----

constexpr MenuItem entry(const char* text, runtime::KeyCode shortcut = 0,
                         MenuItem* submenu = nullptr) {
    return {ItemKind::Entry, 0, shortcut, nullptr, text, nullptr, submenu};
}
constexpr MenuItem endOfList() {
    return {ItemKind::Title, 0, 0, nullptr, nullptr, nullptr, nullptr};
}

MenuItem colourList[] = {entry("Red"), entry("Press ESC to continue"), endOfList()};
MenuItem setupList[] = {entry("Colours", 0, colourList), entry("Write Setup"), endOfList()};
MenuItem fileList[] = {
    entry("Open     F7", key::F7),
    entry("Setup       Alt-S", key::AltS, setupList),
    {ItemKind::Separator, 0, 0, nullptr, "", nullptr, nullptr},
    {ItemKind::Toggle, 0, 0, nullptr, "Verify", nullptr, nullptr},
    endOfList(),
};
MenuItem smallBar[] = {
    {ItemKind::Title, 0, 0, nullptr, "File", nullptr, fileList},
    {ItemKind::Title, 0, 0, nullptr, "Help", nullptr, nullptr},
    {ItemKind::Title, 0, key::AltQ, nullptr, "Quit", nullptr, nullptr},
    endOfList(),
};

const std::string smallHelp =
    "@page INDEX First Help\n@link FILE File\n@link EXIT Exit\n"
    " Start here.\n"
    "@page FILE The File menu\n@link SETUP Setup\n"
    " Open  F7 opens a file. Setup  Alt-S\n sets things up. Verify checks.\n"
    "@page SETUP Setup\n@link MORE More\n"
    " Colours lists Red; Press ESC to\n continue closes it. Write Setup writes.\n"
    "@page MORE More about setup\n Nothing here yet.\n"
    "@page EXIT Quit the program\n Alt-Q leaves.\n";

std::string edited(std::string text,
                   const std::vector<std::pair<std::string, std::string>>& edits) {
    for (const auto& [from, to] : edits) {
        std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}

TEST(HelpCoverage, EachItemNeedsAPageWithinTwoLinksThatNamesItWhereItLies) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> edits;
        std::vector<std::string> missing;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"all covered", {}, {}},
        {"only three links away", {{"lists Red;", "lists colours;"},
                                   {"Nothing here yet.", "Colours: Red, Setup"}},
         {"File / Setup / Colours / Red"}},
        {"only inside a longer word", {{"Open  F7", "Opens F7"}}, {"File / Open"}},
        {"its shortcut is not named", {{"Open  F7", "Open"}}, {"File / Open"}},
        {"named away from its list", {{"lists Red;", "lists colours;"},
                                      {"Verify checks.", "Verify checks. Red"}},
         {"File / Setup / Colours / Red"}},
        {"a bar entry off its menu's page", {{"Verify checks.", ""},
                                             {"writes.", "writes. Verify checks."}},
         {"File / Verify"}},
        {"no page titled for a bar title", {{"Quit the program", "Leaving"}}, {"Quit"}},
        {"a title's shortcut", {{"Alt-Q leaves.", "Q leaves."}}, {"Quit"}},
    };
    // clang-format on
    const std::vector<std::string> everyItem = {
        "File",
        "File / Open",
        "File / Setup",
        "File / Setup / Colours",
        "File / Setup / Colours / Red",
        "File / Setup / Colours / Press ESC to continue",
        "File / Setup / Write Setup",
        "File / Verify",
        "Help",
        "Quit",
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        helptest::Compiled compiled =
            helptest::compile(edited(smallHelp, c.edits), std::to_string(i));
        ASSERT_EQ(compiled.status, 0) << c.what << ": " << compiled.messages;
        Coverage coverage =
            coverageOf(smallBar, helptest::readHelpPages(compiled.path, linksFromTheFirstPage));
        EXPECT_EQ(coverage.checked, everyItem) << c.what;
        EXPECT_EQ(coverage.missing, c.missing) << c.what;
    }
}

// ---- The help file that comes with the program ----

TEST(HelpCoverage, EveryMainMenuCommandHasHelpWithinTwoLinksOfTheFirstPage) {
    helptest::HelpFile help = helptest::readShippedHelp(linksFromTheFirstPage);
    ASSERT_FALSE(help.pages.empty());
    Coverage coverage = coverageOf(ui::mainBar, help);
    for (const std::string& path : coverage.missing)
        ADD_FAILURE() << "no help within two links of the first page for " << path;
}

}  // namespace
