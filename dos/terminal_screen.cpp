/*
 * Draws a screen of character and attribute cells in the middle of a terminal, sending only what
 * differs from what the terminal already shows. describe() has to succeed first, since it loads
 * the control strings the other methods send; enter() and leave() then bracket the calls to
 * present(). Each present() turns the cells into glyphs, scrolls rows that merely moved, rewrites
 * the cells that still differ and places the cursor. The methods share a model of the terminal:
 * the glyphs shown, the cursor position and the style in force, with -1 or a cleared flag for what
 * is unknown. Output gathers in one string until flush(), so code that sends text must also keep
 * that model true.
 */
#include "dos/terminal_screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "dos/cp437.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
// Last: term.h defines macros with short names (lines, columns, ...).
#include <ncursesw/term.h>

namespace dos {

namespace {

constexpr int cellCount = screenRows * screenColumns;

// A terminfo string without its padding marks ("$<5>"); empty when absent.
std::string withoutPadding(const char* value) {
    // tigetstr() returns null for a capability the terminal lacks and -1 for a name that is no
    // string capability; neither may be read as text.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    std::string text;
    for (const char* p = value; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            // The strings are written directly and not through tputs(), so a mark left in would
            // appear on the screen. A "$<" with no closing ">" is copied as ordinary text.
            if (const char* end = std::strchr(p, '>')) {
                p = end;
                continue;
            }
        }
        text += *p;
    }
    return text;
}

std::string capability(const char* name) {
    return withoutPadding(tigetstr(name));
}

// An absent capability stays empty instead of being handed to tiparm(). Padding is removed again
// after the parameters are filled in.
std::string withParameters(const std::string& format, int a) {
    return format.empty() ? std::string() : withoutPadding(tiparm(format.c_str(), a));
}

std::string withParameters(const std::string& format, int a, int b) {
    return format.empty() ? std::string() : withoutPadding(tiparm(format.c_str(), a, b));
}

// The PC's colour numbers are the terminal's with bits 0 and 2 swapped.
int terminalColor(int pc) {
    // PC blue, 1, becomes 4; PC red, 4, becomes 1; bright red, 12, becomes 9. Bits 1 and 3 (green
    // and brightness) keep their places.
    return (pc & 0x0A) | ((pc & 1) << 2) | ((pc >> 2) & 1);
}

// Carries on after a partial write and retries an interrupted one. On another error the rest is
// dropped, and the caller is not told.
void writeAll(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

}  // namespace

// Loads the terminal's capabilities and works out which features can be used. False means that the
// terminal type is unknown or has no way to position the cursor, which all drawing here depends
// on.
bool TerminalScreen::describe(int outputFd) {
    fd_ = outputFd;
    int error = 0;
    if (setupterm(nullptr, outputFd, &error) != OK) return false;
    cup_ = capability("cup");
    csr_ = capability("csr");
    ind_ = capability("ind");
    ri_ = capability("ri");
    smcup_ = capability("smcup");
    rmcup_ = capability("rmcup");
    civis_ = capability("civis");
    cnorm_ = capability("cnorm");
    sgr0_ = capability("sgr0");
    bold_ = capability("bold");
    blink_ = capability("blink");
    rev_ = capability("rev");
    smul_ = capability("smul");
    setaf_ = capability("setaf");
    setab_ = capability("setab");
    clear_ = capability("clear");
    el_ = capability("el");
    dl1_ = capability("dl1");
    il1_ = capability("il1");
    dl_ = capability("dl");
    il_ = capability("il");
    bel_ = capability("bel");
    if (bel_.empty()) bel_ = "\a";
    if (ind_.empty()) ind_ = "\n";
    // tigetflag() can also return -1, so the flags are compared with zero rather than used as
    // truth values.
    backgroundErase_ = tigetflag("bce") > 0;
    // Such a terminal wraps as soon as its last column is written, so filling the bottom right
    // corner scrolls it. With "xenl" the wrap does not come at once.
    autoMarginTrap_ = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    int colors = tigetnum("colors");
    // Without both colour setters the level is 0, whatever number of colours is reported; more
    // than 16 colours count as 16.
    colorLevel_ = setaf_.empty() || setab_.empty() ? 0 : colors >= 16 ? 16 : colors >= 8 ? 8 : 0;
    // Sample colours are expanded and compared with the usual ANSI sequences. Only on a match may
    // setStyle() build one combined sequence itself; otherwise it sends each capability
    // separately. Bright backgrounds need no test, as a background has only three bits.
    ansiColors_ = colorLevel_ > 0 && withParameters(setaf_, 1) == "\033[31m" &&
                  withParameters(setab_, 1) == "\033[41m" &&
                  (colorLevel_ < 16 || withParameters(setaf_, 9) == "\033[91m");
    const char* term = std::getenv("TERM");
    std::string_view name = term ? term : "";
    cursorShapes_ =
        !capability("Ss").empty() || name.rfind("xterm", 0) == 0 || name.rfind("tmux", 0) == 0;
    return !cup_.empty();
}

// Builds the text without sending it or changing any state, so the frontend can also store it in
// advance for its signal handlers.
std::string TerminalScreen::leaveText() const {
    std::string text = sgr0_ + cnorm_;
    if (cursorShapes_) text += "\033[0 q";
    return text + rmcup_;
}

void TerminalScreen::enter() {
    out_ += smcup_;
    out_ += civis_;
    // The cursor was hidden just above, so its state is known; its shape, its position and the
    // style are not, and are sent anew when next needed.
    cursorShown_ = 0;
    cursorShape_ = -1;
    styleKnown_ = false;
    cursorRow_ = cursorColumn_ = -1;
    invalidate();
    flush();
}

void TerminalScreen::leave() {
    out_ += leaveText();
    flush();
    styleKnown_ = false;
    // Neither hidden nor shown: whichever placeCursor() wants next will be sent.
    cursorShown_ = -1;
    cursorShape_ = -1;
    cursorRow_ = cursorColumn_ = -1;
    invalidate();
}

// Makes the next present() clear and redraw everything, or print the "too small" message again.
// Sends nothing itself.
void TerminalScreen::invalidate() {
    shownValid_ = false;
    tooSmallShown_ = false;
}

void TerminalScreen::ringBell() {
    // Queued drawing goes out first, so the bell does not overtake it.
    flush();
    writeAll(fd_, bel_.data(), bel_.size());
}

// Reduces a PC attribute to what this terminal can show. The low four bits are the foreground, the
// next three the background and the top bit blink. On an 8-colour terminal 0x1E (foreground 14,
// background 1) becomes bold, foreground 6, background 1.
TerminalScreen::Glyph TerminalScreen::glyphOf(std::uint8_t character, std::uint8_t attribute,
                                              bool mono) const {
    Glyph g;
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    if (mono || colorLevel_ == 0) {
        if (mono) {
            // The mask leaves out blink and intensity: 0x08 still counts as invisible, 0x70 and
            // 0x78 as reverse, and 0x09 as underlined and bold.
            if ((attribute & 0x77) == 0) {
                character = ' ';
            } else if ((attribute & 0x77) == 0x70) {
                g.flags |= reverseFlag;
            } else {
                if ((attribute & 0x07) == 0x01) g.flags |= underlineFlag;
                if (attribute & 0x08) g.flags |= boldFlag;
            }
        } else {
            if (foreground & 0x08) g.flags |= boldFlag;
            // Without colours, a background number above the foreground's stands for reverse: 0x70
            // is reversed, 0x1F only bold.
            if (background > (foreground & 0x07)) g.flags |= reverseFlag;
        }
        // One fixed pair of colours, so that cells whose attributes look alike here also compare
        // equal.
        foreground = 7;
        background = 0;
    } else if (colorLevel_ == 8 && (foreground & 0x08)) {
        g.flags |= boldFlag;
        foreground &= 0x07;
    }
    if (attribute & 0x80) g.flags |= blinkFlag;
    g.character = cp437ToUnicode(character);
    g.foreground = static_cast<std::uint8_t>(foreground);
    g.background = static_cast<std::uint8_t>(background);
    return g;
}

bool TerminalScreen::sameOnScreen(const Glyph& shown, const Glyph& wanted) const {
    // Character 0 marks a cell whose content on the terminal is unknown. It matches nothing, so
    // the cell gets written.
    return shown.character != 0 && shown == wanted;
}

void TerminalScreen::flush() {
    writeAll(fd_, out_.data(), out_.size());
    out_.clear();
}

// Takes a position within the centred screen and adds its offset; the tracked cursor is in
// terminal coordinates. Nothing is sent when the cursor is already there.
void TerminalScreen::moveTo(int row, int column) {
    int r = top_ + row, c = left_ + column;
    if (r == cursorRow_ && c == cursorColumn_) return;
    if (r == cursorRow_ && c == 0)
        out_ += '\r';
    else
        out_ += withParameters(cup_, r, c);
    cursorRow_ = r;
    cursorColumn_ = c;
}

// Whether the glyph can be written in the colours set now. A blank's
// foreground counts too: a terminal's cursor over it takes that colour.
bool TerminalScreen::fitsStyle(const Glyph& glyph) const {
    return styleKnown_ && style_.foreground == glyph.foreground &&
           style_.background == glyph.background && style_.flags == glyph.flags;
}

// Sends the smallest change from the current style to the glyph's. Flags are only ever switched on
// one by one; dropping any of them takes a full reset, which also loses the colours, so both are
// sent again. Going from bold to plain 7 on 0 gives "0;37;40".
void TerminalScreen::setStyle(const Glyph& glyph) {
    if (fitsStyle(glyph)) return;
    bool reset = !styleKnown_ || (style_.flags & ~glyph.flags) != 0;
    std::uint8_t added = reset ? glyph.flags : glyph.flags & ~style_.flags;
    bool foreground = reset || style_.foreground != glyph.foreground;
    bool background = reset || style_.background != glyph.background;
    if (ansiColors_) {
        // The early return above ensures that at least one parameter follows. An empty list would
        // itself mean a reset.
        std::string params = reset ? "0" : "";
        auto add = [&params](int n) {
            if (!params.empty()) params += ';';
            params += std::to_string(n);
        };
        if (added & boldFlag) add(1);
        if (added & underlineFlag) add(4);
        if (added & blinkFlag) add(5);
        if (added & reverseFlag) add(7);
        int f = terminalColor(glyph.foreground);
        // Bright colours use the range from 90: PC colour 12 is terminal colour 9 and gives 91.
        if (foreground) add(f < 8 ? 30 + f : 90 + f - 8);
        if (background) add(40 + terminalColor(glyph.background));
        out_ += "\033[" + params + "m";
    } else {
        if (reset) out_ += sgr0_;
        if (added & boldFlag) out_ += bold_;
        if (added & underlineFlag) out_ += smul_;
        if (added & blinkFlag) out_ += blink_;
        if (added & reverseFlag) out_ += rev_;
        if (colorLevel_ > 0) {
            if (foreground) out_ += withParameters(setaf_, terminalColor(glyph.foreground));
            if (background) out_ += withParameters(setab_, terminalColor(glyph.background));
        }
    }
    style_ = glyph;
    styleKnown_ = true;
}

// Writes at the terminal's current position, so the caller moves there first. Each character is
// counted as one column wide.
void TerminalScreen::put(const Glyph& glyph) {
    setStyle(glyph);
    appendUtf8(out_, glyph.character);
    if (++cursorColumn_ >= columns_) cursorColumn_ = -1;  // the wrap is the terminal's
}

// The whole terminal blank in the screen's black; what the cells show is
// then unknown, so each is written.
void TerminalScreen::clearAll() {
    Glyph black{U' ', 7, 0, 0};
    // Set before clearing, because a terminal with background erase fills with the current
    // background.
    setStyle(black);
    out_ += clear_;
    cursorRow_ = cursorColumn_ = 0;
    shown_.fill(Glyph{});
    if (backgroundErase_) return;
    // Without background erase the black around the screen has to be written as spaces. On a
    // terminal of 100 by 30 an 80 by 25 screen leaves margins of 10 columns on each side; its own
    // cells are left to drawRow().
    for (int r = 0; r < lines_; ++r) {
        bool screenRow = r >= top_ && r < top_ + screenRows;
        int rightMargin = columns_ - left_ - screenColumns;
        if (!screenRow) {
            out_ += withParameters(cup_, r, 0) + std::string(columns_, ' ');
        } else if (left_ > 0 || rightMargin > 0) {
            out_ += withParameters(cup_, r, 0) + std::string(left_, ' ');
            out_ += withParameters(cup_, r, left_ + screenColumns) + std::string(rightMargin, ' ');
        }
    }
    cursorRow_ = cursorColumn_ = -1;
}

// About what writing a new row over an old one costs: each changed cell,
// and a cursor move for each run of them. An unknown old row costs in full.
int TerminalScreen::rowCost(const Glyph* wanted, const Glyph* old) const {
    constexpr int moveCost = 6;
    int cost = 0;
    bool inRun = false;
    for (int c = 0; c < screenColumns; ++c) {
        bool changed = old == nullptr || !sameOnScreen(old[c], wanted[c]);
        // A run pays for its move only once: changes in columns 3 to 5 and 10 cost two moves and
        // four cells, 2 * 6 + 4 = 16.
        if (changed && !inRun) cost += moveCost;
        cost += changed;
        inRun = changed;
    }
    return cost;
}

// When the new screen shows a block of rows moved up or down, the terminal
// scrolls that region and only the rows that differ after it are written.
// Of every shift and region, the one that saves most over writing in place.
void TerminalScreen::scrollMovedRows(const std::array<Glyph, cellCount>& wanted) {
    // Either pair will do: a scrolling region with reverse scroll, or deleting and inserting
    // lines.
    if ((csr_.empty() || ri_.empty()) && (dl1_.empty() || il1_.empty())) return;
    constexpr int scrollCost = 20;  // set the region, move, scroll, reset the region
    auto rowAt = [](const std::array<Glyph, cellCount>& cells, int r) {
        return cells.data() + r * screenColumns;
    };
    std::array<int, screenRows> inPlace, unknown;
    for (int r = 0; r < screenRows; ++r) {
        inPlace[r] = rowCost(rowAt(wanted, r), rowAt(shown_, r));
        unknown[r] = rowCost(rowAt(wanted, r), nullptr);
    }
    int bestSaving = 0, bestShift = 0, regionTop = 0, regionBottom = 0;
    // A positive shift moves text up: new row r is compared with old row r + shift.
    for (int shift = -(screenRows - 1); shift < screenRows; ++shift) {
        if (shift == 0) continue;
        int n = shift > 0 ? shift : -shift;
        // Per new row: what it costs once the region has moved.
        std::array<int, screenRows> moved;
        for (int r = 0; r < screenRows; ++r) {
            int from = r + shift;
            moved[r] = from >= 0 && from < screenRows
                           ? rowCost(rowAt(wanted, r), rowAt(shown_, from))
                           : unknown[r];
        }
        for (int top = 0; top < screenRows; ++top) {
            // Grows with the region as each row's cost of writing in place is added; the costs
            // that remain after the scroll are taken off in total. If 25 rows cost 40 each and a
            // shift of one leaves just the last to write at 86, the saving is 25 * 40 - 20 - 86 =
            // 894.
            int saving = -scrollCost;
            for (int bottom = top; bottom < screenRows; ++bottom) {
                saving += inPlace[bottom];
                // A region no taller than the shift would keep none of its rows.
                if (bottom - top + 1 <= n) continue;
                // Rows of the region that keep text; the last (or first) n
                // of the region are vacated.
                int total = saving;
                for (int r = top; r <= bottom; ++r) {
                    bool vacated = shift > 0 ? r > bottom - n : r < top + n;
                    total -= vacated ? unknown[r] : moved[r];
                }
                // Starting from zero, this accepts only a shift that beats writing in place; on a
                // tie the one found first stays.
                if (total > bestSaving) {
                    bestSaving = total;
                    bestShift = shift;
                    regionTop = top;
                    regionBottom = bottom;
                }
            }
        }
    }
    if (bestShift == 0) return;
    Glyph black{U' ', 7, 0, 0};
    // The vacated rows are filled with the background in force at the time of the scroll.
    if (backgroundErase_) setStyle(black);
    shiftRows(regionTop, regionBottom, bestShift);

    // Built as a copy, since rows are still being read from shown_ while others are replaced.
    // Vacated rows become unknown cells, so drawRow() writes them in full.
    std::array<Glyph, cellCount> moved = shown_;
    for (int r = regionTop; r <= regionBottom; ++r) {
        int from = r + bestShift;
        bool vacated = from < regionTop || from > regionBottom;
        for (int c = 0; c < screenColumns; ++c)
            moved[r * screenColumns + c] = vacated ? Glyph{} : shown_[from * screenColumns + c];
        // drawRow() never touches the margins beside the screen, so they are blanked here.
        if (vacated && !backgroundErase_ && (left_ > 0 || columns_ > left_ + screenColumns)) {
            // The terminal filled the whole row with its own background.
            setStyle(black);
            out_ += withParameters(cup_, top_ + r, 0) + std::string(left_, ' ');
            int rightMargin = columns_ - left_ - screenColumns;
            out_ += withParameters(cup_, top_ + r, left_ + screenColumns) +
                    std::string(rightMargin, ' ');
            cursorRow_ = cursorColumn_ = -1;
        }
    }
    shown_ = moved;
}

// Moves the rows of [top, bottom] up (shift > 0) or down by |shift|. Lines
// deleted at one end of the region and inserted at the other leave the rows
// below it where they were and the cursor on the first vacated row; without
// those capabilities a scrolling region does it.
void TerminalScreen::shiftRows(int top, int bottom, int shift) {
    int n = shift > 0 ? shift : -shift;
    auto repeated = [n](const std::string& once, const std::string& counted) {
        // The counted form moves all the lines at once; without it the single form is repeated.
        if (n > 1 && !counted.empty()) return withParameters(counted, n);
        std::string text;
        for (int i = 0; i < n; ++i)
            text += once;
        return text;
    };
    if (!dl1_.empty() && !il1_.empty()) {
        // Moving rows 5 to 10 up by 2 deletes two lines at 5 and inserts two at 9; moving them
        // down deletes at 9 and inserts at 5. Deleting comes first: inserting first would push
        // lines off the bottom of the terminal.
        int deleteAt = shift > 0 ? top : bottom - n + 1;
        int insertAt = shift > 0 ? bottom - n + 1 : top;
        moveTo(deleteAt, 0);
        out_ += repeated(dl1_, dl_);
        moveTo(insertAt, 0);
        out_ += repeated(il1_, il_);
        return;
    }
    out_ += withParameters(csr_, top_ + top, top_ + bottom);
    // Setting a scrolling region can move the cursor, so the next move must be sent in full.
    cursorRow_ = cursorColumn_ = -1;
    // The terminal scrolls forward only from the region's bottom row and backward only from its
    // top row.
    moveTo(shift > 0 ? bottom : top, 0);
    out_ += repeated(shift > 0 ? ind_ : ri_, {});
    // The whole terminal becomes the region again, or later scrolling would stay confined to these
    // rows.
    out_ += withParameters(csr_, 0, lines_ - 1);
    cursorRow_ = cursorColumn_ = -1;
}

void TerminalScreen::drawRow(int row, const std::array<Glyph, cellCount>& wanted) {
    constexpr int shortGap = 4;  // unchanged cells rewritten rather than jumped over
    int base = row * screenColumns;
    for (int c = 0; c < screenColumns; ++c) {
        const Glyph& want = wanted[base + c];
        if (sameOnScreen(shown_[base + c], want)) continue;
        // With the screen centred, this happens only when the terminal is exactly the size of the
        // screen.
        bool lastCell = top_ + row == lines_ - 1 && left_ + c == columns_ - 1;
        if (lastCell && autoMarginTrap_) continue;  // writing it would scroll the terminal
        int gap = cursorRow_ == top_ + row ? left_ + c - cursorColumn_ : -1;
        bool gapFits = gap > 0 && gap <= shortGap;
        for (int g = c - gap; gapFits && g < c; ++g)
            gapFits = fitsStyle(wanted[base + g]);
        if (gapFits) {
            for (int g = c - gap; g < c; ++g)
                put(wanted[base + g]);
        }
        moveTo(row, c);
        put(want);
        // Recorded as soon as it is queued, so the next comparison starts from what the terminal
        // will show.
        shown_[base + c] = want;
    }
}

// Sends visibility and shape only when they differ from what was last sent. A hidden cursor is not
// moved.
void TerminalScreen::placeCursor(const Cursor& cursor) {
    if (!cursor.visible) {
        if (cursorShown_ != 0) out_ += civis_;
        cursorShown_ = 0;
        return;
    }
    moveTo(cursor.row, cursor.column);
    if (cursorShown_ != 1) out_ += cnorm_;
    cursorShown_ = 1;
    int shape = cursor.insert ? 1 : 3;  // blinking block, blinking underline
    if (cursorShapes_ && shape != cursorShape_) {
        char text[16];
        std::snprintf(text, sizeof text, "\033[%d q", shape);
        out_ += text;
    }
    cursorShape_ = shape;
}

void TerminalScreen::present(const std::uint8_t* cells, bool mono, const Cursor& cursor,
                             const char* tooSmall) {
    // Asked for at each drawing, so a resize is noticed here. When the size is unavailable or
    // zero, the terminal is taken to be just as large as the screen.
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        lines_ = size.ws_row;
        columns_ = size.ws_col;
    } else {
        lines_ = screenRows;
        columns_ = screenColumns;
    }
    if (lines_ < screenRows || columns_ < screenColumns) {
        // The message is printed once and not at each call; it is cut to the terminal's width.
        // Marking the cells invalid forces a full redraw once there is room again.
        if (!tooSmallShown_) {
            styleKnown_ = false;
            out_ += sgr0_ + clear_;
            out_.append(tooSmall, std::min<std::size_t>(std::strlen(tooSmall), columns_));
            cursorRow_ = cursorColumn_ = -1;
            tooSmallShown_ = true;
            shownValid_ = false;
        }
        placeCursor({});
        flush();
        return;
    }
    // An odd spare row or column goes below or to the right: 31 lines around 25 rows give a top of
    // 3. If the offset changes, everything shown is in the wrong place and must be redrawn.
    int top = (lines_ - screenRows) / 2, left = (columns_ - screenColumns) / 2;
    if (tooSmallShown_ || top != top_ || left != left_) invalidate();
    top_ = top;
    left_ = left;
    std::array<Glyph, cellCount> wanted;
    for (int i = 0; i < cellCount; ++i)
        wanted[i] = glyphOf(cells[2 * i], cells[2 * i + 1], mono);
    // Scrolling relies on knowing what the terminal shows, so it is tried only when that is valid.
    // It comes before the rows are drawn, which then repairs whatever the scroll left different.
    if (!shownValid_)
        clearAll();
    else
        scrollMovedRows(wanted);
    shownValid_ = true;
    for (int row = 0; row < screenRows; ++row)
        drawRow(row, wanted);
    // Last, because drawing leaves the terminal's cursor wherever it wrote.
    placeCursor(cursor);
    flush();
}

}  // namespace dos
