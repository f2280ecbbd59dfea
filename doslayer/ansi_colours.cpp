// The escape sequences of console text, taken out, and their colours as a
// console attribute.
#include "doslayer/ansi_colours.h"

namespace morvik {

namespace {

enum : std::uint8_t { in_text, after_esc, in_csi, in_escape };

constexpr char esc = '\x1b';

// ANSI numbers its colours red 1, green 2, blue 4; the console blue 1,
// green 2, red 4.
constexpr std::uint8_t console_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A parameter with sub-parameters (38:5:1): nothing that the console shows.
constexpr std::uint16_t ignored = 0xFFFF;

void apply(ansi_colours& c, const std::uint16_t* params, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    unsigned p = params[i];
    if (p >= 30 && p <= 37) {
      c.fg = console_colour[p - 30];
      c.fg_bright = false;
    } else if (p >= 90 && p <= 97) {
      c.fg = console_colour[p - 90];
      c.fg_bright = true;
    } else if (p >= 40 && p <= 47) {
      c.bg = console_colour[p - 40];
      c.bg_bright = false;
    } else if (p >= 100 && p <= 107) {
      c.bg = console_colour[p - 100];
      c.bg_bright = true;
    } else {
      switch (p) {
        case 0: ansi_reset(c, c.start); break;
        case 1: c.bold = true; break;
        case 22: c.bold = false; break;
        case 5: c.blink = true; break;
        case 25: c.blink = false; break;
        case 7: c.reverse = true; break;
        case 27: c.reverse = false; break;
        case 8: c.concealed = true; break;
        case 28: c.concealed = false; break;
        case 39:
          c.fg = c.start & 0x07u;
          c.fg_bright = (c.start & 0x08u) != 0;
          break;
        case 49:
          c.bg = (c.start >> 4) & 0x07u;
          c.bg_bright = (c.start & 0x80u) != 0;
          break;
        case 38:
        case 48:
          // An extended colour: 5 and an index, or 2 and red, green, blue.
          if (i + 1 < count && params[i + 1] == 5) {
            i += 2;
          } else if (i + 1 < count && params[i + 1] == 2) {
            i += 4;
          }
          break;
        default: break;
      }
    }
  }
}

void end_parameter(ansi_scanner& s) {
  if (s.count < sizeof s.params / sizeof s.params[0]) s.params[s.count++] = s.colon ? ignored : s.value;
  s.value = 0;
  s.colon = false;
}

}  // namespace

void ansi_reset(ansi_colours& colours, std::uint16_t start) {
  colours = ansi_colours{};
  colours.start = start;
  colours.fg = start & 0x07u;
  colours.fg_bright = (start & 0x08u) != 0;
  colours.bg = (start >> 4) & 0x07u;
  colours.bg_bright = (start & 0x80u) != 0;
}

std::uint16_t ansi_attribute(const ansi_colours& c) {
  unsigned fg = c.fg | (c.fg_bright || c.bold ? 0x08u : 0u);
  unsigned bg = c.bg | (c.bg_bright || c.blink ? 0x08u : 0u);
  if (c.reverse) {
    unsigned t = fg;
    fg = bg;
    bg = t;
  }
  if (c.concealed) fg = bg;
  return static_cast<std::uint16_t>((c.start & 0xFF00u) | (bg << 4) | fg);
}

ansi_piece ansi_next(ansi_scanner& s, ansi_colours& colours, std::string_view text) {
  ansi_piece piece;
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (s.state == in_text) {
    while (i < n && text[i] != esc) ++i;
    piece.text = i;
    if (i == n) return piece;
    s.state = after_esc;
    ++i;
  }
  // Inside a sequence: to its end, or to a byte that cannot be part of one,
  // which ends it unfinished and is text again.
  bool done = false;
  while (i < n && !done) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == esc) {
      // A sequence broken off by the start of another.
      s.state = after_esc;
      ++i;
      continue;
    }
    switch (s.state) {
      case after_esc:
        if (c == '[') {
          s.state = in_csi;
          s.sgr = true;
          s.colon = false;
          s.count = 0;
          s.value = 0;
        } else if (c >= 0x20 && c <= 0x2F) {
          s.state = in_escape;
        } else if (c >= 0x30 && c <= 0x7E) {
          s.state = in_text;
          done = true;
        } else {
          s.state = in_text;
          done = true;
          continue;
        }
        break;
      case in_escape:
        if (c >= 0x20 && c <= 0x2F) break;
        s.state = in_text;
        done = true;
        if (c > 0x7E || c < 0x30) continue;
        break;
      default:  // in_csi
        if (c >= '0' && c <= '9') {
          unsigned v = s.value * 10u + static_cast<unsigned>(c - '0');
          s.value = static_cast<std::uint16_t>(v > 9999 ? 9999 : v);
        } else if (c == ';') {
          end_parameter(s);
        } else if (c == ':') {
          s.colon = true;
        } else if (c >= 0x20 && c <= 0x3F) {
          s.sgr = false;  // a private marker or an intermediate byte
        } else if (c >= 0x40 && c <= 0x7E) {
          s.state = in_text;
          done = true;
          if (c == 'm' && s.sgr) {
            end_parameter(s);
            apply(colours, s.params, s.count);
            piece.sgr = true;
          }
        } else {
          s.state = in_text;
          done = true;
          continue;
        }
        break;
    }
    ++i;
  }
  piece.skip = i - piece.text;
  return piece;
}

}  // namespace morvik
