// lines, read, write, byte, word, long and line over small files.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/test_support.h"
#include "doslayer/files.h"
#include "doslayer/test_drive_tree.h"
#include "files/files.h"

namespace morvik {
namespace {

using testing::check_calls;
using testing::fails;

class Contents : public testing::drive_tree {
 protected:
  void SetUp() override {
    drive_tree::SetUp();
    environment({"@C=c"});
    cd("c");
  }
};

TEST_F(Contents, LinesCountsWhatTheLineReaderReturns) {
  make_file("c/empty");
  make_file("c/three", "one\ntwo\nthree");                // no line feed at the end
  make_file("c/long", std::string(300, 'x') + "\n");      // 131 + 131 + 38
  make_file("c/l131", std::string(131, 'x') + "\n");      // the line feed comes alone
  make_file("c/l130cr", std::string(130, 'x') + "\r\n");  // the CR is dropped first
  make_file("c/crlf", "a\r\nb\r\n\r\nc\r\n");
  make_file("c/lonecr", "a\rb\r");
  make_file("c/ctrlz", std::string("a\nb\n\x1A") + "c\nd\n");
  make_file("c/nul", std::string("a\0b\n", 4) + "c\n");
  make_dir("c/sub");
  check_calls({
      {"lines(empty)", "0"},
      {"lines(three)", "3"},
      {"lines(long)", "3"},
      {"lines(l131)", "2"},
      {"lines(l130cr)", "1"},
      {"lines(crlf)", "4"},
      {"lines(lonecr)", "1"},
      {"lines(ctrlz)", "2"},  // Ctrl-Z ends the file
      {"lines(nul)", "2"},
      fails("lines(missing)", "lines(missing): can't open\n"),
      fails("lines(sub)", "lines(sub): can't open\n"),
      fails("lines()", "lines(): can't open\n"),
  });
}

// What the C line reader returns with a buffer of n bytes from a stream in
// DOS text mode (a Ctrl-Z ends it, a CR before a LF is dropped) or binary.
std::vector<std::string> reference_lines(const std::string& bytes, bool text, std::size_t n) {
  std::string t;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (text && bytes[i] == '\x1A') break;
    if (text && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    t += bytes[i];
  }
  std::vector<std::string> out;
  std::string piece;
  for (char c : t) {
    piece += c;
    if (c == '\n' || piece.size() == n - 1) out.push_back(std::exchange(piece, ""));
  }
  if (!piece.empty()) out.push_back(piece);
  return out;
}

// The layer's line count and its line reader against the reference, on
// files that put CRs, LFs and long lines across the layer's 64 KiB reads.
TEST_F(Contents, LineCountAgreesWithTheLineReader) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 24; ++round) {
    std::string bytes;
    const std::size_t size = round < 4 ? round * 70000 % 150001 : rng() % 200000;
    const int longest = round % 3 == 0 ? 400 : 140;
    while (bytes.size() < size) {
      bytes.append(rng() % longest, static_cast<char>('a' + rng() % 26));
      const auto end = rng() % 10;
      bytes += end < 6 ? "\n" : end < 8 ? "\r\n" : end < 9 ? "\r" : "\r\r\n";
    }
    if (round == 1) bytes.replace(65535, 2, "\r\n");  // a CR LF across the first read
    if (round == 2) bytes.replace(65535, 1, "\r");    // a CR ending the first read
    if (round % 5 == 4) bytes[rng() % bytes.size()] = '\x1A';
    make_file("c/r", bytes);
    for (bool text : {true, false}) {
      for (int n : {132, 40, 2, 3, 64, 65, 66, 200}) {
        const std::vector<std::string> want = reference_lines(bytes, text, static_cast<std::size_t>(n));
        const dos_mode mode = text ? dos_mode::read_text : dos_mode::read_binary;
        dos_file f;
        ASSERT_EQ(dos_open("r", mode, f), 0);
        std::uint64_t counted = 0;
        EXPECT_EQ(dos_count_lines(f, n, counted), 0);
        dos_close(f);
        EXPECT_EQ(counted, want.size()) << "round " << round << " text " << text << " n " << n;
        ASSERT_EQ(dos_open("r", mode, f), 0);
        std::vector<char> buf(static_cast<std::size_t>(n));
        std::size_t k = 0;
        for (int got; (got = dos_fgets(f, buf.data(), n)) >= 0; ++k) {
          ASSERT_LT(k, want.size());
          ASSERT_EQ(std::string(buf.data(), static_cast<std::size_t>(got)), want[k]) << "round " << round << " line " << k;
        }
        dos_close(f);
        EXPECT_EQ(k, want.size()) << "round " << round << " text " << text << " n " << n;
      }
    }
  }
}

// Counts do not wrap after 65535.
TEST_F(Contents, LinesBeyondSixteenBits) {
  std::string many;
  for (int i = 0; i < 70000; ++i) many += "l\r\n";
  make_file("c/many", many);
  check_calls({{"lines(many)", "70000"}, {"read(many,-1)", "l"}, {"read(many,65535)", "l"}});
}

TEST_F(Contents, ReadReturnsALineByItsNumber) {
  make_file("c/f", "first\r\nsecond\n\r\nfourth, with a comma\r\n" + std::string(300, 'y') + "\nlast\x1Ahidden\n");
  make_file("c/three", "1\n2\n3\n");
  make_file("c/empty");
  check_calls({
      {"read(f)", "first"},
      {"read(f,1)", "first"},
      {"read(f, 2)", "second"},
      {"read(f,3)", ""},  // an empty line; the CR is never part of the result
      {"read(f,4)", "fourth, with a comma"},
      {"read(f,5)", std::string(131, 'y')},
      {"read(f,7)", std::string(38, 'y')},
      {"read(f,8)", "last"},
      {"read(F,x)", "first"},  // an unreadable number leaves 1
      fails("read(f,9)", "read(f,9): only 8 lines in file\n"),
      fails("read(three,5)", "read(three,5): only 3 lines in file\n"),
      fails("read(three,-1)", "read(three,-1): only 3 lines in file\n"),
      fails("read(empty)", "read(empty): only 0 lines in file\n"),
      fails("read(f,0)", "read(f,0): invalid arguments\n"),
      fails("read(missing,1)", "read(missing,1): can't open\n"),
      fails("read(,1)", "read(,1): can't open\n"),
  });
}

TEST_F(Contents, WriteAppendsWithCrLf) {
  make_dir("c/sub");
  check_calls({
      {"write(log,first)", "first"},
      {"write(LOG,a,b)", "a,b"},
      {"write(log)", ""},
      {"write(log,)", ""},
      {"write(log, blank)", " blank"},
      {"write(sub\\new.txt,x)", "x"},
      fails("write(,x)", "write(,x): can't open\n"),
      fails("write(nodir\\x,y)", "write(nodir\\x,y): can't open\n"),
      fails("write(sub,x)", "write(sub,x): can't open\n"),
      fails("write(a\x01z,x)", "write(a\x01z,x): can't open\n"),  // a control character
      fails("write(a\x7fz,x)", "write(a\x7fz,x): can't open\n"),  // DEL
  });
  EXPECT_EQ(contents("c/log"), "first\r\na,b\r\n\r\n\r\n blank\r\n");
  EXPECT_EQ(contents("c/sub/new.txt"), "x\r\n");
  check_calls({{"read(log,2)", "a,b"}, {"lines(log)", "5"}});
}

// A line that cannot be stored is not reported as written.
TEST_F(Contents, WriteFailsWhenTheLineCannotBeStored) {
  make_full_file("c/full");
  check_calls({fails("write(full,x)", "write(full,x): can't write\n")});
}

TEST_F(Contents, BinaryValuesAtOffsets) {
  make_file("c/bin", std::string("\x34\x12\x78\x56\x34\x12\xff\r\n", 9));
  check_calls({
      {"byte(0,bin)", "52"},
      {"word(0,bin)", "4660"},
      {"long(2,bin)", "305419896"},
      {"byte(6,bin)", "255"},
      {"byte(7,bin)", "13"},  // binary: the CR as stored
      {"word(7,bin)", "2573"},
      {"long(5,bin)", "168689426"},  // 0A0DFF12h
      {"byte(8,bin)", "10"},
      fails("byte(9,bin)", "byte(9,bin): can't read\n"),  // at the end
      fails("word(8,bin)", "word(8,bin): can't read\n"),  // one byte left
      fails("long(6,bin)", "long(6,bin): can't read\n"),
      fails("byte(100,bin)", "byte(100,bin): can't read\n"),  // past the end: the seek works
      fails("byte(2147483647,bin)", "byte(2147483647,bin): can't read\n"),
      fails("byte(2147483648,bin)", "byte(2147483648,bin): can't seek\n"),
      fails("byte(4294967295,bin)", "byte(4294967295,bin): can't seek\n"),
      fails("long(-1,bin)", "long(-1,bin): can't seek\n"),
      {"byte( 1,bin)", "18"},
      fails("byte(10)", "byte(10): invalid arguments\n"),
      fails("byte(10,)", "byte(10,): invalid arguments\n"),
      fails("word(x,bin)", "word(x,bin): invalid arguments\n"),
      fails("long(,bin)", "long(,bin): invalid arguments\n"),
      fails("byte(0,missing)", "byte(0,missing): can't open\n"),
      fails("byte(0,missing,x)", "byte(0,missing,x): can't open\n"),
  });
}

TEST_F(Contents, LineFromAnOffset) {
  make_file("c/t", "hello world\r\n" + std::string(50, 'z') + "\nend");
  check_calls({
      {"line(0,t)", "hello world"},
      {"line(6,t)", "world"},                // in the middle of a line: the rest of it
      {"line(11,t)", ""},                    // at the CR: CR LF is one line feed
      {"line(12,t)", ""},                    // at the LF
      {"line(13,t)", std::string(39, 'z')},  // at most 39 characters
      {"line(52,t)", std::string(11, 'z')},
      {"line(64,t)", "end"},
      {"line(66,t)", "d"},
      fails("line(67,t)", "line(67,t): can't read\n"),  // at the end of the file
      fails("line(1000,t)", "line(1000,t): can't read\n"),
      fails("line(3000000000,t)", "line(3000000000,t): can't seek\n"),
      fails("line(0,missing)", "line(0,missing): can't open\n"),
      fails("line(0)", "line(0): invalid arguments\n"),
  });
  make_file("c/z",
            "ab\x1A"
            "cd\n");
  check_calls({{"line(0,z)", "ab"}, {"line(3,z)", "cd"}, fails("line(2,z)", "line(2,z): can't read\n")});
}

// Every file is closed on every path: many failing and succeeding calls in
// one process never run out of handles.
TEST_F(Contents, EveryFileIsClosed) {
  make_file("c/bin", "ab");
  make_file("c/t", "a\nb\n");
  make_file("c/t2", "a\nc\n");
  for (int i = 0; i < 20; ++i) {
    check_calls({
        fails("byte(5,bin)", "byte(5,bin): can't read\n"),
        fails("word(3000000000,bin)", "word(3000000000,bin): can't seek\n"),
        fails("line(9,t)", "line(9,t): can't read\n"),
        fails("read(t,3)", "read(t,3): only 2 lines in file\n"),
        {"read(t,2)", "b"},
        {"lines(t)", "2"},
        {"diff(t,t2)", "3"},
        {"diff(t,t)", "0"},
        {"write(log,x)", "x"},
    });
  }
  check_calls({{"lines(log)", "20"}});
}

}  // namespace
}  // namespace morvik
