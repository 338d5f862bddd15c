// The critical error handler: its box alone on the scripted PC, and through
// the whole program when a copy meets a device error.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dos/ems.h"
#include "dos/faults.h"
#include "dos/hooks.h"
#include "harness/scenario.h"
#include "runtime/control.h"
#include "runtime/keys.h"
#include "ui/critical_error.h"
#include "ui/screen.h"

namespace {

using namespace zltest;
namespace k = runtime::key;

// Every cell a different character and attribute, so that what the box
// leaves behind shows.
void fillPattern() {
    std::uint8_t* cells = ui::screenCells();
    for (int i = 0; i < 2000; ++i) {
        // The character runs through 90 values and the attribute through 1 to 127. As 90 and 127
        // share no factor, a pair first repeats after 90 * 127 = 11430 cells, so no two of the
        // 2000 cells are alike.
        cells[2 * i] = static_cast<std::uint8_t>('!' + i % 90);
        cells[2 * i + 1] = static_cast<std::uint8_t>(i % 127 + 1);
    }
}

// Copies the 2000 cells of two bytes each, so that later drawing cannot change what was saved.
std::vector<std::uint8_t> screenNow() {
    return {ui::screenCells(), ui::screenCells() + 4000};
}

// A driver header: attribute word at offset 4, name at offset 10.
std::vector<std::uint8_t> header(unsigned attributes, const char* name) {
    // Ten bytes before the name and eight for it, padded with blanks. The name must fit in those
    // eight, for the copy below checks no length.
    std::vector<std::uint8_t> h(18, ' ');
    // Low byte first: 0x8000 is stored as 0x00, then 0x80.
    h[4] = static_cast<std::uint8_t>(attributes & 0xFF);
    h[5] = static_cast<std::uint8_t>(attributes >> 8);
    std::memcpy(h.data() + 10, name, std::strlen(name));
    return h;
}

// Set by the clean-up hook that CriticalBox installs. It is a global because that lambda captures
// nothing.
bool cleanedUp = false;

// Calls the handler directly with a made-up driver header, on a screen already full of the pattern
// and with a clean-up hook that only sets a flag.
class CriticalBox : public ::testing::Test {
  protected:
    void SetUp() override {
        startPc();
        fillPattern();
        // LayoutAndOnlyRorAAnswer expects this output position again once the box has closed.
        ui::setPosition(3, 7);
        cleanedUp = false;
        runtime::setProgramControl({[] { cleanedUp = true; }, nullptr, nullptr});
    }
    // An empty control replaces the hook, so that it does not stay installed for the tests that
    // follow.
    void TearDown() override { runtime::setProgramControl({}); }
};

// The low byte of the device error picks the drive: 0x0103 names D: and 0x0002 names C:. With
// 0x8000 set, the header's attribute word decides: 0x8000 or 0xC000 there gives the device's name,
// 0x0000 the FAT message.
TEST_F(CriticalBox, FirstLineSaysWhichDriveOrDeviceAndWhy) {
    std::vector<std::uint8_t> block = header(0x0000, "");
    std::vector<std::uint8_t> printer = header(0x8000, "PRN");
    std::vector<std::uint8_t> named = header(0xC000, "CLOCK$");
    struct Case {
        unsigned deviceError;
        unsigned code;
        const std::uint8_t* header;
        const char* line;
    };
    // clang-format off
    const Case cases[] = {
        {0x0000, 2,    block.data(),   "Error accessing drive A: - Drive not ready"},
        {0x0103, 0,    block.data(),   "Error accessing drive D: - Write protected disk"},
        {0x0002, 0x1B, block.data(),   "Error accessing drive C: - Read error"},
        {0x0002, 12,   block.data(),   "Error accessing drive C: - General failure"},
        {0x0002, 13,   block.data(),   "Error accessing drive C: - Sharing violation"},
        {0x0002, 14,   block.data(),   "Error accessing drive C: - Lock violation"},
        {0x0002, 15,   block.data(),   "Error accessing drive C: - Invalid disk change"},
        {0x8000, 9,    printer.data(), "PRN device error - Printer out of paper"},
        {0x8000, 10,   named.data(),   "CLOCK$ device error - Write fault"},
        {0x8000, 9,    block.data(),   "Invalid memory FAT image - BIG TROUBLE!"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Without this, waits()[0] below would still be the box of the first case.
        waits().clear();
        addKeys({key('r')});
        EXPECT_EQ(ui::criticalErrorHandler(c.deviceError, c.code, c.header),
                  dos::CriticalAnswer::Retry);
        ASSERT_EQ(waits().size(), 1u);
        const Snapshot& box = waits()[0];
        std::string line = c.line;
        // One cell more than the text is compared and must be blank, so a longer message fails
        // too: the 39 characters of the PRN line are checked over 40 cells.
        EXPECT_EQ(box.cp437(11, 11, static_cast<int>(line.size()) + 1), line + " ") << c.line;
    }
}

TEST_F(CriticalBox, LayoutAndOnlyRorAAnswer) {
    std::vector<std::uint8_t> before = screenNow();
    std::vector<std::uint8_t> block = header(0, "");
    // R comes last. If one of the four keys before it were taken as an answer, there would be
    // fewer than five waits.
    addKeys(keys("x", key(k::Enter), key(k::F5), key(k::Esc), "R"));
    EXPECT_EQ(ui::criticalErrorHandler(0x0003, 0, block.data()), dos::CriticalAnswer::Retry);
    ASSERT_EQ(waits().size(), 5u) << "every other key is read and ignored";
    for (const Snapshot& s : waits()) {
        EXPECT_EQ(s.cp437(9, 9, 26), "\xC9\xCD Critical Error Handler ");
        EXPECT_EQ(s.cp437(11, 11, 27), "Error accessing drive D: - ");
        EXPECT_EQ(s.cp437(13, 15, 43), "Correct the problem and enter R to Retry or");
        EXPECT_EQ(s.cp437(14, 15, 44), "enter A to Abort Zelvaran and return to DOS.");
        EXPECT_EQ(s.cp437(16, 29, 16), "Retry or Abort? ");
        // With its frame the box covers rows 9 to 18 and columns 9 to 64, which leaves 8 by 54
        // inside.
        EXPECT_EQ(s.cp437(18, 63, 2), "\xCD\xBC") << "8 rows by 54 columns";
        EXPECT_EQ(s.cursorRow, 16);
        // The prompt starts in column 29 and is 16 long, so the cursor stands right behind it at
        // 45.
        EXPECT_EQ(s.cursorColumn, 45);
        EXPECT_TRUE(s.cursorVisible);
    }
    EXPECT_TRUE(screenNow() == before) << "the screen beneath comes back";
    // A byte offset at two bytes a cell: (3 * 80 + 7) * 2 = 494, the place chosen in SetUp.
    EXPECT_EQ(ui::outputPosition(), (3 * 80 + 7) * 2);
    EXPECT_FALSE(cleanedUp);
}

TEST_F(CriticalBox, AbortRunsTheExitCleanUpFirst) {
    std::vector<std::uint8_t> block = header(0, "");
    for (const char* answer : {"a", "A"}) {
        // Cleared for each letter, or the second round would pass on the flag left by the first.
        cleanedUp = false;
        addKeys(keys(answer));
        EXPECT_EQ(ui::criticalErrorHandler(0, 2, block.data()), dos::CriticalAnswer::Abort);
        EXPECT_TRUE(cleanedUp);
    }
}

// ---- Through the program ----

// EMS free, the hooks out, the user's video mode and cursor back.
std::string machineProbe() {
    // Everything goes into one string, so a test can compare the whole state at once. A hidden
    // cursor is reported as such in place of its lines.
    dos::CursorInfo cursor = dos::readCursor(0);
    return std::string("ems=") + (dos::emsUnallocatedPages() == 256 ? "free" : "in use") +
           " hooked=" + std::to_string(dos::hooksInstalled()) +
           " mode=" + std::to_string(dos::getVideoMode().mode) + " cursor=" +
           (dos::cursorHidden()
                ? std::string("hidden")
                : std::to_string(cursor.startLine) + "-" + std::to_string(cursor.endLine));
}

// Copies a 200000-byte file from C: to an empty D:. The answers follow the Enter that starts the
// copy, so its questions and the error box read them. The setup may be null when no fault is
// wanted.
Scenario copyOfA(std::function<void(const std::string&)> setup, std::vector<Key> answers) {
    Scenario s;
    s.files = {{"c/a.txt", std::string(200000, 'a')}, {"d/", ""}};
    s.drives = "C=c;D=d";
    s.setup = std::move(setup);
    s.keys = keys(" ", key(k::AltC), "D:", key(k::Enter), answers);
    s.probe = machineProbe;
    return s;
}

bool anyScreen(const Result& r, const std::string& text) {
    for (const Snapshot& s : r.screens)
        if (s.contains(text)) return true;
    return false;
}

// Counts screens, not boxes: one box that reads three keys is seen three times.
long screensWith(const Result& r, const std::string& text) {
    long n = 0;
    for (const Snapshot& s : r.screens)
        if (s.contains(text)) ++n;
    return n;
}

TEST(CriticalErrors, RetryRepeatsTheFailedCallAndTheCopyGoesOn) {
    struct Case {
        dos::HostCall call;
        int error;
        const char* line;
    };
    // clang-format off
    const Case cases[] = {
        {dos::HostCall::Write, EROFS, "Error accessing drive D: - Write protected disk"},
        {dos::HostCall::Write, EIO,   "Error accessing drive D: - Write fault"},
        {dos::HostCall::Read,  EIO,   "Error accessing drive C: - Read error"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The fault strikes once, so the call repeated after r succeeds and the copy can finish.
        Result r = runScenario(
            copyOfA([c](const std::string&) { dos::injectFault(c.call, c.error, 1, 1); },
                    keys("x", key(k::Esc), "r")));
        EXPECT_TRUE(r.scriptExhausted) << c.line;
        EXPECT_EQ(screensWith(r, c.line), 3) << c.line << ": x and Esc do not answer";
        EXPECT_EQ(screensWith(r, "Retry or Abort? "), 3) << c.line;
        // A block lost or written twice by the retry would change the length. EXPECT_TRUE keeps a
        // failure from printing both long strings.
        EXPECT_TRUE(r.file("d/a.txt") == std::string(200000, 'a')) << c.line;
        EXPECT_FALSE(r.last().contains("Critical Error Handler")) << c.line;
    }
}

TEST(CriticalErrors, AbortEndsTheProgramAndLeavesNoPartialCopy) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> extra;
        std::vector<Key> answers;
    };
    // With an old file in the way, y first agrees to overwrite it and only then does a answer the
    // error box.
    const Case cases[] = {
        {"a new file", {}, keys("A")},
        {"over an old file", {{"d/a.txt", "old"}}, keys("y", "a")},
    };
    for (const Case& c : cases) {
        Scenario s = copyOfA(
            [](const std::string&) { dos::injectFault(dos::HostCall::Write, EROFS, -1, 1); },
            c.answers);
        s.files.insert(c.extra.begin(), c.extra.end());
        Result r = runScenario(s);
        EXPECT_EQ(r.exitCode, 0) << c.what;
        EXPECT_TRUE(anyScreen(r, "Error accessing drive D: - Write protected disk")) << c.what;
        EXPECT_EQ(r.probe, "ems=free hooked=0 mode=3 cursor=6-7") << c.what;
        if (c.extra.empty()) {
            EXPECT_FALSE(r.exists("d/a.txt")) << c.what;
        } else {
            // The old contents must survive, although overwriting had already been agreed to.
            EXPECT_EQ(r.file("d/a.txt"), "old") << c.what;
        }
        // Counting all names in the directory, 0 or 1 expected, also finds a partial copy left
        // under another name.
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(r.root + "/d"))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left.size(), c.extra.size()) << c.what << ": nothing half-written beside it";
    }
}

TEST(CriticalErrors, ADriveWhoseDirectoryHasGoneIsNotReady) {
    Scenario s = copyOfA(nullptr, keys("r", "a"));
    // D: stays mapped to a host directory that is no longer made, so the error arises without an
    // injected fault.
    s.files.erase("d/");
    Result r = runScenario(s);
    EXPECT_EQ(r.exitCode, 0);
    // The directory is still missing after r, so the same box returns and a ends it: two screens.
    EXPECT_EQ(screensWith(r, "Error accessing drive D: - Drive not ready"), 2)
        << "asked again after Retry";
    EXPECT_EQ(r.probe, "ems=free hooked=0 mode=3 cursor=6-7");
}

}  // namespace
