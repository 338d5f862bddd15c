// The help screens, run in the whole program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/scenario.h"
#include "runtime/keys.h"

namespace {

namespace k = runtime::key;
using zltest::keys;
using zltest::Snapshot;

std::string shippedHelp() {
    const char* dir = std::getenv("ZL_BUILD_DIR");
    std::ifstream in(std::string(dir ? dir : "build") + "/zl.hlp", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// zl.hlp (or none) in the ZLFILES directory H:\; the script starts after the
// key that ends the start-up screen's wait.
zltest::Scenario withHelp(const std::string& helpBytes, std::vector<zltest::Key> script) {
    zltest::Scenario s;
    s.drives = "C=c;H=h";
    s.files["c/README.TXT"] = "read me\n";
    s.files["h/"] = "";
    if (!helpBytes.empty()) s.files["h/zl.hlp"] = helpBytes;
    s.setup = [](const std::string& root) { setenv("ZLFILES", (root + "/h").c_str(), 1); };
    s.keys = keys(" ", script);
    return s;
}

bool sameScreen(const Snapshot& a, const Snapshot& b) {
    return a.characters == b.characters && a.attributes == b.attributes &&
           a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn &&
           a.cursorVisible == b.cursorVisible;
}

// The same cells and cursor as far as they show: help hides the cursor, and
// where a hidden cursor stands is not seen.
bool sameShown(const Snapshot& a, const Snapshot& b) {
    if (a.cursorVisible || b.cursorVisible) return sameScreen(a, b);
    return a.characters == b.characters && a.attributes == b.attributes;
}

// A page of the help file format.
std::string page(const std::string& header,
                 const std::vector<std::pair<std::uint32_t, std::string>>& links,
                 const std::vector<std::string>& lines) {
    std::string out = header + "\n";
    out += static_cast<char>(links.size());
    for (const auto& [offset, line] : links) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((offset >> (8 * i)) & 0xFF);
        out += line + "\n";
    }
    out += static_cast<char>(lines.size());
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// Twelve pages P0..P11 of equal size, each linking to the next by "Next".
std::string chainOfPages(int count) {
    auto make = [](int i, std::uint32_t next) {
        char header[24];
        std::snprintf(header, sizeof header, "# Page %02d", i);
        return page(header, {{next, "Next page"}}, {"text of page " + std::to_string(100 + i)});
    };
    const std::uint32_t size = static_cast<std::uint32_t>(make(0, 0).size());
    std::string out;
    for (int i = 0; i < count; ++i)
        out += make(i, size * static_cast<std::uint32_t>((i + 1) % count));
    return out;
}

TEST(HelpScreens, F1InTheFileWindowShowsTheFirstPageAndEscGivesTheScreenBack) {
    auto result = zltest::runScenario(withHelp(shippedHelp(), keys(zltest::key(k::F1), "\x1b")));
    std::size_t n = result.screens.size();
    ASSERT_GE(n, 3u);
    const Snapshot& before = result.screens[n - 3];
    const Snapshot& help = result.screens[n - 2];
    EXPECT_NE(help.row(0).find(" Keys  Dir  Files  Other"), std::string::npos) << help.row(0);
    EXPECT_NE(help.row(0).find("Quit"), std::string::npos);
    EXPECT_EQ(help.row(0).find("Prev"), std::string::npos) << "no Prev on the first page";
    EXPECT_NE(help.row(24).find("Zelvaran Help"), std::string::npos) << help.row(24);
    // Centred: " Zelvaran Help" (14 characters) starts at column 40 - 7.
    EXPECT_EQ(help.cp437(24, 33, 14), " Zelvaran Help");
    EXPECT_TRUE(help.contains("Welcome to Zelvaran"));
    EXPECT_EQ(help.characters[5][0], 0xBA);
    EXPECT_EQ(help.characters[5][79], 0xBA);
    EXPECT_FALSE(help.cursorVisible);
    EXPECT_TRUE(sameScreen(result.screens[n - 1], before));
}

TEST(HelpScreens, TheHelpTitleOfTheMenuBarOpensHelpToo) {
    auto result = zltest::runScenario(withHelp(shippedHelp(), keys("h")));
    EXPECT_TRUE(result.last().contains("Welcome to Zelvaran"));
}

TEST(HelpScreens, F1AtAYesNoPromptAndInAPullDownComesBackToTheWaitingDialog) {
    struct Case {
        const char* where;
        std::vector<zltest::Key> open;
    };
    const Case cases[] = {{"quit prompt", keys(zltest::key(k::AltQ))},
                          {"Dir pull-down", keys("d")}};
    for (const Case& c : cases) {
        auto result = zltest::runScenario(
            withHelp(shippedHelp(), keys(c.open, zltest::key(k::F1), "f", "\x1b")));
        ASSERT_GE(result.screens.size(), 4u) << c.where;
        std::size_t n = result.screens.size();
        const Snapshot& waiting = result.screens[n - 4];
        EXPECT_TRUE(result.screens[n - 3].contains("Welcome to Zelvaran")) << c.where;
        EXPECT_TRUE(result.screens[n - 2].contains("The Files menu")) << c.where;
        EXPECT_TRUE(sameScreen(result.screens[n - 1], waiting)) << c.where;
        EXPECT_TRUE(result.scriptExhausted) << c.where << ": the dialog still waits";
    }
    // The prompt really is still waiting: n after help declines and the program goes on.
    auto result = zltest::runScenario(
        withHelp(shippedHelp(), keys(zltest::key(k::AltQ), zltest::key(k::F1), "\x1b", "n")));
    EXPECT_TRUE(result.scriptExhausted);
    EXPECT_FALSE(result.last().contains("Quit ZELVARAN"));
}

// Keys inside help: F1 opens nothing more, "Quit" closes, Alt-Q asks and a
// declined quit leaves help as it was. Screens: the file window before F1,
// then one per key of the script.
TEST(HelpScreens, F1QuitAndAltQInsideHelp) {
    struct Case {
        const char* what;
        std::vector<zltest::Key> inside;  // after F1
        std::vector<int> sameAsBefore;    // screens after the keys equal to the file window
        std::vector<int> sameAsHelp;      // and those equal to the first help screen
    };
    // clang-format off
    const Case cases[] = {
        {"F1 ignored",     keys(zltest::key(k::F1), "\x1b"),       {1}, {0}},
        {"Quit title",     keys("q"),                                {0}, {}},
        {"Alt-Q declined", keys(zltest::key(k::AltQ), "n", "\x1b"), {2}, {1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        auto result =
            zltest::runScenario(withHelp(shippedHelp(), keys(zltest::key(k::F1), c.inside)));
        const std::size_t keyCount = c.inside.size();
        ASSERT_GE(result.screens.size(), keyCount + 2) << c.what;
        const std::size_t first = result.screens.size() - keyCount;  // after the first inner key
        const Snapshot& before = result.screens[first - 2];
        const Snapshot& help = result.screens[first - 1];
        ASSERT_TRUE(help.contains("Welcome to Zelvaran")) << c.what;
        for (int i : c.sameAsBefore)
            EXPECT_TRUE(sameScreen(result.screens[first + i], before)) << c.what << " " << i;
        for (int i : c.sameAsHelp)
            EXPECT_TRUE(sameShown(result.screens[first + i], help)) << c.what << " " << i;
        EXPECT_TRUE(result.scriptExhausted) << c.what << ": the program still runs";
    }
    auto asked = zltest::runScenario(
        withHelp(shippedHelp(), keys(zltest::key(k::F1), zltest::key(k::AltQ), "y")));
    EXPECT_TRUE(asked.last().contains("Quit ZELVARAN and return to DOS? (y/N): "));
    EXPECT_EQ(asked.exitCode, 0);
    EXPECT_FALSE(asked.scriptExhausted) << "Y ends the program from inside help";
}

// The line editor of an input box keeps what was typed across help, and
// takes the next keys where it left off.
TEST(HelpScreens, F1InTheLineEditorKeepsTheTextTyped) {
    zltest::Scenario s = withHelp(
        shippedHelp(), keys(zltest::key(k::AltL), "SU", zltest::key(k::F1), "\x1b", "BX\r"));
    s.files["c/SUBX/"] = "";
    auto result = zltest::runScenario(s);
    std::size_t n = result.screens.size();
    ASSERT_GE(n, 8u);
    const Snapshot& typed = result.screens[n - 6];  // "SU" typed, F1 next
    EXPECT_TRUE(result.screens[n - 5].contains("Welcome to Zelvaran"));
    EXPECT_TRUE(sameScreen(result.screens[n - 4], typed));
    const Snapshot& edited = result.screens[n - 2];
    int row = edited.cursorRow, column = edited.cursorColumn;
    EXPECT_EQ(edited.cp437(row, column - 4, 4), "SUBX");
    EXPECT_EQ(edited.attr(row, column - 1), edited.attr(row, column - 4))
        << "the editor draws on in the field's colour";
    EXPECT_TRUE(result.last().contains("C:\\SUBX")) << "the answer was the whole text";
}

TEST(HelpScreens, LinksAndPrevWalkTheHistory) {
    auto result =
        zltest::runScenario(withHelp(shippedHelp(), keys(zltest::key(k::F1), "f", "c", "p", "p")));
    std::size_t n = result.screens.size();
    ASSERT_GE(n, 5u);
    EXPECT_TRUE(result.screens[n - 4].row(24).find("The Files menu") != std::string::npos);
    EXPECT_TRUE(result.screens[n - 4].row(0).find("Prev") != std::string::npos);
    EXPECT_TRUE(result.screens[n - 3].row(24).find("Copying and updating") != std::string::npos);
    EXPECT_TRUE(result.screens[n - 2].row(24).find("The Files menu") != std::string::npos);
    EXPECT_TRUE(result.screens[n - 1].row(24).find("Zelvaran Help") != std::string::npos);
    // Star, arrows and Enter choose a title as well: Right twice from Keys is Files.
    auto walked = zltest::runScenario(withHelp(
        shippedHelp(),
        keys(zltest::key(k::F1), "*", zltest::key(k::Right), zltest::key(k::Right), "\r")));
    EXPECT_NE(walked.last().row(24).find("The Files menu"), std::string::npos);
}

TEST(HelpScreens, TheHistoryHoldsTenPages) {
    std::vector<zltest::Key> script = keys(zltest::key(k::F1));
    for (int i = 0; i < 11; ++i)
        script.push_back(zltest::text("n")[0]);
    for (int i = 0; i < 11; ++i)
        script.push_back(zltest::text("p")[0]);
    auto result = zltest::runScenario(withHelp(chainOfPages(12), script));
    std::size_t n = result.screens.size();
    ASSERT_GE(n, 23u);
    EXPECT_NE(result.screens[n - 12].row(24).find("Page 11"), std::string::npos);
    // Only pages 0 to 9 were recorded: Prev from page 11 goes to 9, ten Prevs
    // reach page 0, and the eleventh finds no Prev on the first page.
    EXPECT_NE(result.screens[n - 11].row(24).find("Page 09"), std::string::npos);
    EXPECT_NE(result.screens[n - 2].row(24).find("Page 00"), std::string::npos);
    EXPECT_NE(result.screens[n - 1].row(24).find("Page 00"), std::string::npos);
    EXPECT_EQ(result.screens[n - 1].row(0).find("Prev"), std::string::npos);
}

TEST(HelpScreens, HighlightingAndAPageWithoutTitle) {
    std::string help = page("#notitle", {}, {"plain \x02hot\x02 plain", "\x02rest"});
    auto result = zltest::runScenario(withHelp(help, keys(zltest::key(k::F1))));
    const Snapshot& shown = result.last();
    EXPECT_EQ(shown.cp437(1, 1, 17), " plain hot plain ");
    std::uint8_t normal = shown.attr(1, 2), hot = shown.attr(1, 8);
    EXPECT_NE(normal, hot);
    EXPECT_EQ(shown.attr(1, 12), normal);
    EXPECT_EQ(shown.attr(2, 2), hot);
    EXPECT_EQ(shown.row(24).find_first_not_of(" ╚╡╞╝"), std::string::npos) << shown.row(24);
}

TEST(HelpScreens, AMissingHelpFileIsReportedAndTheWaitGoesOn) {
    auto result =
        zltest::runScenario(withHelp("", keys(zltest::key(k::AltQ), zltest::key(k::F1), "\x1b")));
    std::size_t n = result.screens.size();
    ASSERT_GE(n, 3u);
    EXPECT_TRUE(result.screens[n - 2].contains("Can't open zl.hlp - no help available!"));
    EXPECT_TRUE(sameScreen(result.screens[n - 1], result.screens[n - 3])) << "the prompt waits";
    EXPECT_TRUE(result.scriptExhausted);
}

TEST(HelpScreens, AnUnreadablePageReturnsToTheMainLoop) {
    std::string help = "X" + shippedHelp().substr(1);
    // The quit prompt is abandoned with its command: the second Esc reaches the
    // main loop, which ends the program (at the prompt it would only decline).
    auto result = zltest::runScenario(
        withHelp(help, keys(zltest::key(k::AltQ), zltest::key(k::F1), "\x1b", "\x1b")));
    std::size_t n = result.screens.size();
    ASSERT_GE(n, 2u);
    EXPECT_TRUE(result.screens[n - 2].contains("Error reading help file - no help available!"));
    EXPECT_EQ(result.exitCode, 0);
    // And help can be opened again afterwards.
    auto again =
        zltest::runScenario(withHelp(help, keys(zltest::key(k::F1), "\x1b", zltest::key(k::F1))));
    EXPECT_TRUE(again.last().contains("Error reading help file - no help available!"));
}

TEST(HelpScreens, HelpCountsAsClosedWhenTheScreenCannotBeSaved) {
    // 3 KB of DOS memory: no room for the 4000-byte screen image.
    zltest::Scenario s =
        withHelp(shippedHelp(), keys(zltest::key(k::F1), "\x1b", zltest::key(k::F1)));
    s.zlpc = "conv=3";
    auto result = zltest::runScenario(s);
    std::size_t n = result.screens.size();
    ASSERT_GE(n, 3u);
    EXPECT_TRUE(result.screens[n - 3].contains("No memory to save screen image"));
    EXPECT_FALSE(result.screens[n - 2].contains("No memory to save screen image"));
    EXPECT_TRUE(result.last().contains("No memory to save screen image")) << "help opens again";
    EXPECT_FALSE(result.last().contains("Welcome to Zelvaran"));
}

}  // namespace
