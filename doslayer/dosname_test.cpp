/*
 * Checks the DOS name rules through tables of inputs and expected results, each row run on its own
 * and named in the failure message. The cases sit mostly at the edges: parts exactly at and just
 * over 8 and 3 characters, empty input, and dates outside the packed range. Aliases and matches
 * are tested through their two-step paths, basis then alias and layout then comparison, so a
 * failing row may come from either step. The tests share no state and touch no directory.
 */
#include "doslayer/dosname.h"

#include <gtest/gtest.h>

#include <string>

namespace morvik {
namespace {

// Pairs of rows differ in one point to fix the choice of status: "A.B.C" and "?.B.C" both fail at
// the second dot, but only the latter has met a wildcard and gives 208. "ABCDEFGH;ABCDEFGH" passes
// because the count starts again after the ';'.
TEST(PatternCheck, Table) {
  struct row {
    const char* pattern;
    std::uint16_t status;
  };
  const row rows[] = {
      {"*.TXT", 0},
      {"AB*", 0},
      {"*.*", 0},
      {"A?C.T?T", 0},
      {"ABCDEFGH.TXT", 0},
      {"C:\\DOS\\*.COM", 0},
      {"c:*.bat", 0},
      {"SUB/DIR\\X", 0},
      {".", 0},
      {"..", 0},
      {"..\\*.*", 0},
      {"", 0},
      {"*X.TXT", 208},
      {"*.T*X", 208},
      {"LONGNAMES.TXT", 206},
      {"A.TEXT", 206},
      {"A.B.C", 206},
      {"?.B.C", 208},
      {"LONGDIRECTORY\\*.*", 206},  // every component is checked
      {"*.*\\LONGNAMES", 208},      // a wildcard anywhere before the failing point
      {"ABCDEFGH*", 206},           // the '*' itself is beyond the limit
      {"AB:C", 3},
      {":X", 3},
      {"1:X", 3},
      {"A.B:", 3},
      {"C:\\X\\D:Y", 0},       // a letter and ':' may start any component
      {"ABC DEFGHIJKL", 206},  // a blank ends a component
      {"ABCDEFGH;ABCDEFGH", 0},
  };
  for (const row& r : rows) EXPECT_EQ(dos_pattern_check(r.pattern), r.status) << r.pattern;
}

// The cut before the last component: separators of either kind, the last
// one counts, a drive alone when there is none, and a ':' elsewhere is part
// of the name.
TEST(Names, CutBeforeTheLastComponent) {
  struct row {
    const char* name;
    const char* directory;
    const char* last;
  };
  // "AB:C" stays whole because its ':' is not the second character. In "C:D:X" only the first ':'
  // counts as a drive.
  const row rows[] = {
      {"", "", ""},
      {"FILE.TXT", "", "FILE.TXT"},
      {"C:", "C:", ""},
      {"C:FILE", "C:", "FILE"},
      {"C:\\", "C:\\", ""},
      {"C:\\DOS\\*.COM", "C:\\DOS\\", "*.COM"},
      {"..\\X", "..\\", "X"},
      {"a/b\\c", "a/b\\", "c"},
      {"a\\b/c", "a\\b/", "c"},
      {"dir\\", "dir\\", ""},
      {"\\:X", "\\", ":X"},
      {"AB:C", "", "AB:C"},
      {"C:D:X", "C:", "D:X"},
  };
  for (const row& r : rows) {
    const dos_name_split cut = dos_split_last(r.name);
    EXPECT_EQ(cut.directory, r.directory) << r.name;
    EXPECT_EQ(cut.last, r.last) << r.name;
  }
  EXPECT_EQ(dos_last_part_start("C:FILE"), 0u);  // the drive is the caller's affair
  EXPECT_EQ(dos_last_part_start("A\\B/C"), 4u);
  for (char c : {'\\', '/'}) EXPECT_TRUE(dos_is_separator(c)) << c;
  // The blank and ';' end a component in dos_pattern_check, yet they are not path separators, so a
  // cut must not fall there.
  for (char c : {':', ' ', ';', '|', '\0'}) EXPECT_FALSE(dos_is_separator(c)) << c;
  for (const char* w : {"*", "A?", "*.*", "DIR\\?.TXT"}) EXPECT_TRUE(dos_has_wildcard(w)) << w;
  for (const char* w : {"", "A.TXT", "[A]", "C:\\DOS"}) EXPECT_FALSE(dos_has_wildcard(w)) << w;
}

TEST(ShortNames, EightThreeNames) {
  // Lower case passes because case plays no part in whether a name is 8.3; dos_upper_83 changes it
  // afterwards.
  for (const char* ok : {"README.TXT", "readme.txt", "A", "ABCDEFGH.ABC", "A~1", "X-Y_Z!.#$%", "NOEXT"})
    EXPECT_TRUE(dos_is_83(ok)) << ok;
  // Each name breaks one rule: ".profile" has an empty base, "A." an empty extension, and the
  // accented letter is two bytes above 7Fh. The DEL literal is split because a following 'b' would
  // be read as part of the hex escape.
  for (const char* bad : {"", ".profile", "ABCDEFGHI", "A.ABCD", "A.B.C", "A.", "my file", "a+b", "a[1]", "caf\xc3\xa9", "a\tb",
                          "a\x7f"
                          "b"})
    EXPECT_FALSE(dos_is_83(bad)) << bad;
  EXPECT_EQ(dos_upper_83("Read.Me").view(), "READ.ME");
}

TEST(ShortNames, AliasesFromHostNames) {
  struct row {
    const char* host;
    std::uint32_t n;
    const char* alias;
  };
  // As n grows the prefix shrinks from 6 characters to 5 to none. "..." loses all its dots and
  // leaves an empty basis, so only the tail remains. "README.txt" shows that dos_alias gives a
  // tail even to a name that is already 8.3.
  const row rows[] = {
      {"longfilename.txt", 1, "LONGFI~1.TXT"},
      {"longfilename.txt", 12, "LONGF~12.TXT"},
      {"longfilename.txt", 1234567, "~1234567.TXT"},
      {".bashrc", 1, "BASHRC~1"},
      {"my file.tar.gz", 2, "MYFILE~2.GZ"},
      {"a+b=c.html", 1, "A_B_C~1.HTM"},
      {"README.txt", 1, "README~1.TXT"},
      {"x.", 3, "X~3"},
      {"...", 1, "~1"},
  };
  for (const row& r : rows) EXPECT_EQ(dos_alias(dos_make_alias_basis(r.host), r.n).view(), r.alias) << r.host;
  // Eight digits and the '~' would need 9 places, so the result is empty.
  EXPECT_EQ(dos_alias(dos_make_alias_basis("x"), 12345678).len, 0);
}

TEST(Matching, AsDosMatchesEntries) {
  struct row {
    const char* pattern;
    const char* name;
    bool match;
  };
  // The results follow from the 11 places: "*.TXT" misses "A.TX" because 'T' meets a blank in the
  // last place, and "?" finds "." but not "..", whose second dot meets a blank. "FOO." and "FOO"
  // have the same layout.
  const row rows[] = {
      {"*.*", "README.TXT", true},
      {"*.*", "NOEXT", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*", "NOEXT", true},
      {"*", "README.TXT", false},
      {"*", ".", true},
      {"*.TXT", "A.TXT", true},
      {"*.txt", "A.TXT", true},
      {"*.TXT", "A.TX", false},
      {"A?C", "ABC", true},
      {"A?C", "AC", false},
      {"AB?", "AB", true},
      {"AB*", "ABCDEFGH.X", false},
      {"AB*.*", "ABCDEFGH.X", true},
      {".", ".", true},
      {".", "..", false},
      {"..", "..", true},
      {"?", ".", true},
      {"?", "..", false},
      {"FOO.", "FOO", true},
      {"*.TXT ;junk", "A.TXT", true},
  };
  for (const row& r : rows)
    EXPECT_EQ(dos_fcb_match(dos_fcb_of_pattern(r.pattern), dos_fcb_of_name(r.name)), r.match) << r.pattern << " " << r.name;
}

TEST(Dates, PackedFormsAndRange) {
  // 2024-02-29 13:45:59 local
  dos_datetime t = dos_datetime_from_local(1709214359);
  EXPECT_EQ(t.year, 2024);
  EXPECT_EQ(t.month, 2);
  EXPECT_EQ(t.day, 29);
  EXPECT_EQ(t.hour, 13);
  EXPECT_EQ(t.minute, 45);
  EXPECT_EQ(t.second, 58);  // rounded down to even
  EXPECT_EQ(dos_pack_date(t), (44 << 9) | (2 << 5) | 29);
  EXPECT_EQ(dos_pack_time(t), (13 << 11) | (45 << 5) | 29);
  // Zero is 1970, before the range, so it is raised to 1980-01-01; 0x21 is month 1 shifted by 5
  // plus day 1.
  dos_datetime early = dos_datetime_from_local(0);
  EXPECT_EQ(dos_pack_date(early), 0x21);  // 1980-01-01
  EXPECT_EQ(dos_pack_time(early), 0);
  // Lies past the last packed second and does not fit in 32 bits, so it also needs the 64-bit
  // parameter.
  dos_datetime late = dos_datetime_from_local(5000000000);
  EXPECT_EQ(late.year, 2107);
  EXPECT_EQ(dos_pack_time(late), (23 << 11) | (59 << 5) | 29);
}

TEST(Labels, RebuiltAsDosGivesThem) {
  struct row {
    const char* label;
    const char* form;
  };
  // "MY DISK ABC" fills the base with "MY DISK " and keeps that last blank because an extension
  // follows. "A VERY LONG LABEL" is cut after 11 characters.
  const row rows[] = {
      {"HELLO WORLD", "HELLO WORLD"},
      {"Data", "DATA"},
      {"DATA   ", "DATA"},
      {"MY DISK ABC", "MY DISK ABC"},
      {"AB      CD ", "AB      CD"},
      {"A VERY LONG LABEL", "A VERY LONG"},
      {"", ""},
      {"   ", ""},
  };
  for (const row& r : rows) EXPECT_EQ(dos_label_form(r.label).view(), r.form) << r.label;
}

}  // namespace
}  // namespace morvik
