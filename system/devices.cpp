// Printer and serial-port status, colours, delays and tunes.
#include "core/scan.h"
#include "doslayer/console.h"
#include "doslayer/ports.h"
#include "doslayer/services.h"
#include "doslayer/sound.h"
#include "doslayer/timer.h"
#include "system/system.h"

namespace morvik {

namespace {

// prn and comm: one algorithm, two kinds of port.
status port_status(text& args, dos_port kind, const char* missing) {
  if (!dos_service_available(kind == dos_port::printer ? dos_service::printer : dos_service::serial))
    return fail_unavailable(args.view());
  std::uint16_t port = 1;
  scan<"%u">(args.view(), port);
  if (port == 0 || !dos_port_exists(kind, port)) return fail_reason(args.view(), missing);
  result_buf.clear();
  append_unsigned(result_buf, dos_port_status(kind, port));
  return ok;
}

// The tune of sound.
MORVIK_TEXT(tune);

// One note of a tune: a frequency for a number of beats, or a rest when the
// frequency is 0. Tones take their length in 16 bits, rests in 32.
void play_note(std::uint16_t frequency, std::uint32_t beats, std::uint16_t unit) {
  std::uint32_t length = beats * unit;
  if (frequency != 0) {
    DosBeep(frequency, static_cast<std::uint16_t>(length));
  } else {
    dos_sound_rest(length);
  }
}

}  // namespace

status fn_prn(text& args) { return port_status(args, dos_port::printer, "printer doesn't exist"); }

status fn_comm(text& args) { return port_status(args, dos_port::serial, "port doesn't exist"); }

status fn_color(text& args) {
  if (!dos_service_available(dos_service::colours)) return fail_unavailable(args.view());
  std::uint16_t attribute = 7;
  scan<"%u">(args.view(), attribute);
  unsigned a = attribute & 0xFFu;
  if (a == 0) return fail_invalid(args.view());
  // ESC [ bright ; blink 3 foreground ; 4 background m
  bounded_text<32> seq;
  seq.assign("\x1b[");
  seq.append((a & 0x08u) != 0 ? "1" : "0");
  seq.append(";");
  seq.append((a & 0x80u) != 0 ? "5;" : "");
  seq.append("3");
  append_unsigned(seq, a & 0x07u);
  seq.append(";4");
  append_unsigned(seq, (a >> 4) & 0x07u);
  seq.append("m");
  con_write(con_stream::err, seq.view());
  result_buf.clear();
  return ok;
}

status fn_delay(text& args) {
  if (!dos_service_available(dos_service::timer)) return fail_unavailable(args.view());
  std::uint16_t seconds = 1;
  scan<"%u">(args.view(), seconds);
  DosSleep(static_cast<std::uint32_t>(seconds) * 1000u);
  result_buf.clear();
  return ok;
}

// sound(unit,tune): the tune is a list of frequencies in Hz separated by
// commas, 0 being a rest. A note lasts one unit (100 ms when the unit is 0 or
// missing) and every comma beyond the one that separates it from the next
// note adds a unit; behind the last note every comma adds one. Any character
// other than a digit or a comma is skipped.
status fn_sound(text& args) {
  if (!dos_service_available(dos_service::sound)) return fail_unavailable(args.view());
  result_buf.clear();
  tune.clear();
  std::uint16_t unit = 0;
  scan<"%u,%[^]">(args.view(), unit, tune);
  if (unit == 0) unit = 100;
  const std::string_view cannot_play = dos_sound_start();
  if (!cannot_play.empty()) return fail_reason(args.view(), cannot_play);

  std::uint16_t number = 0;
  std::uint32_t commas = 0;
  bool closed = false;
  // The tune is the end of the argument text, where the marks of its data
  // commas lie.
  const char* notes = args.c_str() + (args.size() - tune.size());
  for (std::size_t i = 0; i < tune.size(); ++i) {
    const char c = notes[i];
    if (is_ascii_digit(c)) {
      if (closed) {
        play_note(number, commas, unit);
        number = 0;
        commas = 0;
        closed = false;
      }
      number = static_cast<std::uint16_t>(number * 10u + static_cast<unsigned>(c - '0'));
    } else if (is_separator(notes + i)) {
      ++commas;
      closed = true;
    }
  }
  play_note(number, commas + 1, unit);
  result_buf.clear();
  return ok;
}

}  // namespace morvik
