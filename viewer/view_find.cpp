#include "viewer/view_find.h"

#include <cstring>

#include "ui/box.h"
#include "viewer/byte_scan.h"
#include "viewer/view_lines.h"

namespace viewer {

namespace {

ViewBuffer& b = viewBuffer;

// The interrupt poll between blocks: every 128 KB of the file.
constexpr unsigned blocksBetweenPolls = 8;
// The in-block scan is done with its block and the search goes on.
constexpr std::int64_t goOn = -3;

int upper(int c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// The bytes a character of the string accepts: itself, and the other case
// of a letter without case match.
ByteSet accepted(char wanted, bool caseMatch) {
    auto c = static_cast<std::uint8_t>(wanted);
    ByteSet set;
    set.add(c);
    if (!caseMatch && c >= 'a' && c <= 'z') set.add(static_cast<std::uint8_t>(c - 'a' + 'A'));
    if (!caseMatch && c >= 'A' && c <= 'Z') set.add(static_cast<std::uint8_t>(c - 'A' + 'a'));
    return set;
}

struct Pattern {
    std::string_view text;
    bool caseMatch;
    ByteSet firsts;   // the candidates
    ByteSet lasts;    // what the last character accepts
    std::size_t gap;  // from the first character to the last

    Pattern(std::string_view t, bool match)
        : text(t),
          caseMatch(match),
          firsts(accepted(t.front(), match)),
          lasts(accepted(t.back(), match)),
          gap(t.size() - 1) {}

    bool same(int c, char wanted) const {
        int w = static_cast<std::uint8_t>(wanted);
        return c == w || (!caseMatch && upper(c) == upper(w));
    }
};

bool isAscii() {
    return view.viewMode == ViewMode::Ascii;
}

bool interrupted(unsigned& blocks) {
    return ++blocks % blocksBetweenPolls == 0 && ui::interruptPoll() != 0;
}

// Whether the string stands at `at`, all of it in the block.
bool matchesInBlock(const Pattern& p, const std::uint8_t* at) {
    for (std::size_t i = 1; i < p.text.size(); ++i)
        if (!p.same(at[i], p.text[i])) return false;
    return true;
}

// Compares what follows the candidate with the rest of the string, reading
// forward from just after the candidate; in the block itself when the rest
// lies there, where a Ctrl-Z in Ascii mode ends the text just as the
// forward read would.
bool restMatches(const Pattern& p) {
    const std::size_t rest = p.gap;
    if (b.position <= b.end && rest <= static_cast<std::size_t>(b.end - b.position)) {
        for (std::size_t i = 0; i < rest; ++i) {
            int c = b.position[i];
            if (c == ctrlZ && isAscii()) {
                view.viewEofMark = viewTell() + static_cast<std::int64_t>(i) + 1;
                return false;
            }
            if (!p.same(c, p.text[i + 1])) return false;
        }
        return true;
    }
    for (std::size_t i = 1; i < p.text.size(); ++i) {
        int c = readForward();
        if (c < 0 || !p.same(c, p.text[i])) return false;
    }
    return true;
}

// The first Ctrl-Z of [from, end) that ends the text in Ascii mode.
const std::uint8_t* textEndIn(const std::uint8_t* from) {
    if (!isAscii() || from >= b.end) return nullptr;
    return static_cast<const std::uint8_t*>(
        std::memchr(from, ctrlZ, static_cast<std::size_t>(b.end - from)));
}

// The part of [from, limit) where the whole string fits before limit.
const std::uint8_t* fitEnd(const std::uint8_t* from, const std::uint8_t* limit, std::size_t gap) {
    std::size_t room = limit > from ? static_cast<std::size_t>(limit - from) : 0;
    return room > gap ? from + (room - gap) : from;
}

// Forwards in the block, the candidates whose string lies before the end of
// the block and of the text, by their first and last characters at once:
// the first match there is the first the byte-by-byte scan would find, and
// a Ctrl-Z ends the scan just as it would. Leaves the position where the
// strings stop fitting.
std::int64_t scanPairsForward(const Pattern& p) {
    const std::uint8_t* textEnd = textEndIn(b.position);
    const std::uint8_t* pairsEnd = fitEnd(b.position, textEnd ? textEnd : b.end, p.gap);
    while (b.position < pairsEnd) {
        const std::uint8_t* hit = findFirstPair(b.position, pairsEnd, p.firsts, p.lasts, p.gap);
        if (!hit) {
            b.position = pairsEnd;
            break;
        }
        b.position = hit + 1;
        if (matchesInBlock(p, hit)) return viewTell() - 1;
    }
    if (!textEnd) return goOn;
    b.position = textEnd + 1;
    view.viewEofMark = viewTell();
    return notFound;
}

// Whether the current block holds a Ctrl-Z that a comparison could reach
// (and record) in Ascii mode; looked at once per block of a search.
class TextEnds {
  public:
    bool inBlock() {
        if (!isAscii()) return false;
        if (b.fileOffset != offset_ || b.start != start_ || b.count != count_) {
            offset_ = b.fileOffset;
            start_ = b.start;
            count_ = b.count;
            holds_ = std::memchr(b.start, ctrlZ, b.count) != nullptr;
        }
        return holds_;
    }

  private:
    std::int64_t offset_ = -1;
    const std::uint8_t* start_ = nullptr;
    unsigned count_ = 0;
    bool holds_ = false;
};

// Backwards in the block below the position, the candidates whose string
// lies in the block, by pairs, where no comparison could meet a Ctrl-Z.
std::int64_t scanPairsBackward(const Pattern& p) {
    while (const std::uint8_t* hit = findLastPair(b.start, b.position, p.firsts, p.lasts, p.gap)) {
        b.position = hit;
        if (matchesInBlock(p, hit)) return viewTell();
    }
    b.position = b.start;
    return goOn;
}

}  // namespace

std::int64_t searchForward(std::string_view text, bool caseMatch) {
    if (text.empty()) return notFound;
    const Pattern p(text, caseMatch);
    ByteSet stops = p.firsts;
    if (isAscii()) stops.add(ctrlZ);
    unsigned blocks = 0;
    for (;;) {
        if (b.position < b.end) {
            if (p.gap > 0) {
                std::int64_t found = scanPairsForward(p);
                if (found != goOn) return found;
            }
            // The strings that would run past the block: one by one.
            const std::uint8_t* hit = findFirstOf(b.position, b.end, stops);
            b.position = hit ? hit : b.end;
            if (!hit) continue;
        } else if (interrupted(blocks)) {
            return searchInterrupted;
        }
        int c = readForward();
        if (c < 0) return notFound;
        if (!p.firsts.has(c)) continue;
        const std::int64_t after = viewTell();
        if (restMatches(p)) return after - 1;
        viewSeek(after);
    }
}

std::int64_t searchBackward(std::string_view text, bool caseMatch) {
    if (text.empty()) return notFound;
    const Pattern p(text, caseMatch);
    TextEnds textEnds;
    unsigned blocks = 0;
    for (;;) {
        if (b.position > b.end) b.position = b.end;
        // The strings that would run past the block come first, one by one.
        const std::uint8_t* pairsEnd = fitEnd(b.start, b.end, p.gap);
        const bool byPairs = p.gap > 0 && !textEnds.inBlock();
        const std::uint8_t* floor = byPairs && b.position > pairsEnd ? pairsEnd : b.start;
        if (byPairs && b.position <= pairsEnd) {
            std::int64_t found = scanPairsBackward(p);
            if (found != goOn) return found;
        } else if (const std::uint8_t* hit = findLastOf(floor, b.position, p.firsts)) {
            b.position = hit;
            const std::int64_t at = viewTell();
            readForward();  // over the candidate
            if (restMatches(p)) return at;
            viewSeek(at);
            continue;
        } else if (floor != b.start) {
            b.position = floor;
            continue;
        }
        b.position = b.start;
        if (interrupted(blocks)) return searchInterrupted;
        int c = viewPrevByte();
        if (c < 0) return notFound;
        if (!p.firsts.has(c)) continue;
        const std::int64_t at = viewTell();
        readForward();  // over the candidate
        if (restMatches(p)) return at;
        viewSeek(at);
    }
}

}  // namespace viewer
