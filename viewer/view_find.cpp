#include "viewer/view_find.h"

#include "ui/box.h"
#include "viewer/byte_scan.h"
#include "viewer/view_lines.h"

namespace viewer {

namespace {

ViewBuffer& b = viewBuffer;

// The interrupt poll between blocks: every 128 KB of the file.
constexpr unsigned blocksBetweenPolls = 8;

int upper(int c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

struct Pattern {
    std::string_view text;
    bool caseMatch;
    ByteSet firsts;  // the bytes that are candidates

    Pattern(std::string_view t, bool match) : text(t), caseMatch(match) {
        auto first = static_cast<std::uint8_t>(t[0]);
        firsts.add(first);
        if (!match && upper(first) != first) firsts.add(static_cast<std::uint8_t>(upper(first)));
        if (!match && first >= 'A' && first <= 'Z') firsts.add(first - 'A' + 'a');
    }

    bool same(int c, char wanted) const {
        int w = static_cast<std::uint8_t>(wanted);
        return c == w || (!caseMatch && upper(c) == upper(w));
    }
};

bool interrupted(unsigned& blocks) {
    return ++blocks % blocksBetweenPolls == 0 && ui::interruptPoll() != 0;
}

// Compares what follows the candidate with the rest of the string, reading
// forward from just after the candidate; in the block itself when the rest
// lies there, where a Ctrl-Z in Ascii mode ends the text just as the
// forward read would.
bool restMatches(const Pattern& p) {
    const std::size_t rest = p.text.size() - 1;
    if (b.position <= b.end && rest <= static_cast<std::size_t>(b.end - b.position)) {
        const bool ascii = view.viewMode == ViewMode::Ascii;
        for (std::size_t i = 0; i < rest; ++i) {
            int c = b.position[i];
            if (c == ctrlZ && ascii) {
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

}  // namespace

std::int64_t searchForward(std::string_view text, bool caseMatch) {
    if (text.empty()) return notFound;
    const Pattern p(text, caseMatch);
    ByteSet stops = p.firsts;
    if (view.viewMode == ViewMode::Ascii) stops.add(ctrlZ);
    unsigned blocks = 0;
    for (;;) {
        if (b.position < b.end) {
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
    unsigned blocks = 0;
    for (;;) {
        if (b.position > b.end) b.position = b.end;
        if (const std::uint8_t* hit = findLastOf(b.start, b.position, p.firsts)) {
            b.position = hit;
        } else {
            b.position = b.start;
            if (interrupted(blocks)) return searchInterrupted;
            int c = viewPrevByte();
            if (c < 0) return notFound;
            if (!p.firsts.has(c)) continue;
        }
        const std::int64_t at = viewTell();
        readForward();  // over the candidate
        if (restMatches(p)) return at;
        viewSeek(at);
    }
}

}  // namespace viewer
