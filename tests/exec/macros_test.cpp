/*
 * Checks how command text with "$" and "^" becomes what the shell runs: the search for tagged-file
 * macros, the split at carets, then the expansion of each command. The earlier tests are tables
 * run on a made-up LETTER.TXT. The HostMacros tests create real files, take their names from a DOS
 * listing, expand a printf command and hand it to a shell, so quoting is judged by the words that
 * arrive.
 */
#include "exec/macros.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "dos/environment.h"
#include "filewin/entry_store.h"
#include "tests/dos/dos_fixture.h"

namespace {

using exec::MacroError;

filewin::FileEntry entryIn(const std::string& directory, const std::string& name) {
    filewin::FileEntry entry{};
    std::snprintf(entry.name, sizeof entry.name, "%s", name.c_str());
    entry.directory = filewin::internDirectory(directory);
    return entry;
}

exec::MacroValues letterIn(const std::string& directory) {
    return exec::dosMacroValues(entryIn(directory, "LETTER.TXT"), directory);
}

// Letters work in either case, and x takes off the extension: $XT.BAK gives LETTER.BAK. At the
// root $p already ends in a backslash that must not double, so $p\$c and $p$c both give
// C:\LETTER.TXT.
TEST(Macros, ExpandForTheFileInDosForm) {
    struct Case {
        const char* directory;
        const char* command;
        const char* expanded;
    };
    // clang-format off
    const Case cases[] = {
        {"C:\\DOCS", "$f",             "C:\\DOCS\\LETTER.TXT"},
        {"C:\\DOCS", "$p",             "C:\\DOCS"},
        {"C:\\DOCS", "$c",             "LETTER.TXT"},
        {"C:\\DOCS", "$t",             "LETTER.TXT"},
        {"C:\\DOCS", "$xc",            "LETTER"},
        {"C:\\DOCS", "$d",             "C"},
        {"C:\\DOCS", "$$",             "$"},
        {"C:\\DOCS", "EDIT $C",        "EDIT LETTER.TXT"},
        {"C:\\DOCS", "COPY $F $XT.BAK", "COPY C:\\DOCS\\LETTER.TXT LETTER.BAK"},
        {"C:\\DOCS", "COST 5$$",       "COST 5$"},
        {"C:\\DOCS", "TYPE $x",        "TYPE LETTER"},
        {"C:\\DOCS", "$p\\$c",         "C:\\DOCS\\LETTER.TXT"},
        {"C:\\",     "$p",             "C:\\"},
        {"C:\\",     "$p\\$c",         "C:\\LETTER.TXT"},
        {"C:\\",     "$p$c",           "C:\\LETTER.TXT"},
        {"C:\\",     "$f",             "C:\\LETTER.TXT"},
        {"D:\\",     "$d:",            "D:"},
        {"C:\\DOCS", "A^B",            "A^B"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + " " + c.command);
        exec::Expansion result = exec::expandMacros(c.command, letterIn(c.directory));
        EXPECT_EQ(result.error, MacroError::None);
        EXPECT_EQ(result.text, c.expanded);
    }
}

// A space, a caret or the end of the text after "$" counts as unknown. What was expanded before
// the error is thrown away too, as ECHO $c $y shows, so a caller never gets half a command.
TEST(Macros, AnUnknownMacroOrALoneDollarGivesNothing) {
    for (const char* command : {"$q", "COST 5$", "$", "ECHO $c $y", "$^", "$ c"}) {
        SCOPED_TRACE(command);
        exec::Expansion result = exec::expandMacros(command, letterIn("C:\\DOCS"));
        EXPECT_EQ(result.error, MacroError::UnknownMacro);
        EXPECT_EQ(result.text, "");
    }
}

// Output may reach 151 characters through plain text, but a macro may not
// carry it beyond 150, and nothing may follow the 151st; a command without
// "$" has no limit at all.
TEST(Macros, TheLengthLimit) {
    // LETTER.TXT has 10 characters: $c after 140 ends at 150 and fits, after 141 it would reach
    // 151 and is refused. Plain text may take that last place, so 10 + 141 passes. "$$" yields one
    // character, hence 140 + 1 + 10 = 151. In the last row the output is full before $q is looked
    // at, so the error is TooLarge, not UnknownMacro.
    struct Case {
        std::string command;
        MacroError error;
        std::size_t length;
    };
    const std::string a140(140, 'a');
    // clang-format off
    const std::vector<Case> cases = {
        {std::string(76, 'x'),             MacroError::None,     76},
        {std::string(300, 'x'),            MacroError::None,     300},
        {a140 + "$c",                      MacroError::None,     150},
        {a140 + "a$c",                     MacroError::TooLarge, 0},
        {"$c" + a140,                      MacroError::None,     150},
        {"$c" + a140 + "a",                MacroError::None,     151},
        {"$c" + a140 + "aa",               MacroError::TooLarge, 0},
        {a140 + "$$" + std::string(10, 'b'), MacroError::None,   151},
        {std::string(151, 'a') + "$q",     MacroError::TooLarge, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        exec::Expansion result = exec::expandMacros(c.command, letterIn("C:\\DOCS"));
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.text.size(), c.length);
    }
    // The default limit refuses this same text above; npos as the third argument lifts it.
    exec::Expansion unlimited =
        exec::expandMacros(a140 + "a$c", letterIn("C:\\DOCS"), std::string::npos);
    EXPECT_EQ(unlimited.text, a140 + "aLETTER.TXT");
}

// "$$" has to be stepped over as a pair: $$$t is a literal dollar and then $t, while in $$t the t
// is plain text. The search covers the whole text before any split, so a $t in a later command
// counts.
TEST(Macros, TaggedFileMacros) {
    struct Case {
        const char* text;
        bool tagged;
    };
    // clang-format off
    const Case cases[] = {
        {"TYPE $t", true},   {"TYPE $T", true},  {"$xt", true},    {"$XT", true},
        {"$p\\$xT.BAK", true}, {"$$$t", true},   {"$c^DEL $t", true},
        {"TYPE $c", false},  {"$xc", false},     {"$$t", false},   {"a$$xt", false},
        {"t", false},        {"", false},        {"$", false},     {"$x", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(exec::hasTaggedMacro(c.text), c.tagged);
    }
}

// Only the character just before a caret decides: a "$" there is dropped and the caret stays as
// text. Dollars are not paired here, so A$$^B is the one command A$^B. Empty commands are kept,
// and empty text gives one of them.
TEST(Macros, CommandsSplitAtCarets) {
    struct Case {
        const char* text;
        std::vector<std::string> commands;
    };
    // clang-format off
    const Case cases[] = {
        {"CD \\^DIR",   {"CD \\", "DIR"}},
        {"ECHO A$^B",   {"ECHO A^B"}},
        {"^DIR",        {"", "DIR"}},
        {"A^^B",        {"A", "", "B"}},
        {"A$^^B",       {"A^", "B"}},
        {"A$$^B",       {"A$^B"}},
        {"DIR $p^",     {"DIR $p", ""}},
        {"",            {""}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(exec::splitCommands(c.text), c.commands);
    }
}

// A host name made safe for the command language comes back whole from the
// split and the expansion, whatever "$" and "^" it holds.
TEST(Macros, ProtectedTextSurvivesSplitAndExpansion) {
    // The two steps must remove exactly what the protection added. The split takes one "$" from
    // before a caret and the expansion halves "$$": $$$^ turns into $$^ and then into $^.
    for (std::string text : {"./a^b", "./$c", "x$^y$$z^", "^$", "plain", "$$$^^^"}) {
        SCOPED_TRACE(text);
        std::vector<std::string> commands = exec::splitCommands(exec::protectFromMacros(text));
        ASSERT_EQ(commands.size(), 1u);
        exec::Expansion result = exec::expandMacros(commands[0], letterIn("C:\\"));
        EXPECT_EQ(result.error, MacroError::None);
        EXPECT_EQ(result.text, text);
    }
}

TEST(Macros, TheHostRootDropsItsSlashBeforeASlash) {
    // With "/" as the separator, a slash after $p merges with the root's own. A backslash is
    // ordinary text here, so both characters stay.
    exec::MacroValues values{"a.txt", "a", "/", "/a.txt", 'C', '/'};
    EXPECT_EQ(exec::expandMacros("$p/$c", values).text, "/a.txt");
    EXPECT_EQ(exec::expandMacros("$p\\$c", values).text, "/\\a.txt");
}

// Host names that the shell would read as syntax, globs or options reach a
// real shell as one argument each, and run nothing.
class HostMacros : public dostest::DriveFixture {};

// printf repeats its format for each argument, so the number of <...> groups shows how many words
// the shell made. A name starting with "-" must arrive as ./-rf, or a command would read it as
// options; $p and $f start with the directory and need no prefix.
TEST_F(HostMacros, HostileNamesReachTheShellAsOneWordEach) {
    struct Case {
        const char* host;
        const char* nameWord;  // what the command sees for $c
        const char* baseWord;  // ... for $x
    };
    // clang-format off
    const Case cases[] = {
        {"a;touch pwned",     "a;touch pwned",     "a;touch pwned"},
        {"$(touch pwned)",    "$(touch pwned)",    "$(touch pwned)"},
        {"`touch pwned`",     "`touch pwned`",     "`touch pwned`"},
        {"a|touch pwned",     "a|touch pwned",     "a|touch pwned"},
        {"a&touch pwned&",    "a&touch pwned&",    "a&touch pwned&"},
        {"(touch pwned)",     "(touch pwned)",     "(touch pwned)"},
        {"a>pwned",           "a>pwned",           "a>pwned"},
        {"a<b",               "a<b",               "a<b"},
        {"*",                 "*",                 "*"},
        {"?",                 "?",                 "?"},
        {"two words.txt",     "two words.txt",     "two words"},
        {"it's.txt",          "it's.txt",          "it's"},
        {"say \"hi\"",        "say \"hi\"",        "say \"hi\""},
        {"new\nline",         "new\nline",         "new\nline"},
        {"-rf",               "./-rf",             "./-rf"},
        {"--version.txt",     "./--version.txt",   "./--version"},
        {"x'; touch pwned '", "x'; touch pwned '", "x'; touch pwned '"},
    };
    // clang-format on
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        std::string directory = "case" + std::to_string(++serial);
        tree.file("c/" + directory + "/" + c.host, "x");
        // The entry must carry the name from the DOS listing, which need not be the host's
        // spelling; the macros have to find the host name behind it.
        std::vector<dostest::Listed> listed = dostest::list(directory + "\\*.*");
        std::erase_if(listed, [](const dostest::Listed& e) { return e.name[0] == '.'; });
        ASSERT_EQ(listed.size(), 1u);
        std::string dosDirectory = "C:\\" + directory;
        // toupper is undefined for a negative char, hence the cast to unsigned char.
        for (char& ch : dosDirectory)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        filewin::FileEntry entry = entryIn(dosDirectory, listed[0].name);
        // The second argument is not the file's directory here; $p is still expected to name the
        // directory held by the entry.
        exec::MacroValues values = exec::hostMacroValues(entry, "C:\\");
        std::string hostDirectory = tree / ("c/" + directory);
        std::string command = "printf '<%s>' $c $xc $p $f $t >../out";
        exec::Expansion expansion = exec::expandMacros(command, values, std::string::npos);
        ASSERT_EQ(expansion.error, MacroError::None);
        ASSERT_EQ(dos::runCommand(expansion.text), 0) << expansion.text;
        std::string expected = std::string("<") + c.nameWord + "><" + c.baseWord + "><" +
                               hostDirectory + "><" + hostDirectory + "/" + c.host + "><" +
                               c.nameWord + ">";
        EXPECT_EQ(harness::readHostFile(tree / "out"), expected) << expansion.text;
        struct stat st;
        // The shell starts in c, since its ../out lands at the top of the tree, so a touch that
        // ran would leave c/pwned.
        EXPECT_NE(stat((tree / "c/pwned").c_str(), &st), 0) << "a name ran as a command";
        EXPECT_NE(stat((tree / "pwned").c_str(), &st), 0) << "a name ran as a command";
    }
}

TEST_F(HostMacros, AHostileDirectoryIsOneWordToo) {
    std::string host = "my dir;touch pwned";
    tree.file("c/" + host + "/notes.txt", "x");
    std::vector<dostest::Listed> listed = dostest::list("*.*", 0x10);
    ASSERT_EQ(listed.size(), 1u);
    std::string dosDirectory = "C:\\" + listed[0].name;
    // The entry says NOTES.TXT but the file on disk is notes.txt; the result must use the host's
    // spelling.
    exec::MacroValues values =
        exec::hostMacroValues(entryIn(dosDirectory, "NOTES.TXT"), dosDirectory);
    // In $p/$c two macros and a plain slash touch, and the shell must join them into one argument.
    exec::Expansion expansion =
        exec::expandMacros("printf '<%s>' $p $f $p/$c $d > out", values, std::string::npos);
    ASSERT_EQ(dos::runCommand(expansion.text), 0) << expansion.text;
    std::string hostDirectory = tree / ("c/" + host);
    EXPECT_EQ(harness::readHostFile(tree / "c/out"), "<" + hostDirectory + "><" + hostDirectory +
                                                         "/notes.txt><" + hostDirectory +
                                                         "/notes.txt><C>");
    struct stat st;
    EXPECT_NE(stat((tree / "c/pwned").c_str(), &st), 0);
}

}  // namespace
