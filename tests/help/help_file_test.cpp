/*
 * Builds help pages byte by byte, puts them in temporary files and checks what ui::readHelpPage
 * makes of them. pageBytes lays out one page, TempFile holds the bytes as an open stream, and the
 * tests read a page at a given byte offset into a HelpPage. They cover the normal layout, the
 * limits on links and lines, refused input and a page that breaks off.
 */
#include "ui/help_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One link as stored: the target's byte offset, then a line whose part before the first blank
// becomes the title, so "Keys the keys" gives "Keys".
struct RawLink {
    std::uint32_t offset;
    std::string line;
};

// Layout: header line, a count byte, the links, a second count byte, the text lines. Each count is
// a single byte, so more than 255 links or lines would not be counted right.
std::string pageBytes(const std::string& header, const std::vector<RawLink>& links,
                      const std::vector<std::string>& lines) {
    std::string out = header + "\n";
    out += static_cast<char>(links.size());
    for (const RawLink& link : links) {
        // Low byte first: 1000 (0x3E8) is written as E8 03 00 00.
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((link.offset >> (8 * i)) & 0xFF);
        out += link.line + "\n";
    }
    out += static_cast<char>(lines.size());
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

struct TempFile {
    std::FILE* file = std::tmpfile();
    explicit TempFile(const std::string& bytes) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // C requires a repositioning or flush between writing and reading the same stream.
        std::rewind(file);
    }
    ~TempFile() { std::fclose(file); }
};

TEST(HelpFile, ReadsTitleLinksAndTextOfAPage) {
    // A \x escape takes in every hex digit after it; the h and the blank end it here, but a word
    // starting with a to f would be swallowed.
    std::string first = pageBytes(
        "#1 Main page", {{1000, "Keys the keys"}, {2000, "nolink"}, {3000, "Tag tagging"}},
        {"plain", "a \x02hot\x02 word", ""});
    std::string second = pageBytes("#untitled", {}, {"x"});
    TempFile help(first + second);
    ui::HelpPage page;
    ASSERT_TRUE(ui::readHelpPage(help.file, 0, page));
    EXPECT_EQ(page.title, " Main page");
    ASSERT_EQ(page.links.size(), 2u);  // the line without a blank is skipped with its offset
    EXPECT_EQ(page.links[0].offset, 1000u);
    EXPECT_EQ(page.links[0].title, "Keys");
    EXPECT_EQ(page.links[1].offset, 3000u);
    EXPECT_EQ(page.links[1].title, "Tag");
    EXPECT_EQ(page.lines, (std::vector<std::string>{"plain", "a \x02hot\x02 word", ""}));

    // The second page starts right behind the first, so the first one's size is its offset.
    // Reusing the filled page object shows that old links and lines do not stay.
    ASSERT_TRUE(ui::readHelpPage(help.file, static_cast<std::uint32_t>(first.size()), page));
    EXPECT_EQ(page.title, "");  // no blank in the header: no title
    EXPECT_TRUE(page.links.empty());
    EXPECT_EQ(page.lines, std::vector<std::string>{"x"});
}

TEST(HelpFile, LinksBeyondTheBarAreSkippedAndTheTextStillFollows) {
    std::vector<RawLink> links;
    for (int i = 0; i < 20; ++i)
        links.push_back({static_cast<std::uint32_t>(i), "L" + std::to_string(i) + " x"});
    std::string bytes = pageBytes("# Many", links, {"text after the links"});
    TempFile first(bytes);
    ui::HelpPage page;
    ASSERT_TRUE(ui::readHelpPage(first.file, 0, page));
    EXPECT_EQ(page.links.size(), 18u);
    EXPECT_EQ(page.links.back().title, "L17");
    EXPECT_EQ(page.lines, std::vector<std::string>{"text after the links"});

    TempFile later("junk" + bytes);  // the same page not at offset 0: room for 17 links
    ASSERT_TRUE(ui::readHelpPage(later.file, 4, page));
    EXPECT_EQ(page.links.size(), 17u);
}

TEST(HelpFile, LongLinesSplitAndAtMost23LinesAreRead) {
    std::vector<std::string> lines(30, "line");
    lines[0] = std::string(85, 'a');  // 79 bytes read, the last dropped; the rest is a line
    TempFile help(pageBytes("# Long", {}, lines));
    ui::HelpPage page;
    ASSERT_TRUE(ui::readHelpPage(help.file, 0, page));
    // The split line takes two of the 23, leaving room for 21 of the other 29.
    ASSERT_EQ(page.lines.size(), 23u);
    EXPECT_EQ(page.lines[0], std::string(78, 'a'));
    EXPECT_EQ(page.lines[1], std::string(6, 'a'));  // the 79th byte was the one dropped
    EXPECT_EQ(page.lines[2], "line");
}

TEST(HelpFile, RefusesPagesThatDoNotBeginWithAHashOrCannotBeRead) {
    TempFile noHash(pageBytes("Title", {}, {"x"}));
    ui::HelpPage page;
    EXPECT_FALSE(ui::readHelpPage(noHash.file, 0, page));
    TempFile empty("");
    EXPECT_FALSE(ui::readHelpPage(empty.file, 0, page));
    TempFile good(pageBytes("# T", {}, {"x"}));
    // This page is only 8 bytes long, so 5000 lies past its end; the read after it shows that the
    // stream still works.
    EXPECT_FALSE(ui::readHelpPage(good.file, 5000, page));
    EXPECT_TRUE(ui::readHelpPage(good.file, 0, page));
}

TEST(HelpFile, ATruncatedPageGivesWhatCouldBeRead) {
    std::string bytes = pageBytes("# Cut", {{7, "Next page"}}, {"one", "two"});
    // The count byte still promises two lines.
    bytes.resize(bytes.size() - 4);  // "two\n" gone
    TempFile help(bytes);
    ui::HelpPage page;
    ASSERT_TRUE(ui::readHelpPage(help.file, 0, page));
    EXPECT_EQ(page.links.size(), 1u);
    EXPECT_EQ(page.lines, std::vector<std::string>{"one"});
}

}  // namespace
