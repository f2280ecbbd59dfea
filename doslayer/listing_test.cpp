// The DOS names a listing gives its entries, whatever host read them: the
// file system's own short names kept, and "~N" names generated where it
// keeps none, never one that another entry already has.
#include "doslayer/listing.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "doslayer/resolve.h"

namespace morvik::dosfs {
namespace {

struct read_entry {
  std::string host;
  std::string fs_short;  // empty: the file system keeps none
};

// DOS name -> host name, after one read of these entries.
std::map<std::string, std::string> names_of(const std::vector<read_entry>& read) {
  name_listing l;
  for (const read_entry& e : read) l.add(e.host, 0, e.fs_short);
  l.finish();
  std::map<std::string, std::string> out;
  std::string previous;
  for (const dir_entry& e : l.entries) {
    const std::string dos(e.dos_name());
    EXPECT_LT(previous, dos) << "entries not in DOS-name order";
    previous = dos;
    out[dos] = std::string(l.host_name(e));
  }
  return out;
}

TEST(ListingNames, ShortNamesOfTheFileSystemAreKeptAndGeneratedOnesAvoidThem) {
  struct row {
    const char* what;
    std::vector<read_entry> read;
    std::map<std::string, std::string> expected;
  } rows[] = {
      {"the file system's short name (Wine makes hashes)",
       {{"A long name.txt", "A_LO~MCC.TXT"}, {"readme.txt", ""}},
       {{"A_LO~MCC.TXT", "A long name.txt"}, {"README.TXT", "readme.txt"}}},
      {"a volume that keeps none: the layer's own rule",
       {{"A long name.txt", ""}, {"Another name.txt", ""}},
       {{"ALONGN~1.TXT", "A long name.txt"}, {"ANOTHE~1.TXT", "Another name.txt"}}},
      {"a generated name never takes one the file system gave",
       {{"Long file one.doc", ""}, {"Long file two.doc", "LONGFI~1.DOC"}},
       {{"LONGFI~1.DOC", "Long file two.doc"}, {"LONGFI~2.DOC", "Long file one.doc"}}},
      {"nor an 8.3 name of the directory",
       {{"LONGFI~1.DOC", ""}, {"Long file.doc", ""}},
       {{"LONGFI~1.DOC", "LONGFI~1.DOC"}, {"LONGFI~2.DOC", "Long file.doc"}}},
      {"a short name that is no 8.3 name is no short name",
       {{"Long file.doc", "LONG FILE.DOC"}},
       {{"LONGFI~1.DOC", "Long file.doc"}}},
  };
  for (const row& r : rows) EXPECT_EQ(names_of(r.read), r.expected) << r.what;
}

TEST(ListingNames, EveryShortNameResolvesBackToItsEntry) {
  name_listing l;
  l.add("A long name.txt", 0);            // a volume that keeps none
  l.add("Program Files", 0, "PROGRA~1");  // the file system's own
  l.add("readme", 0);
  l.finish();
  struct row {
    const char* component;
    const char* host;  // nullptr: no entry
  } rows[] = {
      {"alongn~1.txt", "A long name.txt"}, {"PROGRA~1", "Program Files"},
      {"program files", "Program Files"},  {"README.", "readme"},  // a single trailing '.' of a name without extension
      {"ALONGN~2.TXT", nullptr},           {"readme.txt", nullptr},
  };
  for (const row& r : rows) {
    const dir_entry* e = match_in_listing(l, r.component);
    if (r.host == nullptr) {
      EXPECT_EQ(e, nullptr) << r.component;
    } else {
      ASSERT_NE(e, nullptr) << r.component;
      EXPECT_EQ(l.host_name(*e), r.host) << r.component;
    }
  }
}

TEST(ListingNames, TheDosFormOfACurrentDirectoryComponent) {
  name_listing l;
  l.add("Program Files", 0, "PROGRA~1");
  l.add("docs", 0);
  l.finish();
  EXPECT_EQ(dos_name_in(&l, "Program Files").view(), "PROGRA~1");
  EXPECT_EQ(dos_name_in(&l, "docs").view(), "DOCS");
  // A directory that may be passed but not listed.
  EXPECT_EQ(dos_name_in(nullptr, "docs").view(), "DOCS");
  EXPECT_EQ(dos_name_in(nullptr, "Program Files").view(), "PROGRA~1");
}

}  // namespace
}  // namespace morvik::dosfs
