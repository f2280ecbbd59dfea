// The console streams with escape sequences, on a console played by the
// test: one that interprets them, one that can be told to, one that cannot,
// and a file.
#include "doslayer/win32/console.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace morvik {
namespace {

enum class kind { file, vt_on, vt_possible, vt_refused };

constexpr std::uint32_t plain_mode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;

struct fake_console {
  kind k = kind::file;
  std::uint32_t mode = plain_mode;
  std::uint16_t attribute = 0x07;
  int out_error = 0;  // what a write on each stream fails with (0: none)
  int err_error = 0;
  std::string log;  // what the streams did, in order
};
fake_console fake;

const char* name(con_stream s) { return s == con_stream::out ? "out" : "err"; }

bool fake_get_mode(con_stream, std::uint32_t& mode) {
  if (fake.k == kind::file) return false;
  mode = fake.mode;
  return true;
}

bool fake_set_mode(con_stream, std::uint32_t mode) {
  char entry[32];
  bool refused = fake.k == kind::vt_refused && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  std::snprintf(entry, sizeof entry, "|mode %x%s", static_cast<unsigned>(mode), refused ? " refused" : "");
  fake.log += entry;
  if (refused) return false;
  fake.mode = mode;
  return true;
}

bool fake_get_attribute(con_stream, std::uint16_t& attribute) {
  attribute = fake.attribute;
  return true;
}

bool fake_set_attribute(con_stream, std::uint16_t attribute) {
  char entry[16];
  std::snprintf(entry, sizeof entry, "|attr %02x", static_cast<unsigned>(attribute));
  fake.log += entry;
  fake.attribute = attribute;
  return true;
}

int fake_write(con_stream s, std::string_view bytes, bool console) {
  fake.log += std::string("|") + name(s);
  if (!console) {
    fake.log += "/file";
  } else if ((fake.mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
    fake.log += "/vt";
  }
  fake.log += ":";
  fake.log.append(bytes);
  const int error = s == con_stream::out ? fake.out_error : fake.err_error;
  if (error != 0) fake.log += "(failed)";
  return error;
}

constexpr win32::console_calls fake_calls = {fake_get_mode, fake_set_mode, fake_get_attribute, fake_set_attribute, fake_write};

class fake_console_streams : public ::testing::Test {
 protected:
  void TearDown() override { dos_test_use_console_calls(nullptr); }
};

struct write_case {
  kind k;
  std::uint16_t attribute;  // the console's when the program starts
  std::initializer_list<std::pair<con_stream, const char*>> writes;
  const char* log;
};

constexpr con_stream out = con_stream::out;
constexpr con_stream err = con_stream::err;

TEST_F(fake_console_streams, WritesWithEscapeSequences) {
  const write_case cases[] = {
      // A file or a pipe gets the bytes as they are.
      {kind::file, 0x07, {{err, "a\x1b[31mb"}}, "|err/file:a\x1b[31mb"},
      // A console that interprets them, as it is.
      {kind::vt_on, 0x07, {{err, "a\x1b[31mb"}}, "|err/vt:a\x1b[31mb"},
      // One told to for the write, then restored; text without them is
      // written without asking.
      {kind::vt_possible, 0x07, {{err, "plain"}}, "|err:plain"},
      {kind::vt_possible, 0x07, {{err, "a\x1b[31mb"}, {err, "c"}}, "|mode 7|err/vt:a\x1b[31mb|mode 3|err:c"},
      // A sequence split across two writes stays one.
      {kind::vt_possible,
       0x07,
       {{err, "x\x1b[3"}, {err, "1my"}, {err, "z"}},
       "|mode 7|err/vt:x\x1b[3|mode 3|mode 7|err/vt:1my|mode 3|err:z"},
      // One that cannot: the colours become its attribute where they stand,
      // reset going back to its attribute at the start; it is asked once.
      {kind::vt_refused,
       0x07,
       {{err, "a\x1b[31mb\x1b[0mc"}, {err, "\x1b[1;44md\x1b[2J"}},
       "|mode 7 refused|err:a|attr 04|err:b|attr 07|err:c|attr 1f|err:d"},
      {kind::vt_refused, 0x1E, {{err, "\x1b[0;37;40mx\x1b[mY"}}, "|mode 7 refused|attr 07|err:x|attr 1e|err:Y"},
      {kind::vt_refused, 0x07, {{err, "x\x1b[3"}, {err, "1my"}}, "|mode 7 refused|err:x|attr 04|err:y"},
      // The standard output too, in its order with the error stream.
      {kind::vt_refused,
       0x07,
       {{out, "o\x1b[3"}, {out, "2m"}, {err, "e\x1b[31m"}, {out, "p"}},
       "|mode 7 refused|out:o|attr 02|err:e|attr 04|out:p"},
  };
  for (const write_case& c : cases) {
    fake = fake_console{};
    fake.k = c.k;
    if (c.k == kind::vt_on) fake.mode |= ENABLE_VIRTUAL_TERMINAL_PROCESSING;
    const std::uint32_t mode = fake.mode;
    fake.attribute = c.attribute;
    dos_test_use_console_calls(&fake_calls);
    for (const auto& [stream, s] : c.writes) con_write(stream, s);
    con_flush();
    EXPECT_EQ(fake.log, c.log);
    EXPECT_EQ(fake.mode, mode) << c.log;
  }
}

// A write that fails: the stream is written no more, the run ends with 255
// whatever its status was, and the message goes on the error stream only
// while that one can be written. A failure inside a text whose colours
// become attributes stops the text there.
TEST_F(fake_console_streams, AFailedWriteEndsTheRunWith255) {
  struct failure_case {
    kind k;
    int out_error;
    int err_error;
    std::initializer_list<std::pair<con_stream, const char*>> writes;
    int status;  // given to con_finish
    int ends_with;
    const char* log;  // up to the message, if there is one
    bool message;
  };
  const failure_case cases[] = {
      {kind::file, 0, 0, {{out, "a"}, {err, "b"}}, 3, 3, "|out/file:a|err/file:b", false},
      {kind::file,
       ERROR_DISK_FULL,
       0,
       {{out, "a"}, {err, "b"}, {out, "c"}},
       3,
       255,
       "|out/file:a(failed)|err/file:b|err/file:",
       true},
      {kind::file, 0, ERROR_NO_DATA, {{err, "b"}, {out, "a"}, {err, "c"}}, 0, 255, "|err/file:b(failed)|out/file:a", false},
      {kind::file,
       ERROR_DISK_FULL,
       ERROR_NO_DATA,
       {{out, "a"}, {err, "b"}},
       0,
       255,
       "|out/file:a(failed)|err/file:b(failed)",
       false},
      {kind::vt_refused,
       0,
       ERROR_INVALID_HANDLE,
       {{err, "a\x1b[31mb"}, {err, "c"}},
       0,
       255,
       "|mode 7 refused|err:a(failed)",
       false},
  };
  for (const failure_case& c : cases) {
    fake = fake_console{};
    fake.k = c.k;
    fake.out_error = c.out_error;
    fake.err_error = c.err_error;
    dos_test_use_console_calls(&fake_calls);
    for (const auto& [stream, s] : c.writes) con_write(stream, s);
    EXPECT_EQ(con_finish(c.status), c.ends_with) << c.log;
    const std::string message = "morvik: the standard output could not be written (";
    if (c.message) {
      EXPECT_EQ(fake.log.substr(0, std::strlen(c.log)), c.log);
      EXPECT_EQ(fake.log.substr(std::strlen(c.log), message.size()), message) << fake.log;
    } else {
      EXPECT_EQ(fake.log, c.log);
    }
  }
}

}  // namespace
}  // namespace morvik
