#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/test_support.h"
#include "doslayer/drives.h"
#include "doslayer/test_drive_tree.h"
#include "fidonet/fidonet.h"

namespace morvik {
namespace {

// A list of fixed-length records: each body (name, blanks, address) padded
// to `width` and ended by LF or CR LF, sorted as the lists are (unsigned
// bytes; std::string compares that way).
std::string list_of(std::vector<std::string> bodies, bool crlf = false, std::size_t width = 40) {
  std::sort(bodies.begin(), bodies.end());
  std::string out;
  for (std::string& b : bodies) {
    b.resize(width, ' ');
    out += b + (crlf ? "\r\n" : "\n");
  }
  return out;
}

const std::vector<std::string> users = {
    "Aaron, Abe          1:1/10",  "Ann, Mary           2:250/1", "Digit, Direct1:9/9",        "Jones, Mary         2:250/2",
    "McDonald, Ronald    1:1/1",   "Noaddr, Person      none",    "Smith, John         1:2/3", "Smith, Jonathan     2/4",
    "Young, Yvonne       3:3/3.3", "Zappa, Frank        4:4/4",
};

using morvik::testing::outcome;

class Lookup : public testing::drive_tree {
 protected:
  // Sets or removes BBS and lets the layer see the environment afresh.
  void set_bbs(const char* value) {
    set_variable("BBS", value);
    apply();
  }
  void write(const std::string& name, const std::string& bytes) {
    make_file(name, bytes);
    dos_drives_reset();  // the layer caches directory listings
  }
  static void expect_found(const std::string& args, const std::string& address) {
    testing::check_call({"lookup(" + args + ")", address}, testing::via::dispatcher);
  }
  static void expect_failure(const std::string& args, const std::string& message) {
    testing::check_call(testing::fails("lookup(" + args + ")", message), testing::via::dispatcher);
  }
};

TEST_F(Lookup, KeysPrefixesCaseAndUnreadableAddresses) {
  write("FIDOUSER.LST", list_of(users));
  const testing::call_case rows[] = {
      {"lookup(john smith)", "1:2/3"},
      {"lookup(JOHN SMITH)", "1:2/3"},
      {"lookup(John Smith)", "1:2/3"},
      {"lookup( \tjohn   smith )", "1:2/3"},
      {"lookup(john smith junior)", "1:2/3"},  // a third word is ignored
      {"lookup(mary ann jones)", "2:250/1"},   // the key is Ann, Mary
      {"lookup(mary jones)", "2:250/2"},
      {"lookup(jon smith)", "2/4"},  // Smith, Jon finds Smith, Jonathan; the address as it stands
      {"lookup(yVONNE young)", "3:3/3.3"},
      {"lookup(zappa)", "4:4/4"},  // one word: the key Zappa alone
      {"lookup(abe aaron)", "1:1/10"},
      testing::fails("lookup(ronald mcdonald)", "lookup(ronald mcdonald): not found\n"),  // the key is Mcdonald
      testing::fails("lookup(ronald McDonald)", "lookup(ronald McDonald): not found\n"),
      testing::fails("lookup(direct digit)", "lookup(direct digit): can't read node number\n"),
      testing::fails("lookup(person noaddr)", "lookup(person noaddr): can't read node number\n"),
      testing::fails("lookup(nobody)", "lookup(nobody): not found\n"),
      testing::fails("lookup()", "lookup(): invalid arguments\n"),
      testing::fails("lookup( \t )", "lookup( \t ): invalid arguments\n"),
  };
  // Twice over: a file left open by any path would exhaust the layer's
  // eight handles long before the second round ends.
  for (int round = 0; round < 2; ++round) testing::check_calls(rows, testing::via::dispatcher);
}

TEST_F(Lookup, ThroughTheFunctionTable) {
  write("FIDOUSER.LST", list_of(users));
  testing::outcome o = testing::evaluate("net(lookup(john smith))");
  EXPECT_EQ(o.status, ok);
  EXPECT_EQ(o.result, "2");
}

TEST_F(Lookup, CrLfRecords) {
  write("FIDOUSER.LST", list_of(users, true));
  expect_found("john smith", "1:2/3");
  expect_found("jon smith", "2/4");
  expect_found("frank zappa", "4:4/4");
  expect_failure("person noaddr", "lookup(person noaddr): can't read node number\n");
}

TEST_F(Lookup, FirstListBeforeSecond) {
  write("FIDOUSER.LST", list_of(users));
  write("USERLIST.DOG", list_of({"Smith, John     9:9/9", "Ann, Mary", "Broken, Record"}, false, 30));
  expect_found("john smith", "9:9/9");
  expect_found("frank zappa", "4:4/4");  // not in the first list
  // A match in the first list ends the search, readable or not.
  expect_failure("mary ann", "lookup(mary ann): can't read node number\n");
  expect_failure("record broken", "lookup(record broken): can't read node number\n");
  expect_failure("nobody", "lookup(nobody): not found\n");
}

TEST_F(Lookup, MissingLists) {
  expect_failure("john smith", "lookup(john smith): can't open FIDOUSER.LST\n");
  // The first list alone: a match is enough, anything else needs the second.
  write("USERLIST.DOG", list_of(users));
  expect_found("john smith", "1:2/3");
  expect_failure("nobody", "lookup(nobody): can't open FIDOUSER.LST\n");
  // A directory of that name cannot be opened either.
  make_dir("FIDOUSER.LST");
  dos_drives_reset();
  expect_failure("nobody", "lookup(nobody): can't open FIDOUSER.LST\n");
}

TEST_F(Lookup, TheDirectoryThatBbsNames) {
  // Lists in the current directory that must not be read while BBS is set.
  write("FIDOUSER.LST", list_of({"Smith, John     7:7/7"}));
  mount('C', "c");
  set_bbs("C:\\BBS");
  write("c/bbs/fidouser.lst", list_of(users));  // found without regard to case
  expect_found("john smith", "1:2/3");
  write("c/bbs/userlist.dog", list_of({"Smith, John     5:5/5"}));
  expect_found("john smith", "5:5/5");
  expect_found("frank zappa", "4:4/4");
  remove("c/bbs/fidouser.lst");
  dos_drives_reset();
  expect_failure("frank zappa", "lookup(frank zappa): can't open C:\\BBS\\FIDOUSER.LST\n");
  set_bbs("C:\\NOWHERE");
  expect_failure("john smith", "lookup(john smith): can't open C:\\NOWHERE\\FIDOUSER.LST\n");
  // Without BBS the current directory is searched.
  set_variable("MORVIK_DRIVE_C", nullptr);
  set_bbs(nullptr);
  expect_found("john smith", "7:7/7");
}

TEST_F(Lookup, ListsWithoutRecords) {
  for (const std::string& empty : {std::string(), std::string("\0abc 1:1/1\n", 11)}) {
    write("FIDOUSER.LST", empty);  // an empty file; a first line of length 0
    expect_failure("abc", "lookup(abc): not found\n");
    write("USERLIST.DOG", empty);
    write("FIDOUSER.LST", list_of(users));
    expect_found("john smith", "1:2/3");  // an empty first list is passed over
    remove("USERLIST.DOG");
  }
}

TEST_F(Lookup, APartialLastRecordIsNotRead) {
  std::string list = list_of({"Aa, A  1:1/1", "Bb, B  1:1/2", "Cc, C  1:1/3", "Dd, D  1:1/4"}, false, 20);
  write("FIDOUSER.LST", list.substr(0, list.size() - 2));
  expect_found("c cc", "1:1/3");
  expect_failure("d dd", "lookup(d dd): not found\n");
}

TEST_F(Lookup, KeysAndPathsBeyondTheBuffers) {
  write("FIDOUSER.LST", list_of(users));
  // Two words that give a key of a working text: it fits, and is not found.
  const std::size_t half = (text_max - 2) / 2;
  std::string fits = std::string(half, 'a') + " " + std::string(text_max - 2 - half, 'b');
  expect_failure(fits, "lookup(" + fits + "): not found\n");
  // One more character gives a key that no buffer holds.
  std::string too_long = fits + "b";
  expect_failure(too_long, "lookup(" + too_long + "): invalid arguments\n");
  // A path that does not fit is never opened; the message shows what fits.
  std::string bbs = "C:\\" + std::string(text_max - 10, 'X');
  set_bbs(bbs.c_str());
  std::string path = (bbs + "\\FIDOUSER.LST").substr(0, text_max);
  expect_failure("john smith", "lookup(john smith): can't open " + path + "\n");
  // A path the host cannot open fails as can't open.
  set_bbs(std::string(5000, 'Y').c_str());
  expect_failure("john smith", "lookup(john smith): can't open " + std::string(5000, 'Y') + "\\FIDOUSER.LST\n");
}

TEST_F(Lookup, RecordCounts) {
  struct row {
    std::uint64_t size;
    std::uint32_t length;
    std::uint64_t records;
  };
  const row rows[] = {
      {0, 10, 0},
      {100, 0, 0},
      {105, 10, 10},
      {20000 * 50, 50, 20000},
      {50000000, 50, 1000000},
      {0xFFFFFFFFu, 1, 0x80000000u},              // only what a DOS seek reaches
      {0xFFFFFFFFu, 131, 0x7FFFFFFFu / 131 + 1},  // the last one begins below 2^31
      {0x7FFFFFFFu, 131, 0x7FFFFFFFu / 131},
      {std::uint64_t{1} << 40, 64, 0x80000000u / 64},
  };
  for (const row& r : rows) EXPECT_EQ(user_list_records(r.size, r.length), r.records) << r.size << "/" << r.length;
}

TEST_F(Lookup, AMillionRecords) {
  std::string list;
  list.reserve(1000000 * 40);
  char rec[64];
  for (int i = 0; i < 1000000; ++i) {
    int n = std::snprintf(rec, sizeof rec, "User%07d, Test%10s2:%d/%d", i, "", i / 1000, i % 1000);
    std::string body(rec, static_cast<std::size_t>(n));
    body.resize(38, ' ');
    list += body + "\r\n";
  }
  write("FIDOUSER.LST", list);
  expect_found("test user0000000", "2:0/0");
  expect_found("test user0999999", "2:999/999");
  expect_found("test user0500000", "2:500/0");
  expect_found("test user0016385", "2:16/385");
  expect_found("test user0765432", "2:765/432");
  expect_failure("test user0500000a", "lookup(test user0500000a): not found\n");
  expect_failure("test user1000000", "lookup(test user1000000): not found\n");
  expect_failure("aaa", "lookup(aaa): not found\n");
}

TEST_F(Lookup, AListBeyondTheReachOfASeek) {
  // 3 GiB, all but the first record a hole of NUL bytes: every probe reads
  // an empty record and moves up, to the last record below 2^31, no further.
  write("FIDOUSER.LST", "Aaaa, Bbbb   1:1/1\n");
  resize("FIDOUSER.LST", std::uint64_t{3} << 30);
  expect_failure("zzzz zzzz", "lookup(zzzz zzzz): not found\n");
}

}  // namespace
}  // namespace morvik
