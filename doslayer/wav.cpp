// The WAV recording: 44100 Hz, 16-bit, mono; a square wave for each tone and
// silence for each rest, as long as the speaker would sound them.
#include "doslayer/wav.h"

#include <cstring>

#include "doslayer/host_file.h"
#include "doslayer/host_path.h"
#include "doslayer/timer.h"

namespace morvik {

namespace {

constexpr std::uint32_t wav_rate = 44100;
constexpr std::int16_t wav_level = 8000;
constexpr std::uint32_t wav_header_bytes = 44;
// The RIFF sizes are 32-bit: samples that would not fit are not written.
constexpr std::uint64_t wav_max_data = 0xFFFFFFFFull - 36 - 1;

// The file's host path (made on first use: a run without sound never touches it).
host_path_text& wav_name() {
  MORVIK_UNZEROED static host_path_text name(uncleared);
  return name;
}
// Why the file could not be made; empty while it could.
bounded_text<host_path_max + 64>& wav_why() {
  MORVIK_UNZEROED static bounded_text<host_path_max + 64> why(uncleared);
  return why;
}
host_file wav_file;
bool wav_tried = false;
bool wav_failed = false;
std::uint64_t wav_data = 0;  // bytes of samples written

void put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// The header, at the start of the file; the samples follow it.
void wav_header(unsigned char (&h)[wav_header_bytes]) {
  std::memcpy(h, "RIFF", 4);
  put32(h + 4, static_cast<std::uint32_t>(36 + wav_data));
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);            // format block size
  put16(h + 20, 1);             // PCM
  put16(h + 22, 1);             // mono
  put32(h + 24, wav_rate);      // samples a second
  put32(h + 28, wav_rate * 2);  // bytes a second
  put16(h + 32, 2);             // bytes a sample
  put16(h + 34, 16);            // bits a sample
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, static_cast<std::uint32_t>(wav_data));
}

// After each note: the sizes in the header tell the samples written so far.
void wav_update_header() {
  unsigned char h[wav_header_bytes];
  wav_header(h);
  bool written = host_file_write_at(wav_file, h, sizeof h, 0);
  (void)written;  // the same bytes were written once already
}

void wav_cannot_write() {
  wav_failed = true;
  wav_why().assign("can't write the sound file ");
  wav_why().append(wav_name().view());
  wav_why().append(": ");
  wav_why().append(host_error_text());
}

void wav_open() {
  if (wav_tried) return;
  wav_tried = true;
  wav_data = 0;
  if (!host_file_create(wav_name().c_str(), wav_file)) {
    wav_cannot_write();
    return;
  }
  unsigned char h[wav_header_bytes];
  wav_header(h);
  if (!host_file_write(wav_file, h, sizeof h)) {
    wav_cannot_write();
    host_file_close(wav_file);
  }
}

// `ms` of a square wave at `hz` (0: silence), for as long as the speaker
// would sound it. Each note starts a fresh wave; the sign flips every half
// period, 2 × hz times a second.
void wav_note(std::uint16_t hz, std::uint32_t ms) {
  wav_open();
  if (!wav_file.is_open()) return;
  std::uint64_t samples = (dos_tick_rounded_ms(ms) * wav_rate + 500) / 1000;
  if (samples * 2 > wav_max_data - wav_data) samples = (wav_max_data - wav_data) / 2;
  unsigned char chunk[8192];
  std::size_t fill = 0;
  for (std::uint64_t i = 0; i < samples; ++i) {
    std::int16_t v = 0;
    if (hz != 0) v = (i * 2 * hz / wav_rate) % 2 == 0 ? wav_level : static_cast<std::int16_t>(-wav_level);
    put16(chunk + fill, static_cast<std::uint16_t>(v));
    fill += 2;
    if (fill == sizeof chunk || i + 1 == samples) {
      if (!host_file_write(wav_file, chunk, fill)) {
        // A full disk: keep what was written, and the header true to it.
        wav_update_header();
        host_file_close(wav_file);
        return;
      }
      wav_data += fill;
      fill = 0;
    }
  }
  wav_update_header();
}

void wav_start() { wav_open(); }
void wav_tone(std::uint16_t hz, std::uint16_t ms) { wav_note(hz, ms); }
void wav_rest(std::uint32_t ms) { wav_note(0, ms); }
void wav_quiet() {}

}  // namespace

const sound_sink wav_sink = {wav_start, wav_tone, wav_rest, wav_quiet};

void wav_use_file(std::string_view path) { wav_name().assign(path); }

std::string_view wav_failure() { return wav_failed ? wav_why().view() : std::string_view(); }

void wav_close() {
  host_file_close(wav_file);
  wav_tried = false;
  wav_failed = false;
}

}  // namespace morvik
