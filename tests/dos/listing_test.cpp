/*
 * Checks how host directories look through the DOS calls: the short names entries get, what
 * attribute masks and patterns select, and how listings follow changes on the host. The tests
 * create files in the fixture's tree under host names, list them, and open the listed names with
 * readDos(). Many files hold their own host name or a distinct number, so the text read back tells
 * which entry a DOS name reached. Where aliases are tested the order matters, since a listing made
 * between two additions settles which entry holds which name.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "dos/dos_names.h"
#include "dos/faults.h"
#include "dos/files.h"
#include "tests/dos/dos_fixture.h"

namespace {

using dostest::DriveFixture;
using dostest::list;
using dostest::Listed;
using dostest::names;

// Returns the whole contents of the file at a DOS path. A failed open gives the errno text in
// angle brackets instead, so tests can compare success and failure as plain strings.
std::string readDos(const std::string& path) {
    std::FILE* stream = dos::openStream(path.c_str(), "rb");
    if (!stream) return "<" + std::string(std::strerror(errno)) + ">";
    std::string text;
    char buffer[256];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, got);
    std::fclose(stream);
    return text;
}

class Listing : public DriveFixture {};

TEST_F(Listing, EveryListedNameOpensTheEntryItStandsFor) {
    // Each file's text is its own host name, so the checks below need not know which alias it was
    // given. README.TXT and readme.txt clash once case is dropped, and con is a DOS device name.
    const std::vector<std::string> hosts = {
        "README.TXT",
        "readme.txt",
        "My Document.txt",
        "it's \"quoted\".md",
        "caf\xc3\xa9.txt",
        "verylongname.text",
        "con",
        "a+b.c",
        "Mixed.Doc",
        "x.tar.gz",
        ".profile",
        "  spaced  ",
    };
    for (const std::string& host : hosts)
        tree.file("c/" + host, host);
    tree.dir("c/Sub Dir");
    tree.file("c/Sub Dir/inner file.txt", "inner");

    // The mask 0x16 adds hidden, system and directory entries to the plain files, so the count is
    // the 12 files plus Sub Dir. The root gives no dot entries.
    std::vector<Listed> listed = list("*.*", 0x16);
    ASSERT_EQ(listed.size(), hosts.size() + 1);
    std::map<std::string, int> contents;
    for (const Listed& entry : listed) {
        EXPECT_LE(std::strlen(entry.name.c_str()), 12u);
        for (char c : entry.name)
            EXPECT_FALSE(c >= 'a' && c <= 'z') << entry.name;
        if (entry.attributes & dos::attrDirectory) {
            std::vector<Listed> inner = list(entry.name + "\\*.*");
            ASSERT_EQ(inner.size(), 3u);
            EXPECT_EQ(readDos(entry.name + "\\" + inner[2].name), "inner");
            continue;
        }
        std::string text = readDos(entry.name);
        // Two names opening the same file would give one text a count of 2 and another 0, so the
        // later check for exactly 1 proves that names and files pair off.
        ++contents[text];
        EXPECT_EQ(entry.size, text.size()) << entry.name;
    }
    for (const std::string& host : hosts)
        EXPECT_EQ(contents[host], 1) << host;

    auto all = names(listed);
    EXPECT_NE(std::find(all.begin(), all.end(), "README.TXT"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "MIXED.DOC"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), ".PROFILE"), all.end());
    EXPECT_EQ(std::find(all.begin(), all.end(), "CON"), all.end());
    EXPECT_EQ(readDos("readme.txt"), "README.TXT") << "DOS names are case-insensitive";
}

TEST_F(Listing, AliasesStayAcrossRereadsAndWhenFilesAreAdded) {
    for (int i = 0; i < 40; ++i)
        tree.file("c/long file name " + std::to_string(i) + ".text", std::to_string(i));
    auto byContent = [] {
        std::map<std::string, std::string> out;
        for (const Listed& entry : list())
            out[readDos(entry.name)] = entry.name;
        return out;
    };
    auto first = byContent();
    ASSERT_EQ(first.size(), 40u);
    EXPECT_EQ(byContent(), first);
    // These forty files share one text and so fall under a single key in the map; only the
    // original forty keys are compared.
    for (int i = 0; i < 40; ++i)
        tree.file("c/other name " + std::to_string(i) + ".text", "other");
    tree.file("c/LONGFILE.TEX", "literal");
    auto later = byContent();
    for (const auto& [content, name] : first)
        EXPECT_EQ(later[content], name) << content;
    dos::startDrives();  // a fresh start reads everything again
    // The directory now holds 81 files instead of 40, so equal names here mean that the later
    // arrivals did not shift the first aliases.
    auto restarted = byContent();
    for (const auto& [content, name] : first)
        EXPECT_EQ(restarted[content], name) << content;
}

// Two host names whose first-choice aliases are the same, the first
// sorting before the second.
std::pair<std::string, std::string> namesSharingAnAlias() {
    // Keeps the first host name seen for each alias. The loop has no upper bound and ends only
    // when two numbers give the same preferred alias.
    std::map<std::string, std::string> byAlias;
    for (int i = 0;; ++i) {
        std::string host = "report number " + std::to_string(i) + ".text";
        auto [at, added] = byAlias.emplace(dos::preferredDosName(host), host);
        // minmax returns references, but the function's return type holds strings, so both names
        // are copied before host and the map go away. The order is by bytes, in which number 10
        // comes before number 9.
        if (!added) return std::minmax(at->second, host);
    }
}

// An entry listed under an alias keeps reaching its own file when another
// program adds a file that would have taken that alias first.
TEST_F(Listing, AnAddedNameNeverTakesTheAliasOfAListedEntry) {
    auto [earlier, later] = namesSharingAnAlias();
    ASSERT_LT(earlier, later);
    // Only the name that sorts second exists at first, so it gets the shared alias. The list()
    // call has to come before the other file is added, or neither entry would have a claim yet.
    tree.file("c/" + later, "listed first");
    std::vector<Listed> before = list();
    ASSERT_EQ(before.size(), 1u);
    std::string alias = before[0].name;
    EXPECT_EQ(alias, dos::preferredDosName(later));
    tree.file("c/" + earlier, "added later");
    std::vector<std::string> after = names(list());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NE(after[0], after[1]);
    EXPECT_EQ(readDos(alias), "listed first");
    std::string other = after[0] == alias ? after[1] : after[0];
    EXPECT_EQ(readDos(other), "added later");
}

// A component that cannot be a DOS name reaches the host entry of exactly
// that name when DOS finds nothing under the name it reads.
TEST_F(Listing, TypedHostNamesReachTheirEntriesWhereDosFindsNothing) {
    tree.file("c/Long Report.text", "report");
    // With this file and the next one both present, the typed verylongname.text could mean either;
    // the DOS reading has to win.
    tree.file("c/VERYLONG.TEX", "dos name");
    tree.file("c/verylongname.text", "host name");
    tree.file("c/Project Files/notes-2024.md", "notes");
    // clang-format off
    struct Case { const char* path; const char* content; };
    const Case cases[] = {
        {"Long Report.text", "report"},
        {"verylongname.text", "dos name"},  // DOS reads it as VERYLONG.TEX
        {"Project Files\\notes-2024.md", "notes"},
        {"C:\\Project Files/notes-2024.md", "notes"},
        {"long report.text", "<No such file or directory>"},  // exactly, case and all
        {"Project Files\\notes-2025.md", "<No such file or directory>"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(readDos(c.path), c.content) << c.path;
}

TEST_F(Listing, HostNamesDifferingOnlyInCaseBothAppearOneAsAnAlias) {
    // A third spelling, added later, sorts after the one that holds the name.
    // clang-format off
    struct Case { const char* one; const char* other; const char* name; const char* alias;
                  const char* third; };
    const Case cases[] = {
        {"readme.txt", "README.TXT", "README.TXT", "READ~", "ReadMe.Txt"},
        {"Makefile",   "makefile",   "MAKEFILE",   "MAKE~", "makeFile"},
        {"a",          "A",          "A",          "A~",    nullptr},
    };
    // clang-format on
    auto byName = [](const std::string& folder) {
        // Mask 0 leaves out directories, the dot entries among them, so the map holds just the
        // files, each name with the text it opens.
        std::map<std::string, std::string> out;
        for (const Listed& entry : list(folder + "\\*.*", 0))
            out[entry.name] = readDos(folder + "\\" + entry.name);
        return out;
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.one);
        std::string folder = "CASE" + std::to_string(index++);
        tree.file("c/" + folder + "/" + c.one, c.one);
        tree.file("c/" + folder + "/" + c.other, c.other);
        // The first in byte order keeps the name; the other is aliased.
        std::string first = std::min<std::string>(c.one, c.other);
        std::string second = std::max<std::string>(c.one, c.other);
        auto listed = byName(folder);
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(listed[c.name], first);
        auto aliased = listed.begin()->first == c.name ? std::next(listed.begin()) : listed.begin();
        EXPECT_EQ(aliased->first.rfind(c.alias, 0), 0u) << aliased->first;
        EXPECT_EQ(aliased->second, second);
        if (!c.third) continue;
        // ReadMe.Txt sorts between README.TXT and readme.txt, ahead of the entry that already has
        // an alias. Handing out aliases afresh in sorted order could change that alias, so both
        // earlier names are checked again.
        tree.file("c/" + folder + "/" + c.third, c.third);
        auto later = byName(folder);
        EXPECT_EQ(later.size(), 3u);
        for (const auto& [name, content] : listed)
            EXPECT_EQ(later[name], content) << name;
    }
}

TEST_F(Listing, DotEntriesComeFirstOutsideARootAndNeverAtIt) {
    tree.file("c/b", "");
    tree.file("c/A", "");
    tree.file("c/sub/b", "");
    // The mixed case shows that host names are ordered by bytes: C, a, b is listed as C, A, B and
    // not as A, B, C.
    tree.file("c/sub/C", "");
    tree.file("c/sub/a", "");
    EXPECT_EQ(names(list("*.*")), (std::vector<std::string>{"A", "B", "SUB"}));
    EXPECT_EQ(names(list("SUB\\*.*")), (std::vector<std::string>{".", "..", "C", "A", "B"}));
    EXPECT_EQ(names(list("C:\\SUB\\*.*", 0)), (std::vector<std::string>{"C", "A", "B"}));
    ASSERT_EQ(dos::changeDirectory("SUB"), 0);
    EXPECT_EQ(names(list("*.*")), (std::vector<std::string>{".", "..", "C", "A", "B"}));
    EXPECT_EQ(names(list("..\\*.*")), (std::vector<std::string>{"A", "B", "SUB"}));
}

TEST_F(Listing, AttributeMaskAndPatternsSelectAsDosDoes) {
    tree.file("c/plain.txt", "");
    tree.file("c/hidden.txt", "");
    tree.file("c/noext", "");
    tree.dir("c/folder");
    ASSERT_EQ(dos::setAttributes("HIDDEN.TXT", dos::attrHidden | dos::attrArchive), 0);
    // setAttributes has already returned 0 here, so only reading the value back shows whether the
    // host file system stored it.
    if (dos::getAttributes("HIDDEN.TXT") != (dos::attrHidden | dos::attrArchive))
        GTEST_SKIP() << "no user extended attributes under " << tree.path();
    // The mask adds kinds of entry to the plain files rather than asking for an exact match, so
    // NOEXT and PLAIN.TXT appear in all three lists.
    EXPECT_EQ(names(list("*.*", 0)), (std::vector<std::string>{"NOEXT", "PLAIN.TXT"}));
    EXPECT_EQ(names(list("*.*", dos::attrDirectory)),
              (std::vector<std::string>{"FOLDER", "NOEXT", "PLAIN.TXT"}));
    EXPECT_EQ(names(list("*.*", dos::attrHidden)),
              (std::vector<std::string>{"HIDDEN.TXT", "NOEXT", "PLAIN.TXT"}));
    // A pattern without a dot asks for an empty extension, so it finds FOLDER and NOEXT but
    // neither of the text files.
    EXPECT_EQ(names(list("*", 0x16)), (std::vector<std::string>{"FOLDER", "NOEXT"}));
    EXPECT_EQ(names(list("P*.T?T", 0x16)), (std::vector<std::string>{"PLAIN.TXT"}));
    EXPECT_EQ(names(list("PLAIN.TXT", 0x08)), (std::vector<std::string>{"PLAIN.TXT"}));
    EXPECT_TRUE(list("NOTHERE.*").empty());
    EXPECT_TRUE(list("C:\\").empty());
    dostest::Listed folder = list("FOLDER", 0x10).at(0);
    EXPECT_EQ(folder.attributes, dos::attrDirectory);
    EXPECT_EQ(folder.size, 0u);
}

TEST_F(Listing, FollowsChangesMadeByOtherPrograms) {
    tree.file("c/one.txt", "1");
    EXPECT_EQ(names(list()), (std::vector<std::string>{"ONE.TXT"}));
    tree.file("c/two.txt", "2");
    EXPECT_EQ(names(list()), (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
    EXPECT_EQ(readDos("TWO.TXT"), "2");
    ASSERT_EQ(::rename((tree / "c/one.txt").c_str(), (tree / "c/three.txt").c_str()), 0);
    EXPECT_EQ(names(list()), (std::vector<std::string>{"THREE.TXT", "TWO.TXT"}));
    EXPECT_EQ(dos::open("ONE.TXT", O_RDONLY), -1);
    EXPECT_EQ(errno, ENOENT);
    // An old snapshot that has settled is still checked against the directory.
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (tree / "c").c_str(), old, 0), 0);
    EXPECT_EQ(names(list()).size(), 2u);
    tree.file("c/four.txt", "4");
    // The same old modification time is put back after four.txt was added, so that time alone
    // gives no hint of the change.
    ASSERT_EQ(utimensat(AT_FDCWD, (tree / "c").c_str(), old, 0), 0);
    EXPECT_EQ(names(list()), (std::vector<std::string>{"FOUR.TXT", "THREE.TXT", "TWO.TXT"}));
}

TEST_F(Listing, DatesAndSizesAreDosShaped) {
    std::string path = tree.file("c/big.dat", "");
    ASSERT_EQ(truncate(path.c_str(), 3LL << 30), 0);
    // UTIME_OMIT leaves the access time alone. The other value is 400 days after 1 January 1980;
    // as 1980 had 366 days, it falls in early February 1981.
    struct timespec times[2] = {{0, UTIME_OMIT}, {315532800 + 86400 * 400, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    tree.file("c/old.dat", "");
    struct timespec ancient[2] = {{0, UTIME_OMIT}, {100000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (tree / "c/old.dat").c_str(), ancient, 0), 0);
    auto listed = list();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].size, 0x7FFFFFFFu);
    EXPECT_EQ(listed[0].date >> 9, 1);  // 1981
    // A time before DOS dates begin becomes 1 January 1980: year 0, month 1, day 1, at midnight.
    EXPECT_EQ(listed[1].date, (1 << 5) | 1);
    EXPECT_EQ(listed[1].time, 0);
}

// Large directories are read ahead by several threads; what they give must
// be what the entries hold, as in a small one.
TEST_F(Listing, ALargeDirectoryListsEachEntryWithItsOwnSizeAndAttributes) {
    const int count = 700;
    char host[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(host, sizeof host, "c/f%03d.txt", i);
        // The length follows from the number in the name, so a size given to the wrong entry shows
        // up: F051.TXT must have 1 byte, F049.TXT 49.
        tree.file(host, std::string(static_cast<std::size_t>(i % 50), 'x'));
    }
    tree.dir("c/folder");
    ASSERT_EQ(dos::setAttributes("F000.TXT", dos::attrHidden), 0);
    if (dos::getAttributes("F000.TXT") != dos::attrHidden)
        GTEST_SKIP() << "no user extended attributes under " << tree.path();
    for (int i = 7; i < count; i += 7) {
        std::snprintf(host, sizeof host, "F%03d.TXT", i);
        ASSERT_EQ(dos::setAttributes(host, dos::attrHidden | dos::attrArchive), 0);
    }

    std::vector<Listed> listed = list("*.*", 0x16);
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(count + 1));
    for (const Listed& entry : listed) {
        if (entry.name == "FOLDER") {
            EXPECT_EQ(entry.attributes, dos::attrDirectory);
            continue;
        }
        int i = std::atoi(entry.name.c_str() + 1);
        EXPECT_EQ(entry.size, static_cast<std::uint32_t>(i % 50)) << entry.name;
        std::uint8_t expected = i == 0       ? dos::attrHidden
                                : i % 7 == 0 ? dos::attrHidden | dos::attrArchive
                                             : dos::attrArchive;
        EXPECT_EQ(entry.attributes, expected) << entry.name;
    }
    // The hidden files are numbers 0, 7 and so on to 693, which is (700 + 6) / 7 = 100 of them,
    // leaving 600. Mask 0 drops FOLDER too.
    EXPECT_EQ(list("*.*", 0).size(), static_cast<std::size_t>(count - (count + 6) / 7));
    EXPECT_EQ(list("F69?.TXT", 0x16).size(), 10u);

    // A failing stat still drops just the entry it hits.
    dos::injectFault(dos::HostCall::Stat, EIO, 1, 3);
    EXPECT_EQ(list("*.*", 0x16).size(), static_cast<std::size_t>(count));
    dos::clearFaults();
}

}  // namespace
