// The viewer's search on the scripted PC: the find string, case match, where
// a second search starts, the backward search's first byte, and the found
// line in the middle of the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/viewer/viewer_scenario.h"

namespace {

using namespace viewtest;

const std::string threeCases = "1 ABC\r\n2 aBc\r\n3 abc\r\n4 xyz\r\n";

TEST(ViewerFind, WithoutCaseMatchAbcFindsEveryCaseWithItOnlyItself) {
    Result r =
        runScenario(viewing("CASES.TXT", threeCases,
                            keys(findString("abc"), key(k::F5), key(k::F5), key(k::F5), key(k::F5),
                                 key(k::Esc), "fm", key(k::Esc), key(k::F5), key(k::F5))));
    const int typed = afterFindString("abc");
    EXPECT_EQ(highlighted(r.screens[typed]), std::vector<std::string>{"1 ABC"});
    EXPECT_EQ(highlighted(r.screens[typed + 1]), std::vector<std::string>{"2 aBc"});
    EXPECT_EQ(highlighted(r.screens[typed + 2]), std::vector<std::string>{"3 abc"});
    EXPECT_TRUE(r.screens[typed + 3].contains("Not found: abc"));
    EXPECT_EQ(countTones(r, Tone{200, 6}), 0) << "the message comes without the alert";
    EXPECT_TRUE(highlighted(r.screens[typed + 4]).empty());
    // "Require Case Match" in the Find menu, then the search from the top.
    EXPECT_EQ(highlighted(r.screens[typed + 8]), std::vector<std::string>{"3 abc"});
    EXPECT_TRUE(r.last().contains("Not found: abc"));
}

TEST(ViewerFind, BackwardsFromTheEndOfThePageAndBack) {
    Result r = runScenario(viewing("CASES.TXT", threeCases,
                                   keys(findString("ab"), key(k::F6), key(k::F6), key(k::F5))));
    const int typed = afterFindString("ab");
    EXPECT_EQ(highlighted(r.screens[typed]), std::vector<std::string>{"3 abc"});
    EXPECT_EQ(highlighted(r.screens[typed + 1]), std::vector<std::string>{"2 aBc"});
    EXPECT_EQ(highlighted(r.last()), std::vector<std::string>{"3 abc"});
}

// "key" in lines 5, 30 and 31 of sixty.
TEST(ViewerFind, ASecondSearchGoesOnFromTheMatchUntilThePageMovesAway) {
    std::string content;
    for (int i = 1; i <= 60; ++i)
        content += "L" + std::to_string(i) + (i == 5 || i == 30 || i == 31 ? " key" : "") + "\r\n";
    Result r = runScenario(viewing(
        "KEYS.TXT", content,
        keys(findString("key"), key(k::F5), key(k::F5), key(k::PgDn), key(k::Home), key(k::F5))));
    const int typed = afterFindString("key");
    EXPECT_EQ(highlighted(r.screens[typed]), std::vector<std::string>{"L5 key"});
    EXPECT_EQ(rowText(r.screens[typed], 2), "L1") << "fewer than 11 lines precede the match";
    const Snapshot& second = r.screens[typed + 1];
    EXPECT_EQ(highlighted(second), std::vector<std::string>{"L30 key"});
    EXPECT_EQ(rowText(second, 2), "L19") << "the found line eleven rows down";
    EXPECT_EQ(rowText(second, 13), "L30 key");
    // Home shows L5 again, but the last match (L30) is not on that page.
    EXPECT_EQ(highlighted(r.last()), std::vector<std::string>{"L5 key"});
    EXPECT_EQ(rowText(r.last(), 2), "L1");
}

// Where each search lands in "aaaaaa": forward from a match at p examines
// p + 1 first, backward p - 2, so the match at p - 1 is passed over.
TEST(ViewerFind, EachSearchStartsBesideTheLastMatch) {
    struct Case {
        std::vector<runtime::KeyCode> searches;
        const char* probe;
    } cases[] = {
        {{k::F5}, "match=0"},
        {{k::F5, k::F5}, "match=1"},
        {{k::F5, k::F5, k::F5}, "match=2"},
        {{k::F5, k::F5, k::F5, k::F6}, "match=0"},
        {{k::F5, k::F5, k::F5, k::F5, k::F6}, "match=1"},
        {{k::F5, k::F5, k::F6}, "match=-1"},
        {{k::F6}, "match=4"},
    };
    for (const Case& c : cases) {
        std::vector<Key> typed = findString("aa");
        for (runtime::KeyCode search : c.searches)
            typed.push_back(key(search));
        typed.push_back(key(k::Esc));  // a "Not found" box, or the viewer
        SCOPED_TRACE(c.probe);
        Result r = runScenario(viewing("AS.TXT", "aaaaaa", typed));
        if (std::string(c.probe) == "match=-1") {
            EXPECT_TRUE(r.screens[r.screens.size() - 2].contains("Not found: aa"));
            EXPECT_NE(r.probe.find("active=1"), std::string::npos);
        }
        EXPECT_NE(r.probe.find(c.probe), std::string::npos) << r.probe;
    }
}

TEST(ViewerFind, TheFindStringIsAskedForKeptAndShownAgain) {
    std::string lines = "one\r\ntwo\r\nthree\r\n";
    // No string yet: the search is abandoned and the viewer stays.
    Result none = runScenario(viewing("W.TXT", lines, keys(key(k::F5), key(k::Esc), key(k::F6))));
    EXPECT_TRUE(none.screens[openedScreen + 1].contains("No find string has been selected"));
    EXPECT_TRUE(sameScreen(none.screens[openedScreen + 2], none.screens[openedScreen]));
    EXPECT_TRUE(none.last().contains("No find string has been selected"));

    // Esc and an empty answer keep what was there; the box shows it.
    Result kept = runScenario(viewing(
        "W.TXT", lines,
        keys(findString("two"), "fs", key(k::Esc), "fs", key(k::Backspace), key(k::Backspace),
             key(k::Backspace), key(k::Enter), "fs", key(k::Esc), key(k::F5))));
    bool shown = false;
    for (const Snapshot& s : kept.screens)
        shown |= s.contains("Enter string to find: two") && s.contains("Select Find String");
    EXPECT_TRUE(shown);
    EXPECT_EQ(highlighted(kept.last()), std::vector<std::string>{"two"});

    // The string outlives the viewer: a second opening finds with it.
    Result again = runScenario(
        viewing("W.TXT", lines, keys(findString("thr"), key(k::Esc), key(k::Enter), key(k::F5))));
    EXPECT_EQ(highlighted(again.last()), std::vector<std::string>{"three"});
}

TEST(ViewerFind, HexSearchesThroughCtrlZAndAsciiStopsThere) {
    std::string content = std::string("head\x1a", 5) + std::string(40, '.') + "tail";
    Result ascii = runScenario(viewing("Z.TXT", content, keys(findString("tail"), key(k::F5))));
    EXPECT_TRUE(ascii.last().contains("Not found: tail"));
    Result hex = runScenario(viewing("Z.TXT", content, keys("oh", findString("tail"), key(k::F5))));
    EXPECT_FALSE(hex.last().contains("Not found"));
    EXPECT_NE(hex.probe.find("match=45"), std::string::npos) << hex.probe;
    EXPECT_EQ(highlighted(hex.last()).size(), 1u);
    EXPECT_EQ(highlighted(hex.last())[0].substr(0, 6), "000020");
}

// A search over many blocks; the match lies across a block boundary, and a
// candidate in every line fails before it.
TEST(ViewerFind, AcrossBlocksInBothDirections) {
    const std::size_t at = 3 * 16384 - 3;
    const std::string pins = "needles and pins\r\n";
    std::string content;
    while (content.size() + pins.size() + 2 <= at)
        content += pins;
    content += std::string(at - 2 - content.size(), '.') + "\r\n";
    content += "needle in a haystack\r\n";
    while (content.size() < 5 * 16384)
        content += pins;
    Result r = runScenario(viewing(
        "HAY.TXT", content, keys(findString("NEEDLE IN"), key(k::F5), key(k::End), key(k::F6))));
    EXPECT_EQ(highlighted(r.screens[afterFindString("NEEDLE IN")]),
              std::vector<std::string>{"needle in a haystack"});
    EXPECT_EQ(highlighted(r.last()), std::vector<std::string>{"needle in a haystack"});
    EXPECT_NE(r.probe.find("match=" + std::to_string(at)), std::string::npos) << r.probe;
}

}  // namespace
