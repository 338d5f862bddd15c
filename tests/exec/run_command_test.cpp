// The whole program running real children through /bin/sh: DOS Command, DOS
// Shell, the user-defined keys, point-and-go and Xecute File, on the screen,
// in what the program printed and in the files the children left.
#include "exec/run_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/exec/exec_fixture.h"

namespace {

using namespace zltest;
using namespace exectest;
namespace k = runtime::key;

// Tests compare everything printed with this text, so a second pause or stray output makes them
// fail.
const std::string pausePrinted = "\r\nPress any key to return to ZELVARAN.";
constexpr Tone alertTone{200, 6};

// The text of the right status field (columns 52 to 76).
std::string rightStatus(const Snapshot& screen) {
    return screen.cp437(24, 52, 25);
}

// Opens the prompt, types the command and runs it. The key that ends the pause is not included;
// tests of commands that reach the pause add an "x" after it.
std::vector<Key> dosCommand(const std::string& command) {
    return keys(key(k::AltD), zltest::text(command), key(k::Enter));
}

// The "x" ends the pause. The last snapshot is then the redrawn window and the one before it the
// pause itself, which is why the screens are counted from the end.
TEST(DosCommand, RunsUnderTheInterpreterThenPausesAndDrawsEverythingAgain) {
    Result r = runScenario(inWork({{"LETTER.TXT", "x"}}, recordWithoutWait(),
                                  keys(dosCommand("echo ran > ran.txt"), "x")));
    EXPECT_EQ(r.file("c/work/ran.txt"), "ran\n");
    EXPECT_EQ(r.printed, pausePrinted);
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_TRUE(blankScreen(r.screens[r.screens.size() - 2]))
        << "the pause shows the user's screen";
    const Snapshot& after = r.last();
    EXPECT_NE(after.row(0).find("Dir  Files"), std::string::npos);
    EXPECT_NE(after.row(2).find("C:\\WORK"), std::string::npos);
    EXPECT_TRUE(after.contains("LETTER.TXT"));
    // A reread would list ran.txt in capitals, as the user key tests show with made.txt, so the
    // capitals are what to look for.
    EXPECT_FALSE(after.contains("RAN.TXT")) << "DOS Command does not reread";
    EXPECT_NE(after.row(24).find("Ready!"), std::string::npos);
    EXPECT_EQ(rightStatus(after).find("Exit code"), std::string::npos);
}

// The text splits into five commands: cd .., pwd, echo A^B and two empty ones from the trailing
// carets. The empty ones must pass without a message or a pause. The cd is lost with its shell, so
// pwd still reports c/work.
TEST(DosCommand, CaretsSeparateCommandsAndADollarKeepsOne) {
    Result r =
        runScenario(inWork({}, recordWithoutWait(),
                           keys(dosCommand("cd ..^pwd > where.txt^echo A$^B > caret.txt^^"), "x")));
    EXPECT_EQ(r.file("c/work/where.txt"), r.root + "/c/work\n")
        << "each command runs in a shell of its own";
    EXPECT_EQ(r.file("c/work/caret.txt"), "A^B\n");
    EXPECT_EQ(r.printed, pausePrinted) << "one pause for the whole text";
}

TEST(DosCommand, ACommandOfSeventySixCharactersWithoutDollarRunsUnchanged) {
    // 5 + 63 + 8 characters make 76; the assertion below keeps the sum right if the text is
    // edited.
    std::string text = "echo " + std::string(63, 'x') + " > o.txt";
    ASSERT_EQ(text.size(), 76u);
    Result r = runScenario(inWork({}, recordWithoutWait(), keys(dosCommand(text), "x")));
    EXPECT_EQ(r.file("c/work/o.txt"), std::string(63, 'x') + "\n");
}

// Esc or an empty answer runs nothing and gives the display to nobody.
TEST(DosCommand, EscOrAnEmptyAnswerRunsNothing) {
    // The first answer shows that Esc drops text already typed, the second that Enter on an empty
    // line is no command.
    for (const std::vector<Key>& answer : {keys("touch t.txt", key(k::Esc)), keys(key(k::Enter))}) {
        Result r = runScenario(inWork({}, recordWithoutWait(), keys(key(k::AltD), answer)));
        EXPECT_FALSE(r.exists("c/work/t.txt"));
        EXPECT_EQ(r.printed, "");
        EXPECT_TRUE(r.scriptExhausted);
        EXPECT_NE(r.last().row(24).find("Ready!"), std::string::npos);
    }
}

// The whole text is checked before anything runs: in the third case the tagged macro stands in the
// second command, yet the first may not create out.txt either. Esc closes the box, so the box is
// in the snapshot before the last, with the menu row still above it.
TEST(DosCommand, ATaggedMacroWithNothingTaggedIsRefusedBeforeTheScreenChanges) {
    for (const char* text :
         {"cat $t > out.txt", "echo $XT > out.txt", "echo x > out.txt^echo $T$$t"}) {
        SCOPED_TRACE(text);
        Result r = runScenario(inWork({{"LETTER.TXT", "x"}}, recordWithoutWait(),
                                      keys(dosCommand(text), key(k::Esc))));
        ASSERT_GE(r.screens.size(), 2u);
        const Snapshot& box = r.screens[r.screens.size() - 2];
        EXPECT_TRUE(box.contains("No files tagged, can't execute!"));
        EXPECT_NE(box.row(0).find("Dir  Files"), std::string::npos);
        EXPECT_FALSE(r.exists("c/work/out.txt"));
        EXPECT_EQ(r.printed, "");
        EXPECT_NE(r.last().row(24).find("Ready!"), std::string::npos);
    }
}

// A and C tagged with F2, the bar left on C.
TEST(DosCommand, TaggedMacrosRunOncePerTaggedFileInListOrder) {
    // ">>" records the order of the runs. The last case shows that commands run one after the
    // other, not file by file: the first names the bar's file once, C.TXT, and only then does the
    // second go through A.TXT and C.TXT. A command without a tagged macro runs once even while
    // files are tagged.
    struct Case {
        const char* text;
        const char* log;
    };
    // clang-format off
    const Case cases[] = {
        {"cat $t >> ../log",                   "a\nc\n"},
        {"echo $XT >> ../log",                 "A\nC\n"},
        {"echo $xc >> ../log",                 "C\n"},
        {"echo $c >> ../log^echo $t >> ../log", "C.TXT\nA.TXT\nC.TXT\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One F2 and one Down bring the bar from A to C, so F2 steps to the next entry after
        // tagging. On C, the last entry, it stays.
        Result r = runScenario(
            inWork({{"A.TXT", "a\n"}, {"B.TXT", "b\n"}, {"C.TXT", "c\n"}}, recordWithoutWait(),
                   keys(key(k::F2), key(k::Down), key(k::F2), dosCommand(c.text), "x")));
        EXPECT_EQ(r.file("c/log"), c.log);
        EXPECT_EQ(r.printed, pausePrinted) << "one pause at the end";
        EXPECT_NE(r.last().row(5).find("TAGGED:       2 FILES"), std::string::npos)
            << "the tags stay";
    }
}

// The message waits for Esc on the user's screen ("q" is not taken for the
// pause key); the other commands of the text still run.
TEST(DosCommand, AMacroErrorStopsOnlyItsCommand) {
    // The error comes first in one case and last in another, and the printed text must be the
    // same. In the third case nine times the 18 characters of /c/work/LETTER.TXT make 162 even
    // before the root is counted, which is over the default limit of the expansion.
    struct Case {
        const char* text;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {"echo $q > x.txt^echo ok > ok.txt",                 "Unknown macro in string!"},
        {"echo ok > ok.txt^echo COST 5$",                    "Unknown macro in string!"},
        {"echo $f$f$f$f$f$f$f$f$f > x.txt^echo ok > ok.txt", "Expanded string is too large!"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result r = runScenario(inWork({{"LETTER.TXT", "x"}}, recordWithoutWait(),
                                      keys(dosCommand(c.text), "q", key(k::Esc), "x")));
        // The children write to files, so only the message and the one closing pause are printed.
        // "q" must leave the message standing, Esc ends it and "x" ends the pause.
        EXPECT_EQ(r.printed,
                  std::string("\r\n") + c.message + "\r\nPress ESC to continue\r\n" + pausePrinted);
        EXPECT_EQ(countTones(r, alertTone), 1);
        // A command that fails to expand never reaches the shell, so not even its redirection
        // creates a file.
        EXPECT_FALSE(r.exists("c/work/x.txt"));
        EXPECT_EQ(r.file("c/work/ok.txt"), "ok\n");
        EXPECT_TRUE(r.scriptExhausted);
    }
}

// A later success does not clear a failure, but a later failure replaces it: 3, 4, 0 shows 4. In
// the kill case the expansion turns $$$$ into $$, which the shell reads as its own process number;
// death by signal 9 is reported as 128 + 9 = 137.
TEST(DosCommand, TheLastFailureShowsInTheStatusLine) {
    struct Case {
        const char* text;
        const char* status;
    };
    // clang-format off
    const Case cases[] = {
        {"exit 3",              "Exit code 3"},
        {"exit 3^true",         "Exit code 3"},
        {"exit 3^exit 4^true",  "Exit code 4"},
        {"kill -9 $$$$",        "Exit code 137"},
        {"true",                ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result r = runScenario(inWork({}, recordWithoutWait(), keys(dosCommand(c.text), "x")));
        std::string status = rightStatus(r.last());
        // The comparison takes in one character more than the expected text and wants a space
        // there, so "Exit code 3" cannot match a longer number such as 31. Without a failure the
        // field keeps its usual content.
        if (*c.status)
            EXPECT_EQ(status.substr(0, std::strlen(c.status) + 1), std::string(c.status) + " ");
        else
            EXPECT_EQ(status.substr(0, 11), "Verify: OFF");
    }
}

// $c has no file to name but must still be an argument, though an empty one: if it vanished,
// printf would write two groups and the final <> would be absent.
TEST(DosCommand, InAnEmptyWindowTheMacrosNameItsDirectory) {
    Result r = runScenario(inWork({}, recordWithoutWait(),
                                  keys(dosCommand("printf '<%s>' $p $d $c > ../p.txt"), "x")));
    EXPECT_EQ(r.file("c/p.txt"), "<" + r.root + "/c/work><C><>");
}

// The interpreter is a stand-in that notes its arguments and makes a file.
Scenario shellScenario(std::vector<Key> typed, const std::string& comspec = "fakeshell") {
    Scenario s = inWork({{"LETTER.TXT", "x"}}, recordWithoutWait(), std::move(typed));
    // The script writes its argument count, so the test can tell a bare start from one that was
    // handed a command.
    s.files["fakeshell"] = "#!/bin/sh\necho $# > new.txt\n";
    // comspec is captured by value because the scenario is returned and its setup runs after this
    // function's parameters are gone. The path depends on the root, which is known only then.
    s.setup = [comspec](const std::string& root) {
        makeExecutable(root, {"fakeshell"});
        setenv("COMSPEC", (root + "/" + comspec).c_str(), 1);
    };
    return s;
}

// A count of 0 means the interpreter was started without arguments. No pause follows, so the
// printed text ends with the hint about EXIT.
TEST(DosShell, RunsTheInterpreterAloneAndRereadsNothing) {
    Result r = runScenario(shellScenario(keys("x", "s")));
    EXPECT_EQ(r.printed, "\r\nEnter the command 'EXIT' to return to ZELVARAN.\r\n");
    EXPECT_EQ(r.file("c/work/new.txt"), "0\n");
    EXPECT_TRUE(r.last().contains("LETTER.TXT"));
    EXPECT_FALSE(r.last().contains("NEW.TXT")) << "shown before the window is reread";
    EXPECT_NE(r.last().row(0).find("Dir  Files"), std::string::npos);

    // The same run with Alt-N added proves that the file was on disk all along and only the list
    // was old.
    Result reread = runScenario(shellScenario(keys("x", "s", key(k::AltN))));
    EXPECT_TRUE(reread.last().contains("NEW.TXT"));
}

// The hint is printed before the start is tried, so it appears although nothing runs. The script
// holds no key for a pause, and the failure shows only in the status field, whose first 23 columns
// hold the message.
TEST(DosShell, AnInterpreterThatCannotStartReturnsAtOnce) {
    Result r = runScenario(shellScenario(keys("x", "s"), "no-such-shell"));
    EXPECT_EQ(r.printed, "\r\nEnter the command 'EXIT' to return to ZELVARAN.\r\n");
    EXPECT_TRUE(r.scriptExhausted);
    EXPECT_TRUE(r.last().contains("LETTER.TXT"));
    EXPECT_EQ(rightStatus(r.last()).substr(0, 23), "Command could not start");
}

// The two flags of a Command are the pause and then the reread. The cases set them apart and
// together, and listed follows the reread alone, since the file is made each time.
TEST(UserKeys, EachRunsItsPrototypeWithItsPauseAndReread) {
    struct Case {
        int index;
        Command command;
        bool listed;
    };
    // clang-format off
    const Case cases[] = {
        {0, {"echo one > made.txt", false, true},  true},
        {9, {"echo ten > made.txt", true,  false}, false},
        {4, {"echo five > made.txt", true, true},  true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        config::Settings record = recordWithoutWait();
        setUserKey(record, c.index, c.command);
        // The Alt-F key codes follow each other, so index 9 is Alt-F10. Where the command has no
        // pause, the "x" goes to the main loop instead.
        Result r = runScenario(
            inWork({}, record, keys(key(static_cast<runtime::KeyCode>(k::AltF1 + c.index)), "x")));
        EXPECT_TRUE(r.exists("c/work/made.txt"));
        EXPECT_EQ(r.last().contains("MADE.TXT"), c.listed);
        EXPECT_EQ(r.printed, c.command.pause ? pausePrinted : "");
    }
}

TEST(UserKeys, AnUndefinedKeyIsRefused) {
    config::Settings record = recordWithoutWait();
    setUserKey(record, 0, {"echo one > made.txt"});
    // Only index 0 is defined, and the key pressed belongs to index 1. Esc closes the box.
    Result r = runScenario(inWork({}, record, keys(key(k::AltF1 + 1), key(k::Esc))));
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_TRUE(
        r.screens[r.screens.size() - 2].contains("That UDK is not defined, can't execute!"));
    EXPECT_FALSE(r.exists("c/work/made.txt"));
    EXPECT_EQ(r.printed, "");
}

TEST(UserKeys, ATaggedMacroWithNothingTaggedIsRefused) {
    config::Settings record = recordWithoutWait();
    // This key asks for a pause, yet nothing may be printed: the refusal comes before the screen
    // is given away.
    setUserKey(record, 2, {"echo $xt > out.txt", true});
    Result r =
        runScenario(inWork({{"LETTER.TXT", ""}}, record, keys(key(k::AltF1 + 2), key(k::Esc))));
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_TRUE(r.screens[r.screens.size() - 2].contains("No files tagged, can't execute!"));
    EXPECT_FALSE(r.exists("c/work/out.txt"));
    EXPECT_EQ(r.printed, "");
}

// Entry 0 lists TX but is marked undefined, so it is passed over. FILE.TX then matches nothing,
// because an extension must match whole and TX is only the start of TXT. Entries 1 and 2 both list
// TXT, and the lower index wins. Matching ignores case, while $c keeps the host's spelling, as
// notes.doc shows.
TEST(PointAndGo, TheFirstDefinedEntryListingTheExtensionRuns) {
    config::Settings record = recordWithoutWait();
    setPointAndGo(record, 0, "TX", {"echo zero $c > ../log"}, false);
    setPointAndGo(record, 1, "TXT DOC", {"echo first $c > ../log"});
    setPointAndGo(record, 2, "txt", {"echo second $c > ../log"});
    struct Case {
        const char* file;
        const char* log;      // what ran, or nothing
        const char* message;  // or the message
    };
    // clang-format off
    const Case cases[] = {
        {"README.TXT", "first README.TXT\n", nullptr},
        {"LETTER.DOC", "first LETTER.DOC\n", nullptr},
        {"notes.doc",  "first notes.doc\n",  nullptr},
        {"FILE.TX",    nullptr, "FILE.TX does not have a known extension, can't execute!"},
        {"MAKEFILE",   nullptr, "MAKEFILE does not have a known extension, can't execute!"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Result r = runScenario(inWork({{c.file, "x"}}, record, keys(key(k::AltX), key(k::Esc))));
        // Esc has two uses in this script: after a run it reaches the main loop, after a refusal
        // it closes the message box.
        if (c.log) {
            EXPECT_EQ(r.file("c/log"), c.log);
            EXPECT_EQ(r.exitCode, 0) << "Esc went to the main loop and ended the program";
        } else {
            ASSERT_GE(r.screens.size(), 2u);
            EXPECT_TRUE(r.screens[r.screens.size() - 2].contains(c.message));
            EXPECT_FALSE(r.exists("c/log"));
        }
    }
}

// Writes the name it was started by and each argument in its own brackets, so both the spelling
// and the number of words can be checked.
const char* argumentsScript = "#!/bin/sh\nprintf '<%s>' \"$0\" \"$@\" > ../args\n";

TEST(XecuteFile, AProgramIsOfferedWithRoomForParameters) {
    // The typed text lands after the ./run.sh already offered, so it starts with a space. The
    // quotes are left to the shell, which makes "two words" a single argument.
    Scenario s = inWork({{"run.sh", argumentsScript}}, recordWithoutWait(),
                        keys(key(k::AltX), " one 'two words'", key(k::Enter), "x"));
    // Unlike a DOS program's extension, .sh does not make a file a program, so it needs the
    // execute permission.
    s.setup = [](const std::string& root) { makeExecutable(root, {"c/work/run.sh"}); };
    Result r = runScenario(s);
    ASSERT_GE(r.screens.size(), 2u);
    const Snapshot& prompt = r.screens[1];
    EXPECT_TRUE(prompt.contains(" Execute RUN.SH "));
    EXPECT_TRUE(prompt.contains("Add parameters to command, return to execute."));
    // The title shows the DOS name, the command line the host's. The ./ makes the shell run the
    // file in the window's directory instead of searching PATH.
    EXPECT_TRUE(prompt.contains("./run.sh"));
    EXPECT_EQ(r.file("c/args"), "<./run.sh><one><two words>");
    EXPECT_EQ(r.printed, pausePrinted);
}

// A DOS program's extension makes it a program even without the host's
// execute permission; Esc at the prompt runs nothing.
TEST(XecuteFile, ADosExtensionIsAProgramToo) {
    Result r = runScenario(
        inWork({{"PROG.EXE", "MZ"}}, recordWithoutWait(), keys(key(k::AltX), key(k::Esc))));
    ASSERT_GE(r.screens.size(), 2u);
    const Snapshot& prompt = r.screens[r.screens.size() - 2];
    EXPECT_TRUE(prompt.contains(" Execute PROG.EXE "));
    EXPECT_TRUE(prompt.contains("./PROG.EXE"));
    EXPECT_EQ(r.printed, "");
}

TEST(XecuteFile, RefusesADirectoryAndAPathTooLongToEdit) {
    // 83 characters, and 85 with the leading ./ that the prompt puts before a name.
    std::string longName = std::string(80, 'p') + ".sh";
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"SUB/", "Can't execute a directory!"},
        {longName, "its path does not fit the command line, can't execute!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Scenario s = inWork({{c.file, argumentsScript}}, recordWithoutWait(),
                            keys(key(k::AltX), key(k::Esc)));
        // The long name is made executable so that only its length can be the reason for the
        // refusal. Capturing c by reference is fine because the scenario runs within this pass of
        // the loop.
        s.setup = [&c](const std::string& root) { makeExecutable(root, {"c/work/" + c.file}); };
        Result r = runScenario(s);
        ASSERT_GE(r.screens.size(), 2u);
        EXPECT_TRUE(r.screens[r.screens.size() - 2].contains(c.message));
        EXPECT_FALSE(r.exists("c/args"));
        EXPECT_EQ(r.printed, "");
    }
}

// ---- Hostile names ----

bool anythingNamedPwned(const std::string& root) {
    // Compares the start of the name, not the whole, since the tests add .txt to some names: a
    // command that ran would then leave pwned.txt. The hostile names themselves begin differently
    // and are not counted.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.path().filename().string().find("pwned") == 0) return true;
    return false;
}

// The host names the shell would take for syntax, a glob or an option.
const std::vector<std::string> hostileNames = {
    "a;touch pwned",
    "$(touch pwned)",
    "`touch pwned`",
    "a|touch pwned",
    "a&touch pwned&",
    "(touch pwned)",
    "a>pwned",
    "x<y",
    "*",
    "?",
    "two words",
    "it's",
    "say \"hi\"",
    "new\nline",
    "-n",
    "--help",
    "a$b^touch pwned^",
};

// The expected form of $c, $x and $t: a leading "-" gets ./ so that it is no option, and other
// names stay as they are. An empty name is allowed, as name[0] is then the null character.
std::string shellWord(const std::string& name) {
    return name[0] == '-' ? "./" + name : name;
}

// Point-and-go, a user-defined key and DOS Command run a prototype on the
// one file of the window; each macro gives the command one argument.
TEST(HostileNames, ReachAPrototypeAsOneArgumentEach) {
    const char* prototype = "printf '<%s>' $c $xc $f $p >../o";
    // The same words for the file tagged (F2), run once for it.
    const char* tagged = "printf '<%s>' $t $xt $f $p >../o";
    enum Route { PointAndGo, UserKey, DosCommand, TaggedDosCommand };
    for (Route route : {PointAndGo, UserKey, DosCommand, TaggedDosCommand}) {
        for (const std::string& base : hostileNames) {
            // The extension lets point-and-go find the entry for TXT and gives $x something to
            // take off, so $xc must return the bare hostile name.
            std::string name = base + ".txt";
            SCOPED_TRACE(std::to_string(route) + " " + name);
            config::Settings record = recordWithoutWait();
            setPointAndGo(record, 0, "TXT", {prototype});
            setUserKey(record, 0, {prototype});
            // A Command given only its text does not pause, so just the two DOS Command routes
            // need the closing "x".
            std::vector<Key> typed = route == PointAndGo ? keys(key(k::AltX))
                                     : route == UserKey  ? keys(key(k::AltF1))
                                     : route == DosCommand
                                         ? keys(dosCommand(prototype), "x")
                                         : keys(key(k::F2), dosCommand(tagged), "x");
            Result r = runScenario(inWork({{name, "x"}}, record, typed));
            std::string directory = r.root + "/c/work";
            // The last hostile name holds both "$" and "^". It survives because names are put in
            // after the split and are not searched for macros again.
            EXPECT_EQ(r.file("c/o"), "<" + shellWord(name) + "><" + shellWord(base) + "><" +
                                         directory + "/" + name + "><" + directory + ">");
            EXPECT_FALSE(anythingNamedPwned(r.root));
        }
    }
}

// Xecute File offers the program by a name that the shell, the splitting
// at "^" and the macros all leave whole.
TEST(HostileNames, RunAsTheProgramTheyName) {
    // Here the name becomes part of the command text, so unlike a macro's value it does pass
    // through the split and the expansion and has to be protected from both. Enter accepts the
    // offered line unchanged.
    for (const std::string& name : hostileNames) {
        SCOPED_TRACE(name);
        Scenario s = inWork({{name, argumentsScript}}, recordWithoutWait(),
                            keys(key(k::AltX), key(k::Enter), "x"));
        s.setup = [&name](const std::string& root) { makeExecutable(root, {"c/work/" + name}); };
        Result r = runScenario(s);
        // A single group means that no part of the name was split off as an argument.
        EXPECT_EQ(r.file("c/args"), "<./" + name + ">");
        EXPECT_FALSE(anythingNamedPwned(r.root));
    }
}

}  // namespace
