// File reads under failing system calls: a read that fails part way through
// a file (an I/O error) fails the call with "can't read" instead of giving a
// count or a line from part of the file; an interrupted or short read
// changes nothing; and the call after the fault gives the true result.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/test_support.h"
#include "doslayer/fault_seam.h"
#include "doslayer/test_host_tree.h"

namespace morvik {
namespace {

// 20,000 lines "line N" (about 200 KiB): the first read takes 64 KiB, so a
// second read falls in the middle of the file.
std::string numbered_lines() {
  std::string s;
  for (int i = 1; i <= 20000; ++i) s.append("line ").append(std::to_string(i)).append("\r\n");
  return s;
}

fault_plan read_fault(fault_kind kind, fault_error error, int nth, bool lasting = false) {
  fault_plan p;
  p.call = fault_call::read;
  p.file = fault_file::file;
  p.kind = kind;
  p.error = error;
  p.nth = nth;
  p.lasting = lasting;
  return p;
}

class ReadFaults : public testing::host_tree {
 protected:
  void SetUp() override {
    host_tree::SetUp();
    environment({"@C=c"});
    cd("c");
    make_file("c/big", numbered_lines());
  }
  void TearDown() override {
    dos_test_inject_fault(nullptr);
    host_tree::TearDown();
  }
};

struct read_row {
  const char* expr;
  fault_plan fault;
  const char* result;   // what the call gives, with the fault and without it
  const char* message;  // nullptr: the fault changes nothing
};

TEST_F(ReadFaults, AFailedReadFailsTheCall) {
  const fault_kind fail = fault_kind::fail;
  const read_row rows[] = {
      // An I/O error in the middle of the file.
      {"lines(big)", read_fault(fail, fault_error::io_error, 2), "20000", "lines(big): can't read\n"},
      {"read(big,15000)", read_fault(fail, fault_error::io_error, 2), "line 15000", "read(big,15000): can't read\n"},
      {"read(big,65535)", read_fault(fail, fault_error::io_error, 2), "", "read(big,65535): can't read\n"},
      {"line(150000,big)", read_fault(fail, fault_error::io_error, 1), "3426", "line(150000,big): can't read\n"},
      {"byte(150000,big)", read_fault(fail, fault_error::io_error, 1), "51", "byte(150000,big): can't read\n"},
      {"word(150000,big)", read_fault(fail, fault_error::io_error, 1), "13363", "word(150000,big): can't read\n"},
      {"long(150000,big)", read_fault(fail, fault_error::io_error, 1), "909259827", "long(150000,big): can't read\n"},
      // An interrupted read is made again; a short one is followed by more.
      {"lines(big)", read_fault(fail, fault_error::interrupted, 2), "20000", nullptr},
      {"lines(big)", read_fault(fault_kind::short_transfer, fault_error::none, 1, true), "20000", nullptr},
      {"read(big,20000)", read_fault(fault_kind::short_transfer, fault_error::none, 1, true), "line 20000", nullptr},
      {"byte(150000,big)", read_fault(fail, fault_error::interrupted, 1), "51", nullptr},
  };
  for (const read_row& r : rows) {
    SCOPED_TRACE(r.expr);
    dos_test_inject_fault(&r.fault);
    testing::outcome o = testing::evaluate(r.expr);
    int struck = dos_test_faults_struck();
    dos_test_inject_fault(nullptr);
    EXPECT_GE(struck, 1) << "the fault never happened";
    if (r.message != nullptr) {
      EXPECT_NE(o.status, 0);
      EXPECT_EQ(o.err, r.message);
    } else {
      EXPECT_EQ(o.status, 0) << o.err;
      EXPECT_EQ(o.result, r.result);
      EXPECT_EQ(o.err, "");
    }
    // The next call reads the whole file.
    testing::outcome again = testing::evaluate(r.expr);
    if (std::string(r.result).empty()) {
      EXPECT_EQ(again.err, "read(big,65535): only 20000 lines in file\n");
    } else {
      EXPECT_EQ(again.result, r.result);
      EXPECT_EQ(again.err, "");
    }
  }
}

// A write of the file services under a failing call: one that fails (at
// once or after part of the line) fails the call with "can't write"; an
// interrupted or short one goes on and writes the whole line.
TEST_F(ReadFaults, AFailedWriteFailsTheCall) {
  struct write_row {
    fault_plan fault;
    const char* message;  // nullptr: the whole line is written
    const char* written;  // what the file holds afterwards
  };
  auto write_fault = [](fault_kind kind, fault_error error, bool lasting = false) {
    fault_plan p = read_fault(kind, error, 1, lasting);
    p.call = fault_call::write;
    return p;
  };
  const char* cant = "write(out,hello): can't write\n";
  const write_row rows[] = {
      {write_fault(fault_kind::fail, fault_error::io_error), cant, ""},
      {write_fault(fault_kind::fail, fault_error::no_space), cant, ""},
      {write_fault(fault_kind::short_then_fail, fault_error::no_space), cant, "hel"},
      {write_fault(fault_kind::fail, fault_error::interrupted), nullptr, "hello\r\n"},
      {write_fault(fault_kind::short_transfer, fault_error::none, true), nullptr, "hello\r\n"},
  };
  for (const write_row& r : rows) {
    SCOPED_TRACE(r.written);
    std::filesystem::remove(host("c/out"));
    dos_test_inject_fault(&r.fault);
    testing::outcome o = testing::evaluate("write(out,hello)");
    int struck = dos_test_faults_struck();
    dos_test_inject_fault(nullptr);
    EXPECT_GE(struck, 1) << "the fault never happened";
    EXPECT_EQ(o.status != 0, r.message != nullptr);
    EXPECT_EQ(o.err, r.message != nullptr ? r.message : "");
    EXPECT_EQ(contents("c/out"), r.written);
    // The next call writes its line whole.
    testing::check_calls({{"write(out,again)", "again"}});
    EXPECT_EQ(contents("c/out"), std::string(r.written) + "again\r\n");
  }
}

// Two files of one size whose second read fails: diff cannot tell whether
// they are the same, and says so.
TEST_F(ReadFaults, DiffDoesNotCallPartlyReadFilesTheSame) {
  make_file("c/copy", numbered_lines());
  dos_test_inject_fault(nullptr);
  fault_plan p = read_fault(fault_kind::fail, fault_error::io_error, 2);
  dos_test_inject_fault(&p);
  testing::outcome o = testing::evaluate("diff(big,copy)");
  dos_test_inject_fault(nullptr);
  EXPECT_NE(o.status, 0);
  EXPECT_EQ(o.err, "diff(big,copy): can't read\n");
  testing::check_calls({{"diff(big,copy)", "0"}});
}

// A script whose read fails part way: the lines read before it ran, the
// piece of a line cut by the failing read does not, and the script fails.
// Each line is 7 bytes, so the first 64 KiB end two bytes into a line
// ("V=", which would remove V).
TEST_F(ReadFaults, ABatchScriptStopsAtAFailedRead) {
  std::string script;
  for (int i = 0; i < 20000; ++i) script += "V=1234\n";
  make_file("c/script", script);
  testing::memory_block env(4096, {});
  fault_plan p = read_fault(fault_kind::fail, fault_error::io_error, 2);
  dos_test_inject_fault(&p);
  testing::outcome o = testing::evaluate("batch(script)");
  dos_test_inject_fault(nullptr);
  EXPECT_NE(o.status, 0);
  EXPECT_EQ(o.err, "batch(script): can't read\nbatch file aborted at line 9363\n");
  EXPECT_EQ(env.entries(), "V=1234|");
}

// A directory whose listing cannot be read whole is not listed in part,
// and the next search reads it afresh. (The host's own read of a directory
// cut short part way is its host's test: posix/find_test.cpp.)
TEST_F(ReadFaults, AListingCutShortIsNoListing) {
  for (int i = 0; i < 50; ++i) make_file("c/d/f" + std::to_string(i) + ".txt");
  fault_plan p;
  p.call = fault_call::readdir;
  p.kind = fault_kind::fail;
  p.error = fault_error::io_error;
  p.nth = 1;
  dos_test_inject_fault(&p);
  testing::outcome o = testing::evaluate("matches(d\\*.txt)");
  EXPECT_GE(dos_test_faults_struck(), 1) << "the fault never happened";
  dos_test_inject_fault(nullptr);
  EXPECT_EQ(o.result, "0");  // a failed search counts as no match
  testing::check_calls({{"matches(d\\*.txt)", "50"}});
}

}  // namespace
}  // namespace morvik
