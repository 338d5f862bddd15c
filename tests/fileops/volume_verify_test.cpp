// "Set Volume Label" and "Toggle DOS Verify" of the "Other" menu on the
// scripted PC: the label on disk and in the header, the flag in the status
// line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dos/drives.h"
#include "fileops_disk.h"
#include "runtime/keys.h"

namespace {

using namespace zltest;
using fileops_test::diskScenario;
using fileops_test::shown;
namespace k = runtime::key;

Result run(const std::vector<Key>& script) {
    Scenario s = diskScenario({{"c/A.TXT", 1}}, keys(" ", script));
    // The seed label is lower case and shorter than 11 characters, so a header of "OLD DISK   "
    // shows that the text is upper-cased and padded for display while the file keeps its own form.
    s.files["c/.windows-label"] = "old disk\n";
    // The flag is not part of the disk or the screen, so the probe carries it out as text and the
    // tests can hold it against the status line.
    s.probe = [] { return std::string(dos::verifyFlag() ? "ON" : "OFF"); };
    return runScenario(s);
}

std::vector<Key> label(const char* text) {
    return keys("o", "l", text, key(k::Enter));
}

TEST(VolumeLabel, StoredWholeOrPaddedAndShownAtOnce) {
    // clang-format off
    struct Case { const char* typed; const char* onDisk; const char* header; } cases[] = {
        {"ABCDEFGHIJK", "ABCDEFGHIJK\n", "ABCDEFGHIJK"},
        {"work",        "WORK       \n", "WORK       "},
        {"my disk",     "MY DISK    \n", "MY DISK    "},
    };
    // clang-format on
    for (const Case& c : cases) {
        // "work" has 4 characters, so 7 blanks fill it up to the 11 of a label. The newline
        // belongs to the file alone and does not reach the header.
        Result r = run(label(c.typed));
        EXPECT_EQ(r.file("c/.windows-label"), c.onDisk) << c.typed;
        EXPECT_EQ(r.last().cp437(2, 1, 11), c.header) << c.typed;
    }
    // Without an Enter the script stops inside the prompt, so the last screen still holds its
    // texts and the header still shows the old label.
    Result prompt = run(keys("o", "l"));
    EXPECT_TRUE(prompt.last().contains(" Set volume label "));
    EXPECT_TRUE(prompt.last().contains("Enter new volume label: "));
    EXPECT_EQ(prompt.last().cp437(2, 1, 11), "OLD DISK   ");
}

TEST(VolumeLabel, EscOrAnEmptyAnswerKeepsTheLabel) {
    for (const std::vector<Key>& typed :
         {keys("o", "l", "new", key(k::Esc)), keys("o", "l", key(k::Enter))}) {
        Result r = run(typed);
        EXPECT_EQ(r.file("c/.windows-label"), "old disk\n");
        EXPECT_EQ(r.last().cp437(2, 1, 11), "OLD DISK   ");
    }
}

TEST(DosVerify, EachToggleFlipsTheFlagAndTheStatusLineFollows) {
    const char* expected[] = {"OFF", "ON", "OFF", "ON"};
    std::vector<Key> script;
    // The script grows by one "o", "v" pair per round and is played from the start each time, so
    // round 3 makes three toggles and ends at ON.
    for (int toggles = 0; toggles < 4; ++toggles) {
        Result r = run(script);
        EXPECT_EQ(r.probe, expected[toggles]) << toggles << " toggles";
        // The field is 25 columns wide: 8 for "Verify: " and 17 for the word with its blanks. The
        // padding is compared too, so a letter left over from "OFF" under "ON" would fail.
        EXPECT_EQ(r.last().cp437(24, 52, 25),
                  "Verify: " + std::string(expected[toggles]) +
                      std::string(17 - std::strlen(expected[toggles]), ' '))
            << toggles << " toggles";
        EXPECT_EQ(r.last().cp437(24, 3, 6), "Ready!");
        script = keys(script, "o", "v");
    }
}

}  // namespace
