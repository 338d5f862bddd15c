/*
 * Checks how host file names become DOS names, and the related parsing of patterns, stored
 * attributes, dates and sizes. It starts with single names, which either stand for themselves or
 * get an alias with a tail, and goes on to whole directories, where names must be distinct and
 * lead back to their entries. Directories are passed in as names sorted by byte, with results
 * matched by index. Later tests rename a changed directory while keeping earlier names, and add or
 * remove one entry in a table. The remaining tests mostly run tables of inputs and expected
 * results.
 */
#include "dos/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>

#include "dos/host_attributes.h"

namespace {

TEST(DosNames, ShortNamesStandForThemselves) {
    // clang-format off
    struct Case { const char* host; bool isShort; };
    // A short name has up to 8 characters, then optionally a dot and up to 3 more, in either case.
    // Device names are refused even with an extension, as con.txt shows, but COM10 and CONX are
    // not device names.
    const Case cases[] = {
        {"README.TXT", true}, {"readme.txt", true}, {"ReadMe.Txt", true}, {"A", true},
        {"12345678.123", true}, {"FILE~ABC.TXT", true}, {"$X_!{}.@#", true},
        {"123456789.TXT", false}, {"A.TEXT", false}, {"A.B.C", false}, {"A.", false},
        {".profile", false}, {"my file.txt", false}, {"a+b", false}, {"caf\xc3\xa9", false},
        {"CON", false}, {"con.txt", false}, {"LPT1", false}, {"CLOCK$", false},
        {"COM10", true}, {"CONX", true},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(dos::isShortName(c.host), c.isShort) << c.host;
}

TEST(DosNames, AliasesFollowTheirShape) {
    // clang-format off
    struct Case { const char* host; const char* prefix; const char* extension; };
    // Spaces and all dots but the last drop out, and characters such as + and = become
    // underscores. A leading dot is kept, so .bash_history gives .BASH~ and a tail, 9 characters
    // without an extension.
    const Case cases[] = {
        {"verylongname.text", "VERY~", ".TEX"},
        {"my file.txt", "MYFI~", ".TXT"},
        {"a.b.c.d", "ABC~", ".D"},
        {"caf\xc3\xa9.doc", "CAF_~", ".DOC"},
        {"x+y=z", "X_Y_~", ""},
        {"con", "CON~", ""},
        {"CON.TXT", "CON~", ".TXT"},
        {"archive.tar.gz", "ARCH~", ".GZ"},
        {".bash_history", ".BASH~", ""},
        {".config.old", ".CON~", ".OLD"},
        {"  .txt", "~", ".TXT"},
        {"it's \"quoted\".md", "IT'S~", ".MD"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string alias = dos::preferredDosName(c.host);
        std::string prefix = c.prefix, extension = c.extension;
        ASSERT_EQ(alias.substr(0, prefix.size()), prefix) << c.host << " -> " << alias;
        // The tail is 3 characters long: VERY~ and .TEX give 5 + 3 + 4 = 12, the full length of an
        // 8.3 name.
        EXPECT_EQ(alias.size(), prefix.size() + 3 + extension.size()) << alias;
        EXPECT_EQ(alias.substr(alias.size() - extension.size()), extension) << alias;
        EXPECT_LE(alias.size(), 12u);
        EXPECT_EQ(alias, dos::preferredDosName(c.host)) << "alias must be stable";
    }
    // Seven letters after the leading dot fit as they are, so no tail is added.
    EXPECT_EQ(dos::preferredDosName(".profile"), ".PROFILE");
    // These two differ only after their first four letters, so the tail has to tell them apart.
    EXPECT_NE(dos::preferredDosName("verylongname1.txt"),
              dos::preferredDosName("verylongname2.txt"));
}

TEST(DosNames, ShortNamesWinTiesByByteOrderAndAliasesMoveAside) {
    std::string aliasOfLong = dos::preferredDosName("longfilename.txt");
    // A host file literally named like the alias keeps that name.
    std::vector<std::string_view> hosts = {"README.TXT", "longfilename.txt", "readme.txt"};
    std::vector<std::string_view> withLiteral = hosts;
    // A named string, because the vector holds views and needs storage that outlives it.
    std::string literal = aliasOfLong;
    withLiteral.push_back(literal);
    // Upper-case letters sort before lower-case ones by byte, so README.TXT comes ahead of
    // readme.txt and keeps the plain name.
    std::sort(withLiteral.begin(), withLiteral.end());
    unsigned displaced = 0;
    auto names = dos::assignDosNames(withLiteral, &displaced);
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    for (std::size_t i = 0; i < withLiteral.size(); ++i) {
        std::string_view host = withLiteral[i];
        if (host == "README.TXT") {
            EXPECT_EQ(names[i], "README.TXT");
        } else if (host == "readme.txt") {
            EXPECT_EQ(names[i].substr(0, 5), "READ~");
        } else if (host == literal) {
            EXPECT_EQ(names[i], aliasOfLong);
        } else {
            EXPECT_NE(names[i], aliasOfLong);
            EXPECT_EQ(names[i].substr(0, 5), "LONG~");
        }
    }
    // The two are readme.txt, which lost to README.TXT, and longfilename.txt, whose preferred
    // alias went to the literal name.
    EXPECT_EQ(displaced, 2u);
}

TEST(DosNames, AliasesOfManyLikeNamesAreDistinct) {
    std::vector<std::string> storage;
    // These share the stem DOCU and the extension .TEX, so the tails alone keep 10,000 names
    // apart.
    for (int i = 0; i < 10000; ++i)
        storage.push_back("document number " + std::to_string(i) + ".text");
    std::sort(storage.begin(), storage.end());
    std::vector<std::string_view> hosts(storage.begin(), storage.end());
    auto names = dos::assignDosNames(hosts);
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), hosts.size());
    for (const auto& name : names)
        EXPECT_EQ(name.substr(0, 5), "DOCU~");
}

// More names of one base and extension than there are 3-character tails.
std::vector<std::string> crowdedNames(int count) {
    std::vector<std::string> names;
    char name[32];
    for (int i = 1; i <= count; ++i) {
        // The zero padding makes the order of creation the sorted order as well. With 11
        // characters before the dot, none of these is a short name.
        std::snprintf(name, sizeof name, "file_%06d.dat", i);
        names.push_back(name);
    }
    return names;
}

// Copies the names out, so that they can be compared after the table changes.
std::vector<std::string> named(const dos::DosNameTable& table) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < table.size(); ++i)
        out.emplace_back(table.name(i));
    return out;
}

TEST(DosNames, ACrowdedStemGetsDistinctAliasesThatFindTheirEntries) {
    std::vector<std::string> hosts = crowdedNames(60000);
    dos::DosNameTable table;
    table.assign(hosts.size(), [&](std::size_t i) { return std::string_view(hosts[i]); });
    std::vector<std::string> names = named(table);
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), hosts.size());
    std::size_t narrow = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        // The narrow form is FILE~ with a 3-character tail, the wide one FI~ with 5 characters;
        // with .DAT both come to 12. No name can be both, as the third character is L in one and ~
        // in the other.
        bool isNarrow = name.size() == 12 && name.rfind("FILE~", 0) == 0;
        bool isWide = name.size() == 12 && name.rfind("FI~", 0) == 0;
        ASSERT_TRUE(isNarrow || isWide) << name;
        EXPECT_EQ(name.substr(8), ".DAT") << name;
        narrow += isNarrow;
        ASSERT_EQ(table.find(name), static_cast<int>(i)) << name;
    }
    // Names keep four letters of their base while 3-character tails are to
    // be had; there are 46,656 of them.
    EXPECT_GT(narrow, 46656u / 2);
    // With 60,000 names, at least 60,000 - 46,656 = 13,344 must therefore take the wide form.
    EXPECT_LE(narrow, 46656u);
    dos::DosNameTable again;
    again.assign(hosts.size(), [&](std::size_t i) { return std::string_view(hosts[i]); });
    // Naming the same directory again must give the same result, or a name held by a caller would
    // change meaning.
    EXPECT_EQ(named(again), names);
}

// Entries named before keep their names when the directory changes, however
// the new names sort and whatever their aliases would be on their own; only
// a new host entry literally named like an alias takes that name.
TEST(DosNames, NamesKeptFromBeforeSurviveAdditionsAndRemovals) {
    // 50,000 is again more than the 3-character tails can serve, so wide aliases have to be kept
    // as well.
    std::vector<std::string> before = crowdedNames(50000);
    before.push_back("readme.txt");
    before.push_back("README.TXT");
    std::sort(before.begin(), before.end());
    dos::DosNameTable first;
    first.assign(before.size(), [&](std::size_t i) { return std::string_view(before[i]); });
    std::map<std::string, std::string> had;
    for (std::size_t i = 0; i < before.size(); ++i)
        had[before[i]] = std::string(first.name(i));
    std::string taken = had["file_000100.dat"];

    std::vector<std::string> after;
    // Drops each third entry, beginning with README.TXT at index 0. file_000100.dat sits at index
    // 100 and stays, since 100 % 3 is 1, which lets the check on its lost alias run.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (i % 3 != 0) after.push_back(before[i]);
    std::vector<std::string> added = {"file_000100a.dat", "FILE_0.DAT", "ReadMe.Txt", "aaa long",
                                      "file_1.dat"};
    added.push_back(taken);  // a host file literally named like an alias
    for (int i = 0; i < 3000; ++i)
        added.push_back("file_" + std::to_string(i) + "x.dat");
    after.insert(after.end(), added.begin(), added.end());
    std::sort(after.begin(), after.end());
    // An empty view says that the entry had no name before. The views point into had, which must
    // stay unchanged while assign runs.
    dos::NameSource previous = [&](std::size_t i) -> std::string_view {
        auto found = had.find(after[i]);
        return found == had.end() ? std::string_view() : std::string_view(found->second);
    };
    dos::DosNameTable second;
    second.assign(
        after.size(), [&](std::size_t i) { return std::string_view(after[i]); }, &previous);
    std::set<std::string> unique;
    for (std::size_t i = 0; i < after.size(); ++i) {
        std::string name(second.name(i));
        unique.insert(name);
        auto found = had.find(after[i]);
        if (after[i] == taken) {
            // This test comes first because the literal host name is new, and file_000100.dat
            // comes before the general branch because it is the one old entry that must lose its
            // name.
            EXPECT_EQ(name, taken) << "a short host name is its own DOS name";
        } else if (after[i] == "file_000100.dat") {
            EXPECT_NE(name, taken) << "the alias moves aside";
        } else if (found != had.end()) {
            EXPECT_EQ(name, found->second) << after[i];
        }
    }
    EXPECT_EQ(unique.size(), after.size());
    EXPECT_EQ(had["README.TXT"], "README.TXT");
}

// The layer's own changes, an entry at a time: a step that would move
// another entry's name is refused (and the directory is named anew).
TEST(DosNames, OneEntryAddedOrRemovedInPlaceWhereNoOtherNameMoves) {
    std::string alias = dos::preferredDosName("longfilename.txt");
    // In lower case it is still a short name, and its DOS form is exactly the alias that
    // longfilename.txt holds.
    std::string literal = alias;
    for (char& c : literal)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::string changed;  // added, or removed when it is in `before`
        bool inPlace;
        // Left empty where the added entry's name is not checked, and for removals.
        std::string name;  // the added entry's DOS name, when in place
    };
    const Case cases[] = {
        {"a short name", {"b.txt", "long name.text"}, "a.txt", true, "A.TXT"},
        {"a long name",
         {"a.txt"},
         "my long name.text",
         true,
         dos::preferredDosName("my long name.text")},
        {"a case variant of a held name", {"A.TXT"}, "a.txt", true, ""},
        {"a literal name of an alias", {"longfilename.txt"}, literal, false, ""},
        {"a name nobody else wants removed", {"a.txt", "long name.text"}, "a.txt", true, ""},
        {"an alias removed", {"a.txt", "long name.text"}, "long name.text", true, ""},
        {"a name its case variant wants back", {"A.TXT", "a.txt"}, "A.TXT", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> hosts = c.before;
        std::sort(hosts.begin(), hosts.end());
        // Captures hosts by reference, so it follows the list as it changes below.
        dos::NameSource host = [&hosts](std::size_t i) { return std::string_view(hosts[i]); };
        dos::DosNameTable table;
        table.assign(hosts.size(), host);
        std::vector<std::string> before = named(table);
        auto at = std::lower_bound(hosts.begin(), hosts.end(), c.changed);
        auto index = static_cast<std::size_t>(at - hosts.begin());
        bool removing = at != hosts.end() && *at == c.changed;
        bool done;
        // The table reads host names through the source, so the list must still hold the entry
        // during eraseEntry and already hold it during insertEntry. A refused insertion is undone
        // by index, because insert may have invalidated the iterator.
        if (removing) {
            done = table.eraseEntry(index, host);
            if (done) hosts.erase(at);
        } else {
            hosts.insert(at, c.changed);
            done = table.insertEntry(index, host);
            if (!done) hosts.erase(hosts.begin() + static_cast<std::ptrdiff_t>(index));
        }
        ASSERT_EQ(done, c.inPlace);
        if (!done) {
            // A refusal must leave the table whole, since its names are still in use until the
            // directory is named anew.
            EXPECT_EQ(named(table), before) << "nothing changed";
            continue;
        }
        ASSERT_EQ(table.size(), hosts.size());
        std::vector<std::string> after = named(table);
        std::set<std::string> unique(after.begin(), after.end());
        EXPECT_EQ(unique.size(), after.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(table.find(after[i]), static_cast<int>(i)) << after[i];
            bool isAdded = !removing && i == index;
            if (isAdded) {
                if (!c.name.empty()) {
                    EXPECT_EQ(after[i], c.name);
                }
                continue;
            }
            // Maps an index after the change to the one before. Adding a.txt at index 0 moves
            // b.txt from 0 to 1, so i = 1 gives 0; after a removal, entries from index on were one
            // place further up.
            std::size_t was = !removing && i > index ? i - 1 : removing && i >= index ? i + 1 : i;
            EXPECT_EQ(after[i], before[was]) << "the others keep their names";
        }
        if (removing) {
            EXPECT_EQ(table.find(before[index]), -1);
        }
    }
}

TEST(DosNames, ComponentsAreReadAsDosReadsThem) {
    // Overlong parts are simply cut to 8 and 3 characters, with no alias tail added.
    EXPECT_EQ(dos::normaliseComponent("verylongname.text"), "VERYLONG.TEX");
    EXPECT_EQ(dos::normaliseComponent("a.b.c"), "A.B");
    EXPECT_EQ(dos::normaliseComponent(".."), "..");
    // Nine characters pass uncut here, because an alias of a dot name has this shape and must
    // still find its file.
    EXPECT_EQ(dos::normaliseComponent(".bash~x1y"), ".BASH~X1Y");
    EXPECT_EQ(dos::normaliseComponent("*.*"), "*.*");
}

TEST(DosNames, WildcardsMatchAsDosDoes) {
    // clang-format off
    struct Case { const char* name; const char* pattern; bool matches; };
    // A ? also matches past the end of a part, so A? takes A. A bare * does not cover an
    // extension, while *.* also takes names without one. Case counts, so a lower-case pattern does
    // not match.
    const Case cases[] = {
        {"README.TXT", "*.*", true}, {"README", "*.*", true}, {"README", "*", true},
        {"README.TXT", "*", false}, {"README.TXT", "*.TXT", true}, {"README.TXT", "R*.T?T", true},
        {"README.TXT", "READ*X.TXT", true},  // characters after * are ignored
        {"AB", "A?", true}, {"A", "A?", true}, {"ABC", "A?", false},
        {"A.B", "A.?", true}, {"A", "A.?", true}, {"A.BC", "A.?", false},
        {"README.TXT", "readme.txt", false}, {"README.TXT", "README.TXT", true},
        {"README", "README.", true}, {"README.TXT", "README.", false},
        {".", "*.*", true}, {"..", "*.*", true}, {".", "*", true}, {"..", "A*", false},
        {"..", "..", true}, {".PROFILE", "*.*", true}, {"X.BAK", "*.BAK", true},
        {"X.BA", "*.BAK", false},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(dos::matchesPattern(c.name, c.pattern), c.matches)
            << c.name << " ~ " << c.pattern;
}

TEST(DosAttrib, ReadsTextAndSambaBinaryForms) {
    auto parse = [](const std::string& bytes) {
        // The length goes along because the binary forms contain NUL bytes; for the same reason
        // the strings below are built with explicit sizes.
        return dos::parseDosAttrib(reinterpret_cast<const unsigned char*>(bytes.data()),
                                   bytes.size());
    };
    EXPECT_EQ(parse(std::string("0x22\0", 5)), 0x22);
    EXPECT_EQ(parse("0x7"), 0x07);
    EXPECT_EQ(parse("junk"), -1);
    // Version 3: "0x20", NUL, pad to even, version 3, level 3, pad to 4,
    // valid flags, attribute.
    std::string v3("0x21\0\0\3\0\3\0\0\0\x11\0\0\0\x21\0\0\0", 20);
    v3 += std::string(40, '\0');
    EXPECT_EQ(parse(v3), 0x21);
    // Version 4 with an empty text: NUL, pad, version, level, flags, attribute.
    std::string v4("\0\0\4\0\4\0\0\0\x01\0\0\0\x06\0\0\0", 16);
    v4 += std::string(16, '\0');
    EXPECT_EQ(parse(v4), 0x06);
    // The text says 0x2 and the binary part 0x03; the binary value is the one that counts.
    std::string v5("0x2\0\5\0\5\0\x01\0\0\0\x03\0\0\0", 16);
    v5 += std::string(8, '\0');
    EXPECT_EQ(parse(v5), 0x03);
    // The older versions: 1 has the attribute first, 2 a flags word before it.
    std::string v1("0x1\0\1\0\1\0\x21\0\0\0", 12);
    v1 += std::string(40, '\0');
    EXPECT_EQ(parse(v1), 0x21);
    std::string v2("0x4\0\2\0\2\0\x01\0\0\0\x04\0\0\0", 16);
    v2 += std::string(48, '\0');
    EXPECT_EQ(parse(v2), 0x04);
}

TEST(DosDates, ClampToTheDosRange) {
    std::uint16_t date = 0, time = 0;
    // DOS dates begin in 1980, so an earlier time becomes 1 January 1980: year field 0, month 1,
    // day 1.
    dos::packDateTime(0, date, time);  // 1970
    EXPECT_EQ(date, (1 << 5) | 1);
    EXPECT_EQ(time, 0);
    dos::packDateTime(static_cast<std::time_t>(5000000000LL), date, time);  // 2128
    // The year field has 7 bits, so the latest year is 1980 + 127 = 2107, and later times become
    // its last day.
    EXPECT_EQ(date >> 9, 127);
    EXPECT_EQ((date >> 5) & 15, 12);
    EXPECT_EQ(date & 31, 31);
    // 15 June 2024, 13:07:42. Seconds are stored in units of two, so 21 stands for 42 and survives
    // the round trip.
    std::uint16_t packedDate = (44 << 9) | (6 << 5) | 15, packedTime = (13 << 11) | (7 << 5) | 21;
    dos::packDateTime(dos::unpackDateTime(packedDate, packedTime), date, time);
    EXPECT_EQ(date, packedDate);
    EXPECT_EQ(time, packedTime);
    // Sizes beyond 2 GiB - 1 are reported as 0x7FFFFFFF, the largest value a signed 32-bit size
    // can hold.
    EXPECT_EQ(dos::dosSize(5000000000LL), 0x7FFFFFFFu);
    EXPECT_EQ(dos::dosSize(123), 123u);
}

}  // namespace
