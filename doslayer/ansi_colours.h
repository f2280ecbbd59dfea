// ANSI escape sequences in text bound for a console that does not interpret
// them: the sequences are taken out of the text, and the colours of the
// select-graphic-rendition ones (ESC [ params m) are worked out as the
// attribute of a text-mode console (bits 0 to 3 the foreground, 4 to 7 the
// background; in each nibble bit 0 blue, bit 1 green, bit 2 red, bit 3
// intensity).
//
// Understood: 0 (and an empty parameter) reset to the attribute the console
// started with; 1 and 22 bright and normal intensity; 5 and 25 blink, shown
// as an intense background, as a text screen with blinking switched off
// shows it; 7 and 27 reverse; 8 and 28 concealed; 30 to 37 and 40 to 47 the
// colours, 90 to 97 and 100 to 107 the bright ones; 39 and 49 the colours the
// console started with. Other parameters are ignored (38 and 48 with their
// arguments); other sequences (cursor moves, erasing) are taken out and do
// nothing. A sequence may be split across pieces of text: the scanner keeps
// its place between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvik {

// The rendition that the colour codes set, and the attribute they started from.
struct ansi_colours {
  std::uint16_t start = 0x07;                 // reset and the defaults; its high byte is kept as it is
  std::uint8_t fg = 7, bg = 0;                // 0 to 7, in the console's order (bit 0 blue)
  bool fg_bright = false, bg_bright = false;  // by the colour (90-97, 100-107, the start's)
  bool bold = false, blink = false, reverse = false, concealed = false;
};

// Where a scanner is in the text: in plain text or inside a sequence.
struct ansi_scanner {
  std::uint8_t state = 0;
  bool sgr = true;                // no private marker, no intermediate byte so far
  bool colon = false;             // the parameter being read has sub-parameters
  std::uint8_t count = 0;         // parameters complete
  std::uint16_t value = 0;        // the parameter being read
  std::uint16_t params[16] = {};  // beyond 16, parameters are dropped

  bool inside() const { return state != 0; }
};

// Colours as the console attribute `start` shows them, with nothing set.
void ansi_reset(ansi_colours& colours, std::uint16_t start);

// The console attribute for the colours.
std::uint16_t ansi_attribute(const ansi_colours& colours);

// One step through `s`: the plain text at its start (`text` bytes, shown as
// they are), then the bytes of the escape sequence that follows (`skip`,
// which are not shown), which ends at the end of one sequence or of `s`.
// `sgr` tells that a colour sequence ended, changing `colours`.
struct ansi_piece {
  std::size_t text = 0;
  std::size_t skip = 0;
  bool sgr = false;
};
ansi_piece ansi_next(ansi_scanner& scanner, ansi_colours& colours, std::string_view s);

}  // namespace morvik
