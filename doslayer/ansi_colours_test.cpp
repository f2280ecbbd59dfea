// Escape sequences taken out of console text, and the console attribute
// that their colour codes give from a given start.
#include "doslayer/ansi_colours.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace morvik {
namespace {

struct shown {
  std::string text;
  std::uint16_t attribute;
};

// The text as the console shows it, written in the pieces given, and the
// attribute at its end.
shown through(std::uint16_t start, std::initializer_list<std::string_view> pieces) {
  ansi_scanner scanner;
  ansi_colours colours;
  ansi_reset(colours, start);
  shown out{"", start};
  for (std::string_view s : pieces) {
    while (!s.empty()) {
      ansi_piece p = ansi_next(scanner, colours, s);
      out.text.append(s.substr(0, p.text));
      s.remove_prefix(p.text + p.skip);
    }
  }
  out.attribute = ansi_attribute(colours);
  return out;
}

struct colour_case {
  std::uint16_t start;
  const char* sequence;
  std::uint16_t attribute;
};

TEST(AnsiColours, SequencesGiveAttributes) {
  const colour_case cases[] = {
      // What color() writes: color(7), color(30), color(135).
      {0x1E, "\x1b[0;37;40m", 0x07},
      {0x07, "\x1b[1;36;41m", 0x4B},
      {0x07, "\x1b[0;5;37;40m", 0x87},
      // The colour numbers in ANSI's order, the console's reversed.
      {0x00, "\x1b[30m", 0x00},
      {0x00, "\x1b[31m", 0x04},
      {0x00, "\x1b[32m", 0x02},
      {0x00, "\x1b[33m", 0x06},
      {0x00, "\x1b[34m", 0x01},
      {0x00, "\x1b[35m", 0x05},
      {0x00, "\x1b[36m", 0x03},
      {0x00, "\x1b[37m", 0x07},
      {0x07, "\x1b[41m", 0x47},
      {0x07, "\x1b[44m", 0x17},
      {0x07, "\x1b[46m", 0x37},
      {0x07, "\x1b[00031m", 0x04},
      // Bright colours and intensity.
      {0x07, "\x1b[91m", 0x0C},
      {0x07, "\x1b[104m", 0x97},
      {0x07, "\x1b[1;31m", 0x0C},
      {0x07, "\x1b[31;1m", 0x0C},
      {0x07, "\x1b[1m\x1b[22m", 0x07},
      {0x07, "\x1b[91;22m", 0x0C},
      {0x07, "\x1b[1;91;31m", 0x0C},
      {0x07, "\x1b[91;31m", 0x04},
      // Blink shows as an intense background.
      {0x07, "\x1b[5m", 0x87},
      {0x07, "\x1b[5;25m", 0x07},
      {0x07, "\x1b[5;44m", 0x97},
      // Reverse and concealed.
      {0x1E, "\x1b[7m", 0xE1},
      {0x1E, "\x1b[7;27m", 0x1E},
      {0x07, "\x1b[7;31m", 0x40},
      {0x07, "\x1b[1;7m", 0xF0},
      {0x1E, "\x1b[8m", 0x11},
      {0x1E, "\x1b[8;28m", 0x1E},
      {0x1E, "\x1b[7;8m", 0xEE},
      // Reset and the defaults go back to the start.
      {0x1E, "\x1b[31;42;5;7;8m\x1b[0m", 0x1E},
      {0x1E, "\x1b[31;42m\x1b[m", 0x1E},
      {0x17, "\x1b[;1m", 0x1F},
      {0x1E, "\x1b[31;42m\x1b[39m", 0x2E},
      {0x1E, "\x1b[31;42m\x1b[49m", 0x14},
      {0x0F, "\x1b[32;39m", 0x0F},
      {0x9F, "\x1b[40;49m", 0x9F},
      {0x8007, "\x1b[31m", 0x8004},
      // Codes the console cannot show, with their arguments.
      {0x07, "\x1b[4;31m", 0x04},
      {0x07, "\x1b[99999;31m", 0x04},
      {0x07, "\x1b[38;5;1m", 0x07},
      {0x07, "\x1b[48;2;1;5;7m", 0x07},
      {0x07, "\x1b[38;2;0;0;0;31m", 0x04},
      {0x07, "\x1b[38:5:1m", 0x07},
      {0x07, "\x1b[4:3;31m", 0x04},
      {0x07, "\x1b[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;31m", 0x07},
      // Not a colour sequence: the attribute stays.
      {0x07, "\x1b[?31m", 0x07},
      {0x07, "\x1b[ 31m", 0x07},
      {0x07, "\x1b[31H", 0x07},
      {0x07, "\x1b[31\n", 0x07},
      // A sequence broken off by another.
      {0x07, "\x1b[1;3\x1b[32m", 0x02},
  };
  for (const colour_case& c : cases) {
    shown s = through(c.start, {c.sequence});
    EXPECT_EQ(s.attribute, c.attribute) << std::hex << "from " << c.start << ": " << (c.sequence + 1);
  }
}

struct text_case {
  const char* written;
  const char* shown;
};

TEST(AnsiColours, SequencesAreTakenOut) {
  const text_case cases[] = {
      {"plain text\r\n", "plain text\r\n"},
      {"a\x1b[31mb\x1b[0mc", "abc"},
      {"a\x1b[2Jb\x1b[10;20Hc\x1b[Kd", "abcd"},
      {"a\x1b[?25lb", "ab"},
      {"a\x1b"
       "cb\x1b"
       "7c",
       "abc"},
      {"a\x1b(Bb\x1b#8c", "abc"},
      {"\x1b\x1b[31mx", "x"},
      // A byte that cannot belong to a sequence ends it and is shown.
      {"a\x1b\nb", "a\nb"},
      {"a\x1b[31\nb", "a\nb"},
      {"a\x1b(\tb", "a\tb"},
      {"\xe4\x1b[1m\x81", "\xe4\x81"},
      // Unfinished at the end: nothing of it shown.
      {"a\x1b[3", "a"},
      {"a\x1b", "a"},
  };
  for (const text_case& c : cases) EXPECT_EQ(through(0x07, {c.written}).text, c.shown) << c.written;
}

TEST(AnsiColours, ASequenceSplitAcrossWritesIsOneSequence) {
  const std::string whole =
      "x\x1b[1;31my\x1b"
      "cz\x1b[2Jw\x1b(B\x1b[44mv";
  shown at_once = through(0x07, {whole});
  EXPECT_EQ(at_once.text, "xyzwv");
  EXPECT_EQ(at_once.attribute, 0x1C);
  for (std::size_t at = 0; at <= whole.size(); ++at) {
    std::string_view w = whole;
    shown split = through(0x07, {w.substr(0, at), w.substr(at)});
    EXPECT_EQ(split.text, at_once.text) << "split at " << at;
    EXPECT_EQ(split.attribute, at_once.attribute) << "split at " << at;
  }
}

}  // namespace
}  // namespace morvik
