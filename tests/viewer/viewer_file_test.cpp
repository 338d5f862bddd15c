// The viewer and the files and memory behind it, on the scripted PC: leaving
// it, help over it, buffers that memory cannot hold, block boundaries, a
// megabyte and a file beyond 2 GiB, a file that changes while it is viewed,
// and a long search that the user stops.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "filewin/file_window.h"
#include "tests/viewer/viewer_scenario.h"

namespace {

using namespace viewtest;

// The help file is taken from the directory in ZL_BUILD_DIR, or from "build" below the current
// directory when that is not set. It is read in binary mode so that its bytes arrive unchanged.
std::string shippedHelp() {
    const char* dir = std::getenv("ZL_BUILD_DIR");
    std::ifstream in(std::string(dir ? dir : "build") + "/zl.hlp", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The usual probe is extended by the number of blocks the buffer may hold, which shows how much
// memory the viewer obtained.
std::string bufferProbe() {
    const viewer::ViewBuffer& b = viewer::viewBuffer;
    return viewerProbe() + " maxBlocks=" + std::to_string(b.maxBlocks);
}

TEST(ViewerLeave, EscAndQuitGiveBackTheWindowExactly) {
    // The second file gives the cursor somewhere to go: the Down typed after leaving can then move
    // it from 0 to 1.
    const std::map<std::string, std::string> files = {{"A.TXT", numberedLines(40)}, {"B.TXT", "b"}};
    struct Case {
        const char* what;
        std::vector<Key> opening;
        std::vector<Key> leaving;
    } cases[] = {
        {"Enter, Esc", keys(key(k::Enter)), keys(key(k::Esc))},
        {"Enter, Quit", keys(key(k::Enter)), keys("q")},
        {"Alt-V, Esc", keys(key(k::AltV)), keys(key(k::Esc))},
        {"the Files menu, the bar", keys("fv"), keys("*", key(k::Left), key(k::Enter))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario s = viewing(files, {});
        // The PgDn between opening and leaving changes the viewer's page, so the window has to be
        // restored from what was there before the view.
        s.keys = keys(" ", c.opening, key(k::PgDn), c.leaving, key(k::Down));
        s.probe = [] {
            return viewerProbe() + " cursor=" + std::to_string(filewin::current.cursor);
        };
        Result r = runScenario(s);
        const Snapshot& window = r.screens[windowScreen];
        // The last screen shows the effect of the final Down, so the one before it is the window
        // as the viewer left it.
        const Snapshot& back = r.screens[r.screens.size() - 2];
        EXPECT_TRUE(r.screens[windowScreen + c.opening.size()].contains("A.TXT"));
        EXPECT_TRUE(sameScreen(back, window));
        EXPECT_NE(r.probe.find("active=0"), std::string::npos) << r.probe;
        EXPECT_NE(r.probe.find("cursor=1"), std::string::npos) << "keys go to the window again";
    }
}

TEST(ViewerLeave, HelpOverTheViewerIsTheSecondSavedScreen) {
    Scenario s = viewing("A.TXT", numberedLines(40),
                         keys(key(k::PgDn), key(k::F1), key(k::Esc), key(k::Esc)));
    // The help file lies on a second drive, H, and ZLFILES is pointed at its directory, so that F1
    // finds it.
    s.drives = "C=c;H=h";
    s.files["h/zl.hlp"] = shippedHelp();
    s.setup = [](const std::string& root) { setenv("ZLFILES", (root + "/h").c_str(), 1); };
    Result r = runScenario(s);
    const Snapshot& viewed = r.screens[openedScreen + 1];
    const Snapshot& help = r.screens[openedScreen + 2];
    // With the window saved under the viewer, F1 needs room for a second screen. Either message
    // would mean that help did not really open, and the comparisons below would then prove
    // nothing.
    EXPECT_FALSE(help.contains("No memory to save screen image"));
    EXPECT_FALSE(help.contains("no help available"));
    EXPECT_EQ(rowText(help, 0).find("Down"), std::string::npos) << "help has its own bar";
    // The two Esc keys undo the layers in order: the first gives back the viewer's page after
    // PgDn, the second the file window.
    EXPECT_TRUE(sameScreen(r.screens[openedScreen + 3], viewed));
    EXPECT_TRUE(sameScreen(r.last(), r.screens[windowScreen]));
}

TEST(ViewerMemory, WithoutAnEmsPageForABufferTheViewIsAbandoned) {
    // The window's entries take both pages of 32 KB of EMS.
    Scenario s = viewing("A.TXT", "text",
                         keys(key(k::Esc), key(k::Enter), key(k::Esc), key(k::Enter), key(k::Esc)),
                         "ems=32");
    Result r = runScenario(s);
    // The file is opened three times, and each failure must look like the first: the message, then
    // after Esc the unchanged window. A failed opening that kept something behind would show in
    // the later rounds.
    for (int opening : {openedScreen, openedScreen + 2, openedScreen + 4}) {
        SCOPED_TRACE(opening);
        EXPECT_TRUE(r.screens[opening].contains("No memory for view buffer"));
        EXPECT_TRUE(sameScreen(r.screens[opening + 1], r.screens[windowScreen]));
    }
    EXPECT_EQ(r.probe.substr(0, 8), "active=0");
}

TEST(ViewerMemory, TwoEmsPagesViewAMegabyteWholeAndSayNothing) {
    // Each line is seven digits and a line feed, eight bytes, so the megabyte holds exactly 131072
    // lines and a line's number gives its offset.
    std::string content;
    char line[16];
    for (int i = 1; content.size() < (1u << 20); ++i) {
        std::snprintf(line, sizeof line, "%07d\n", i);
        content += line;
    }
    const int lines = static_cast<int>(content.size() / 8);
    // Forward over nine blocks, a jump to the end, back over more than one.
    std::vector<Key> typed(800, key(k::PgDn));
    typed.push_back(key(k::End));
    for (int i = 0; i < 100; ++i)
        typed.push_back(key(k::PgUp));
    typed.push_back(key(k::Home));
    Scenario s = viewing("MEGA.TXT", content, typed, "ems=64");
    s.probe = bufferProbe;
    Result r = runScenario(s);
    EXPECT_EQ(pageText(r.screens[openedScreen + 800]), numbered(17601, 17622, "%07d"));
    EXPECT_EQ(pageText(r.screens[openedScreen + 801]), numbered(lines - 21, lines, "%07d"));
    // A hundred pages back from the top of the last page: 131072 - 21 - 2200 = 128851.
    int top = lines - 21 - 100 * 22;
    EXPECT_EQ(pageText(r.screens[openedScreen + 901]), numbered(top, top + 21, "%07d"));
    EXPECT_EQ(pageText(r.last()), numbered(1, 22, "%07d"));
    // The window's entries take two of the four EMS pages, and the other two become the view's
    // blocks. All the moves above worked with just these.
    EXPECT_NE(r.probe.find("maxBlocks=2"), std::string::npos) << r.probe;
    EXPECT_TRUE(r.tones.empty()) << "no message";
}

TEST(ViewerFile, AFileOfOneBlockEndsAtItsLastByte) {
    std::string text;
    char line[20];
    for (int i = 1; i <= 1024; ++i) {
        std::snprintf(line, sizeof line, "line %04d 12345\n", i);
        text += line;
    }
    // Sixteen bytes times 1024 lines fill one block exactly, so the end of the file falls on the
    // block's end and nothing follows to be read from a second one.
    ASSERT_EQ(text.size(), 16384u);
    Result ascii = runScenario(viewing("BLOCK.TXT", text, keys(key(k::End), key(k::Down))));
    EXPECT_EQ(rowText(ascii.screens[openedScreen + 1], 23), "line 1024 12345");
    EXPECT_TRUE(sameScreen(ascii.last(), ascii.screens[openedScreen + 1]));

    std::string bytes(16384, '\x07');
    Result hex = runScenario(viewing("BLOCK.BIN", bytes, keys(key(k::End), key(k::Down))));
    const Snapshot& end = hex.screens[openedScreen + 1];
    EXPECT_EQ(rowText(end, 2).substr(0, 6), "003EA0");
    EXPECT_EQ(rowText(end, 23).substr(0, 6), "003FF0");
    EXPECT_EQ(rowText(end, 23).substr(8, 50), "07 07 07 07  07 07 07 07  07 07 07 07  07 07 07 07");
    EXPECT_TRUE(sameScreen(hex.last(), end));
}

// A sparse file of 3 GiB: thirty lines at its start and thirty at its end.
TEST(ViewerFile, AFileBeyondTwoGigabytesViewsWhole) {
    Scenario s = viewing("HUGE.TXT", "", keys(key(k::End), "oh", key(k::End)));
    s.setup = [](const std::string& root) {
        // The cast comes before the shift because 3 << 30 does not fit a 32-bit int.
        const off_t size = off_t(3) << 30;
        std::string head, tail;
        // The numbers all have two digits, so each line is eight bytes. Thirty of them make 240
        // bytes at each end, enough to keep the zeros between them out of the first hundred bytes,
        // which choose the mode, and off both 22-line pages.
        for (int i = 11; i <= 40; ++i) {
            head += "head " + std::to_string(i) + "\n";
            tail += "tail " + std::to_string(i) + "\n";
        }
        // There is no O_CREAT here: the empty file given to the scenario must exist already.
        // Writing the tail at its far offset makes the length exactly 3 GiB and leaves a hole
        // before it.
        int fd = ::open((root + "/c/HUGE.TXT").c_str(), O_WRONLY | O_TRUNC);
        if (pwrite(fd, head.data(), head.size(), 0) < 0 ||
            pwrite(fd, tail.data(), tail.size(), size - off_t(tail.size())) < 0)
            std::abort();
        ::close(fd);
    };
    Result r = runScenario(s);
    auto lines = [](const char* word, int first, int last) {
        std::vector<std::string> rows;
        for (int i = first; i <= last; ++i)
            rows.push_back(word + std::to_string(i));
        return rows;
    };
    EXPECT_EQ(pageText(r.screens[openedScreen]), lines("head ", 11, 32));
    EXPECT_EQ(pageText(r.screens[openedScreen + 1]), lines("tail ", 19, 40));
    // The hex positions show their last six digits.
    const Snapshot& hex = r.last();
    // The last line starts 16 bytes before 0xC0000000, at 0xBFFFFFF0, of which six digits remain.
    // It holds the last two text lines, whose line feeds appear as dots.
    EXPECT_EQ(rowText(hex, 23).substr(0, 6), "FFFFF0");
    EXPECT_EQ(rowText(hex, 23).substr(61), "\xBAtail 39.tail 40.\xBA");
}

// The file changes between two keys: no byte that is gone shows again.
TEST(ViewerFile, AFileThatShrinksOrGrowsIsShownAsItIsNow) {
    // A line takes seven bytes with its CR LF. A cut to 20 bytes therefore leaves two whole lines
    // and "L0003" with its CR, which is why three lines are expected.
    const std::string lines = numberedLines(5000, "L%04d");
    struct Case {
        const char* what;
        std::vector<Key> before;  // typed before the change
        std::size_t keep;         // bytes left of the file
        std::string added;        // then appended
        runtime::KeyCode after;
        std::vector<std::string> page;
    } cases[] = {
        {"cut under the last page", {key(k::End)}, 20, "", k::Up, {"L0001", "L0002", "L0003"}},
        {"cut under the cached first page", {}, 20, "", k::Home, {"L0001", "L0002", "L0003"}},
        {"cut under the cached first page, hex",
         keys("oh"),
         20,
         "",
         k::Down,
         {"000000  4C 30 30 30  31 0D 0A 4C  30 30 30 32  0D 0A 4C 30   \xBAL0001..L0002..L0\xBA",
          "000010  30 30 33 0D" + std::string(42, ' ') +
              "\xBA"
              "003." +
              std::string(12, ' ') + "\xBA"}},
        {"emptied", {key(k::PgDn)}, 0, "", k::PgUp, {}},
        {"grown", {key(k::End)}, lines.size(), "MORE\r\nLAST\r\n", k::End, {}},  // checked below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // After the first key on the changed file, further moves in both directions follow, so
        // that blocks read before the change get many chances to show again.
        Scenario s = viewing("LINES.TXT", lines,
                             keys(c.before, key(c.after), key(k::PgDn), key(k::End), key(k::Home),
                                  key(k::PgUp), key(k::Up), key(k::F5), key(k::Esc)));
        // This is the screen on which all keys of "before" have been handled; the change is made
        // while the program waits there.
        const int changeAt = openedScreen + static_cast<int>(c.before.size());
        const std::size_t keep = c.keep;
        const std::string added = c.added;
        s.betweenKeys = [changeAt, keep, added](const std::string& root, int wait) {
            if (wait != changeAt) return;
            std::string path = root + "/c/LINES.TXT";
            // For the grown file the length kept is the full one, so this changes nothing and only
            // the append takes effect. The cut files append an empty string.
            if (truncate(path.c_str(), static_cast<off_t>(keep)) != 0) std::abort();
            std::ofstream(path, std::ios::app | std::ios::binary) << added;
        };
        Result r = runScenario(s);
        const Snapshot& changed = r.screens[changeAt + 1];
        if (added.empty()) {
            EXPECT_EQ(pageText(changed), c.page);
        } else {
            // Twenty old lines and the two new ones fill the page of 22.
            std::vector<std::string> end = numbered(4981, 5000, "L%04d");
            end.push_back("MORE");
            end.push_back("LAST");
            EXPECT_EQ(pageText(changed), end);
        }
        // All screens from the change to the end of the run are looked at. L0004 begins at byte
        // 21, just past the cut, so it stands for what is gone. The test on keep leaves out the
        // grown file, where that line is still present.
        for (const Snapshot& after :
             std::vector<Snapshot>(r.screens.begin() + changeAt + 1, r.screens.end()))
            EXPECT_FALSE(keep < 100 && after.contains("L0004")) << "no byte that is gone";
        // The whole script must have been read and no signal may have ended the run; a crash on
        // the shortened file would show here.
        EXPECT_TRUE(r.scriptExhausted);
        EXPECT_EQ(r.signal, 0);
    }
}

TEST(ViewerFind, ALongSearchAnswersTheInterruptPoll) {
    // Two megabytes of dashes hold no possible start of a match, so the search has a long way to
    // go, and the only match is at offset 2097152.
    std::string content(2 << 20, '-');
    content += "goal";
    struct Case {
        const char* answer;
        bool stopped;
    } cases[] = {{"y", true}, {"n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Esc is typed ahead, so it is already waiting while the search runs and brings up the
        // question. The key after it is the answer.
        Result r = runScenario(
            viewing("LONG.TXT", content,
                    keys(findString("goal"), key(k::F5), typeAhead(key(k::Esc)), c.answer)));
        const Snapshot& asked = r.screens[afterFindString("goal")];
        EXPECT_TRUE(asked.contains("Interrupt? (Y/n): "));
        EXPECT_EQ(asked.cp437(24, 3, 12), "Searching...");
        // Stopping leaves the page where it was and records no match, while "n" lets the search go
        // on to the string at the end.
        if (c.stopped) {
            EXPECT_EQ(pageText(r.last()), pageText(r.screens[openedScreen]));
            EXPECT_NE(r.probe.find("match=-1"), std::string::npos) << r.probe;
        } else {
            EXPECT_NE(r.probe.find("match=" + std::to_string(2 << 20)), std::string::npos)
                << r.probe;
        }
        // A search that was stopped is not reported as one that failed, so neither answer may end
        // with this message.
        EXPECT_FALSE(r.last().contains("Not found"));
    }
}

}  // namespace
