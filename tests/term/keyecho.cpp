// A small program for the terminal tests: it runs the terminal frontend and
// shows every KeyCode that readKeyCode gives, "#NN key CODE" one per row from
// row 2, until "q" comes three times in a row. Row 1 holds cells of known
// attributes for the colour checks, row 24 the Ctrl-Break count.
//   --abort-on-bang  "!" aborts, to check the terminal after a crash
//   --print          prints a line with DOS print text before the screen starts
//   --no-break-hook  leaves vector 1Bh empty
//   I / N / H        insert-shaped, normal and hidden cursor
//   R                runs a child through dos::runCommand, which gives it the
//                    display: the child saves the terminal modes in
//                    child.modes and reads a line
//   P                gives the display, runs a child that prints a line, then
//                    pauses for one key as the command runner does and shows
//                    that key once the display is taken back
//   W                works for up to two minutes, looking for waiting keys
//                    between steps as the interrupt poll does, until a
//                    Ctrl-Break is counted: row 23 says "working", then
//                    "work interrupted"
//   C                computes for two minutes without a look at its input:
//                    row 23 says "computing"
//   O                overflows its stack
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dos/bios.h"
#include "dos/environment.h"
#include "dos/frontend.h"
#include "dos/terminal_frontend.h"
#include "runtime/keys.h"

namespace {

std::uint8_t* cells = nullptr;
int keyCount = 0;
int breakCount = 0;

void put(int row, int column, const std::string& text, std::uint8_t attribute = 0x07) {
    for (std::size_t i = 0; i < text.size() && column + i < 80; ++i) {
        int at = (row * 80 + column + static_cast<int>(i)) * 2;
        cells[at] = static_cast<std::uint8_t>(text[i]);
        cells[at + 1] = attribute;
    }
}

void showKey(int code) {
    char line[32];
    std::snprintf(line, sizeof line, "#%02d key %-3d", keyCount % 100, code);
    put(2 + keyCount % 22, 0, line);
    ++keyCount;
}

void onBreak() {
    ++breakCount;
    put(24, 0, "breaks " + std::to_string(breakCount));
}

void onHelp() {
    showKey(140);
}

constexpr std::chrono::minutes longWork{2};
volatile int workDone = 0;

void work() {
    put(23, 0, "working         ");
    int before = breakCount;
    auto end = std::chrono::steady_clock::now() + longWork;
    while (breakCount == before && std::chrono::steady_clock::now() < end) {
        dos::keyWaiting();
        for (int step = 0; step < 100000; ++step)
            workDone = step;
    }
    put(23, 0, breakCount != before ? "work interrupted" : "work done       ");
}

// Each call keeps a frame the compiler cannot fold away.
volatile bool endless = true;
int overflow(int depth) {
    if (!endless) return 0;
    volatile char frame[1024];
    frame[depth % sizeof frame] = static_cast<char>(depth);
    return overflow(depth + 1) + frame[0];
}

void compute() {
    put(23, 0, "computing");
    dos::frontend().present();
    auto end = std::chrono::steady_clock::now() + longWork;
    while (std::chrono::steady_clock::now() < end) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool abortOnBang = false;
    bool print = false;
    bool breakHook = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--abort-on-bang") == 0) abortOnBang = true;
        if (std::strcmp(argv[i], "--print") == 0) print = true;
        if (std::strcmp(argv[i], "--no-break-hook") == 0) breakHook = false;
    }
    auto frontend = dos::makeTerminalFrontend();
    dos::setFrontend(frontend.get());
    dos::startMachine();
    if (print) dos::printText("\r\nprinted before the screen\r\n$");
    int mode = dos::getVideoMode().mode;
    cells = dos::videoMemory(mode == 7 ? dos::monoSegment : dos::colorSegment);
    dos::setVideoMode(mode);
    put(0, 0, "keyecho ready");
    // Attributes: yellow on blue, bright white on red, blinking light red on
    // black, black on light grey, underline (mono), blank (mono).
    const std::uint8_t attributes[] = {0x1E, 0x4F, 0x8C, 0x70, 0x01, 0x00};
    for (int i = 0; i < 6; ++i)
        put(1, i * 2, std::string(1, static_cast<char>('A' + i)), attributes[i]);
    put(24, 0, "breaks 0");
    dos::setCursorPosition(0, 13);
    if (breakHook) dos::setVector(0x1B, onBreak);
    runtime::setHelpHook(onHelp);
    int quitRun = 0;
    for (;;) {
        runtime::KeyCode code = runtime::readKeyCode();
        showKey(code);
        if (abortOnBang && code == '!') std::abort();
        if (code == 'I') dos::setCursorShape(0, 7);
        if (code == 'N') dos::setCursorShape(mode == 7 ? 11 : 6, mode == 7 ? 12 : 7);
        if (code == 'H') dos::setCursorShape(0x20, 0);
        if (code == 'R')
            dos::runCommand(
                "stty -g > child.modes; echo child running; read line; "
                "echo \"child read $line\"");
        if (code == 'P') {
            dos::giveDisplay();
            dos::runCommand("echo child of the pause");
            dos::printText("\r\nPress any key to return.$");
            std::uint8_t key = dos::readKey();
            if (key == 0) dos::readKey();
            dos::takeDisplay();
            showKey(key);
        }
        if (code == 'W') work();
        if (code == 'C') compute();
        if (code == 'O') overflow(0);
        quitRun = code == 'q' ? quitRun + 1 : 0;
        if (quitRun == 3) dos::terminate(0);
    }
}
