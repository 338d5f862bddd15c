// Drawing the PC's text screen on a terminal through its terminfo
// description: the 80 x 25 cells, centred in a larger terminal, written as
// the few bytes that change what the terminal shows: runs of changed cells,
// colours set only when they change, and a block of rows that moved up or
// down scrolled in the terminal instead of written again.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dos/bios.h"

namespace dos {

class TerminalScreen {
  public:
    // Reads the terminal's description for TERM; false when there is none.
    bool describe(int outputFd);
    // 16 colours, 8 (bright foregrounds as bold), or 0 for none.
    int colorLevel() const { return colorLevel_; }

    // The alternate screen, a hidden cursor and a cleared screen; leave()
    // gives the terminal its own screen and cursor back.
    void enter();
    void leave();
    // What leave() writes, for a signal handler that cannot build it.
    std::string leaveText() const;

    // Draws the video memory (mono: mode 7 attributes) with the hardware
    // cursor; a terminal smaller than the screen shows `tooSmall` instead.
    struct Cursor {
        bool visible = false;
        bool insert = false;
        int row = 0, column = 0;
    };
    void present(const std::uint8_t* cells, bool mono, const Cursor& cursor, const char* tooSmall);
    // The next present() draws everything, the terminal cleared first.
    void invalidate();
    void ringBell();

  private:
    // A cell as the terminal shows it: a blank's foreground is not seen.
    struct Glyph {
        char32_t character = 0;  // 0: unknown
        std::uint8_t foreground = 0, background = 0, flags = 0;
        bool operator==(const Glyph&) const = default;
    };
    static constexpr std::uint8_t boldFlag = 1, blinkFlag = 2, reverseFlag = 4, underlineFlag = 8;

    Glyph glyphOf(std::uint8_t character, std::uint8_t attribute, bool mono) const;
    bool sameOnScreen(const Glyph& shown, const Glyph& wanted) const;
    int rowCost(const Glyph* wanted, const Glyph* old) const;
    void clearAll();
    void shiftRows(int top, int bottom, int shift);
    void scrollMovedRows(const std::array<Glyph, screenRows * screenColumns>& wanted);
    void drawRow(int row, const std::array<Glyph, screenRows * screenColumns>& wanted);
    void placeCursor(const Cursor& cursor);
    void moveTo(int row, int column);  // screen coordinates, offset applied
    bool fitsStyle(const Glyph& glyph) const;
    void setStyle(const Glyph& glyph);
    void put(const Glyph& glyph);
    void flush();

    int fd_ = -1;
    std::string out_;
    // Capabilities, padding removed.
    std::string cup_, csr_, ind_, ri_, smcup_, rmcup_, civis_, cnorm_, sgr0_, bold_, blink_, rev_,
        smul_, setaf_, setab_, clear_, el_, bel_, dl1_, il1_, dl_, il_;
    bool backgroundErase_ = false;  // clearing and scrolling fill with the current colour
    bool ansiColors_ = false;       // setaf/setab are "\E[3%dm" / "\E[4%dm" and their bright forms
    bool autoMarginTrap_ = false;   // writing the last cell scrolls the terminal
    int colorLevel_ = 0;

    std::array<Glyph, screenRows * screenColumns> shown_{};
    bool shownValid_ = false;
    bool tooSmallShown_ = false;
    int top_ = 0, left_ = 0, lines_ = 0, columns_ = 0;
    int cursorRow_ = -1, cursorColumn_ = -1;  // terminal coordinates; -1 unknown
    Glyph style_{};
    bool styleKnown_ = false;
    int cursorShown_ = -1;  // 0 hidden, 1 shown, -1 unknown
    int cursorShape_ = -1;
    bool cursorShapes_ = false;
};

}  // namespace dos
