// zlhelpc: compiles the readable help source into zl.hlp.
//
// Source lines:
//   @rem any text          a comment
//   @page NAME Title       starts a page; the first page of the file is the one help opens on
//   @link NAME Bartitle    a title of the page's menu bar leading to page NAME
//   @anything else         refused as an unknown directive
//   anything else          a text line of the current page; ` switches highlighting on and off
// Trailing empty text lines of a page are dropped.
//
// Output, per page: "#" + " " + title + LF; a link count byte; per link a 32-bit little-endian
// offset of the target page and the bar title + " " + the target's title + LF; a text line
// count byte; the text lines, each + LF. Offsets are byte positions from the start of the file.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

// Turns the help source into pages in memory, checks them and writes them as one binary file. main
// runs parse, check and layOut in that order on one Compiler: parse fills pages_ and byName_,
// check can then judge links to later pages, and layOut looks link targets up without testing
// them, so it runs only when no error was counted. Errors are printed and counted rather than
// ending the run, so one run can report several.
constexpr std::size_t maxLineBytes = 79;  // a line with its line feed
constexpr std::size_t maxShownColumns = 77;
constexpr std::size_t maxTextLines = 23;
constexpr std::size_t maxLinks = 17;           // "Prev" and "Quit" take the other slots
constexpr std::size_t maxLinksFirstPage = 18;  // no "Prev" on the first page
constexpr std::size_t lastBarColumn = 79;      // a selected title needs a blank after it
constexpr char highlightMark = '`';
constexpr char highlightByte = 0x02;

struct Link {
    std::string target;
    std::string barTitle;
    int sourceLine;
};

// lines and lineNumbers run in step, one source line number per text line, so both must grow and
// shrink together; check uses the numbers in its messages. layOut sets offset.
struct Page {
    std::string name;
    std::string title;
    int sourceLine;
    std::vector<Link> links;
    std::vector<std::string> lines;  // already in file form (0x02 marks)
    std::vector<int> lineNumbers;
    std::uint32_t offset = 0;
};

class Compiler {
  public:
    explicit Compiler(std::string sourceName) : sourceName_(std::move(sourceName)) {}

    void parse(std::istream& in);
    void check();
    std::string layOut();
    int errorCount() const { return errors_; }

  private:
    void error(int line, const std::string& page, const std::string& message);
    void addTextLine(const std::string& text, int line);
    void checkLinks(const Page& page, bool first);
    std::string headerLine(const Page& page) const { return "# " + page.title + "\n"; }
    std::string linkLine(const Link& link) const;

    std::string sourceName_;
    std::vector<Page> pages_;
    // Holds indexes into pages_, which stay valid when the vector grows. A page defined twice
    // leaves the later one here.
    std::map<std::string, std::size_t> byName_;
    int errors_ = 0;
};

void Compiler::error(int line, const std::string& page, const std::string& message) {
    std::cerr << sourceName_ << ":" << line << ": ";
    if (!page.empty()) std::cerr << "page " << page << ": ";
    std::cerr << message << "\n";
    ++errors_;
}

bool validName(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

// Rejects control characters, so a 0x02 in a stored line can only come from a highlight mark.
bool printableAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// Splits "WORD rest" into the word and the rest without its leading blanks.
std::pair<std::string, std::string> firstWord(const std::string& text) {
    // "MAIN  Help on sorting" gives "MAIN" and "Help on sorting"; text without a word gives two
    // empty strings.
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return {"", ""};
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) return {text.substr(start), ""};
    std::size_t rest = text.find_first_not_of(' ', end);
    return {text.substr(start, end - start), rest == std::string::npos ? "" : text.substr(rest)};
}

void Compiler::parse(std::istream& in) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The source is opened in binary, so the carriage return of a CR LF line end may still be
        // there.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string pageName = pages_.empty() ? "" : pages_.back().name;
        if (!printableAscii(line)) {
            error(number, pageName, "only printable ASCII characters are allowed (no tabs)");
            continue;
        }
        if (line.rfind("@rem", 0) == 0) continue;
        if (line.rfind("@page ", 0) == 0) {
            auto [name, title] = firstWord(line.substr(6));
            if (!validName(name)) error(number, name, "page name must be A-Z, 0-9, _ or -");
            if (title.empty()) error(number, name, "page has no title");
            if (byName_.count(name)) error(number, name, "page defined twice");
            // The size before push_back is the new page's index. A faulty page is stored too, so
            // that the lines after it have a page to belong to.
            byName_[name] = pages_.size();
            pages_.push_back(Page{name, title, number});
            continue;
        }
        if (pages_.empty()) {
            if (!line.empty()) error(number, "", "text before the first @page");
            continue;
        }
        if (line.rfind("@link ", 0) == 0) {
            auto [target, barTitle] = firstWord(line.substr(6));
            if (barTitle.empty() || barTitle.find(' ') != std::string::npos)
                error(number, pageName, "@link needs a target page and a one-word bar title");
            pages_.back().links.push_back(Link{target, barTitle, number});
            continue;
        }
        if (line.rfind("@", 0) == 0) {
            error(number, pageName, "unknown directive: " + line);
            continue;
        }
        addTextLine(line, number);
    }
    for (Page& page : pages_) {
        while (!page.lines.empty() && page.lines.back().empty()) {
            page.lines.pop_back();
            page.lineNumbers.pop_back();
        }
    }
}

void Compiler::addTextLine(const std::string& text, int line) {
    Page& page = pages_.back();
    std::string encoded;
    std::size_t shown = 0;
    int marks = 0;
    for (char c : text) {
        if (c == highlightMark) {
            encoded += highlightByte;
            ++marks;
        } else {
            encoded += c;
            ++shown;
        }
    }
    // Runs after the count, so trailing blanks still count as shown columns.
    while (!encoded.empty() && encoded.back() == ' ')
        encoded.pop_back();
    // Two limits apply: shown leaves the marks out, the stored size includes them and the line
    // feed. A line of 77 characters with one highlighted word is within the first but takes 77 + 2
    // + 1 = 80 bytes and is refused; 76 characters make 79 and pass.
    if (shown > maxShownColumns)
        error(line, page.name,
              "text line of " + std::to_string(shown) + " characters (at most " +
                  std::to_string(maxShownColumns) + " show)");
    else if (encoded.size() + 1 > maxLineBytes)
        error(line, page.name, "text line longer than " + std::to_string(maxLineBytes) + " bytes");
    // Highlighting has to end on the line it starts on.
    if (marks % 2 != 0) error(line, page.name, "unmatched highlight mark `");
    page.lines.push_back(encoded);
    page.lineNumbers.push_back(line);
}

void Compiler::checkLinks(const Page& page, bool first) {
    std::size_t limit = first ? maxLinksFirstPage : maxLinks;
    // The message points at links[limit], the first link too many.
    if (page.links.size() > limit)
        error(page.links[limit].sourceLine, page.name,
              std::to_string(page.links.size()) + " links (at most " + std::to_string(limit) +
                  (first ? " on the first page)" : " on a page)"));
    std::vector<std::pair<std::string, int>> bar;
    for (const Link& link : page.links) {
        if (!byName_.count(link.target))
            error(link.sourceLine, page.name, "link to unknown page " + link.target);
        // An empty title gives 0, which is no letter or digit and so is reported.
        unsigned char hot = link.barTitle.empty() ? 0 : link.barTitle[0];
        if (!std::isalnum(hot))
            error(link.sourceLine, page.name, "bar title must begin with a letter or digit");
        bar.emplace_back(link.barTitle, link.sourceLine);
    }
    if (!first) bar.emplace_back("Prev", page.sourceLine);
    bar.emplace_back("Quit", page.sourceLine);
    // "Prev" and "Quit" come first so that a clash is reported at the link's line.
    std::map<char, std::string> hotLetters;
    // This reserves P and Q, but only Q on the first page, so a link titled Print can be accepted
    // there alone.
    for (std::size_t i = page.links.size(); i < bar.size(); ++i)
        hotLetters.emplace(bar[i].first[0], bar[i].first);
    // Starts at column 1 and puts two blanks between titles: Sort and Quit need 1 + 4 + 2 + 4 =
    // 11.
    std::size_t column = 1;
    for (std::size_t i = 0; i < bar.size(); ++i) {
        const auto& [title, line] = bar[i];
        if (i > 0) column += 2;
        column += title.size();
        // Prev and Quit count towards the width, but their letters are already entered and would
        // clash with themselves.
        if (i >= page.links.size() || title.empty()) continue;
        char hot = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
        auto [it, fresh] = hotLetters.emplace(hot, title);
        if (!fresh)
            error(line, page.name,
                  "bar title " + title + " has the same first letter as " + it->second +
                      ", so its letter would never reach it");
    }
    if (column > lastBarColumn)
        error(page.sourceLine, page.name,
              "menu bar needs " + std::to_string(column) + " columns (at most " +
                  std::to_string(lastBarColumn) + ")");
}

void Compiler::check() {
    if (pages_.empty()) error(1, "", "no pages");
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const Page& page = pages_[i];
        // The line includes "# " and the line feed, which leaves 76 characters for the title.
        if (headerLine(page).size() > maxLineBytes)
            error(page.sourceLine, page.name, "title too long");
        // lineNumbers[maxTextLines] belongs to the 24th text line, the first too many.
        if (page.lines.size() > maxTextLines)
            error(page.lineNumbers[maxTextLines], page.name,
                  std::to_string(page.lines.size()) + " text lines (at most " +
                      std::to_string(maxTextLines) + ")");
        checkLinks(page, i == 0);
    }
}

// A line that is too long is cut to 78 bytes plus the line feed. Both passes of layOut use this,
// so the size counted is the size written. at throws for an unknown target, so check has to pass
// first.
std::string Compiler::linkLine(const Link& link) const {
    std::string line = link.barTitle + " " + pages_[byName_.at(link.target)].title;
    if (line.size() + 1 > maxLineBytes) line.resize(maxLineBytes - 1);
    return line + "\n";
}

// Lowest byte first, whatever the machine's own order: 0x0102 becomes 02 01 00 00.
void putOffset(std::string& out, std::uint32_t offset) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((offset >> (8 * i)) & 0xFF);
}

// First pass: every page's offset from the sizes of the pages before it; second: the bytes.
std::string Compiler::layOut() {
    std::uint32_t offset = 0;
    for (Page& page : pages_) {
        page.offset = offset;
        // The two single bytes are the link count and the text line count. This sum must match
        // what the second pass writes, or the offsets of all later pages are wrong.
        std::size_t size = headerLine(page).size() + 1 + 1;
        for (const Link& link : page.links)
            size += 4 + linkLine(link).size();
        for (const std::string& line : page.lines)
            size += line.size() + 1;
        offset += static_cast<std::uint32_t>(size);
    }
    std::string out;
    out.reserve(offset);
    for (const Page& page : pages_) {
        out += headerLine(page);
        // Both counts fit in a byte, as check allows at most 18 links and 23 text lines.
        out += static_cast<char>(page.links.size());
        for (const Link& link : page.links) {
            // The target may be a later page, which is why the offsets need a pass of their own.
            putOffset(out, pages_[byName_.at(link.target)].offset);
            out += linkLine(link);
        }
        out += static_cast<char>(page.lines.size());
        for (const std::string& line : page.lines)
            out += line + "\n";
    }
    return out;
}

}  // namespace

// Exit code 2 stands for a wrong call or an unreadable source, 1 for errors in the source or a
// failed write.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zlhelpc SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "zlhelpc: cannot read " << argv[1] << "\n";
        return 2;
    }
    Compiler compiler(argv[1]);
    compiler.parse(in);
    compiler.check();
    if (compiler.errorCount() > 0) {
        std::cerr << "zlhelpc: " << compiler.errorCount() << " error(s), " << argv[2]
                  << " not written\n";
        return 1;
    }
    std::string bytes = compiler.layOut();
    // The bytes go to a file beside the output that is renamed at the end, so a failed write
    // leaves an existing output file as it was.
    std::string temporary = std::string(argv[2]) + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the test below also catches an error in the last bytes.
    out.close();
    if (!out || std::rename(temporary.c_str(), argv[2]) != 0) {
        std::cerr << "zlhelpc: cannot write " << argv[2] << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
