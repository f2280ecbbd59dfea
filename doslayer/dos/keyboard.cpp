// The keyboard on DOS. When the standard input is the console (IOCTL 4400h:
// a device, the console's input), the keys are DOS's: console input without
// echo and without the break check (INT 21h 07h), so that Ctrl-C is a key;
// the keyboard status (0Bh) between idle steps for a wait; and a line is
// DOS's buffered keyboard input (0Ah), its echo and editing DOS's own. Both
// 0Bh and 0Ah check for a break: Ctrl-C or Ctrl-Break during a wait or a
// line ends the program through INT 23h, whose handler (the start's) puts
// the machine back as it was and ends with status 255. DOS's console needs
// no mode of its own, so a session changes nothing.
//
// Any other standard input (a file, another device) is read with the
// handle's reads (3Fh) as a stream of bytes (keyboard_host.h); a file is
// looked into by a read and a move back.
#include <cstring>

#include "doslayer/dos/fs.h"
#include "doslayer/dos/pc.h"
#include "doslayer/dos/realmode.h"
#include "doslayer/keyboard.h"
#include "doslayer/keyboard_host.h"
#include "doslayer/process.h"

namespace morvik {

namespace {

constexpr std::uint16_t input_handle = 0;

// The standard input's information word, asked once: -1 not asked yet.
long input_info = -1;

std::uint16_t info() {
  if (input_info < 0) {
    std::uint16_t word = 0;
    input_info = dos::handle_info(input_handle, word) ? word : 0;
  }
  return static_cast<std::uint16_t>(input_info);
}

bool input_is_device() { return (info() & dos::handle_device) != 0; }

// INT 21h with AH `function` and nothing else: AL as it returns.
int console_call(std::uint8_t function) {
  dos::rm_regs r{};
  r.eax = std::uint32_t{function} << 8;
  dos::rm_int(0x21, r);
  return static_cast<int>(r.eax & 0xFF);
}

// A key without a character comes as 0 and then its scan code: both taken.
int console_read_key() {
  const int c = console_call(0x07);
  if (c != 0) return c;
  console_call(0x07);
  return key_extended;
}

bool console_key_waiting() { return console_call(0x0B) != 0; }

bool console_wait_key(std::int64_t until_second) {
  for (;;) {
    if (console_key_waiting()) return true;
    if (dos_time() >= until_second) return false;
    dos::dos_idle();
  }
}

}  // namespace

int host::keyboard_read_byte() {
  unsigned char c = 0;
  return dos::read_handle(input_handle, &c, 1) == 1 ? c : -1;
}

// A device cannot be looked into; a file's next byte is read and the handle
// moved back over it.
int host::keyboard_peek_byte() {
  if (input_is_device()) return -1;
  unsigned char c = 0;
  if (dos::read_handle(input_handle, &c, 1) != 1) return -1;
  std::uint32_t at = 0;
  dos::move_handle(input_handle, 1, 0xFFFFFFFFu, at);
  return c;
}

// A file or a device never makes the reader wait: the read decides.
bool host::keyboard_wait_input(std::int64_t) { return true; }

bool host::keyboard_read_line(char* line, std::size_t max_chars, std::size_t& n) {
  if (!kbd_is_terminal()) return false;
  // DOS's buffer: the most it takes with the closing CR, the length of a
  // line to recall (none), then the line.
  const std::size_t most = max_chars < 254 ? max_chars : 254;
  std::uint8_t* buffer = dos::transfer_buffer();
  buffer[0] = static_cast<std::uint8_t>(most + 1);
  buffer[1] = 0;
  dos::rm_regs r{};
  r.eax = 0x0A00;
  r.ds = dos::start().tb_seg;
  r.edx = 0;
  dos::rm_int(0x21, r);
  n = buffer[1] < most ? buffer[1] : most;
  std::memcpy(line, buffer + 2, n);
  return true;
}

bool kbd_is_terminal() {
  const std::uint16_t word = info();
  return (word & dos::handle_device) != 0 && (word & dos::handle_console_input) != 0;
}

void kbd_begin(kbd_mode) {}
void kbd_end() {}

int kbd_read_key() { return kbd_is_terminal() ? console_read_key() : kbd_read_stream_key(); }

bool kbd_wait_key(std::int64_t until_second) {
  return kbd_is_terminal() ? console_wait_key(until_second) : kbd_wait_stream_key(until_second);
}

}  // namespace morvik
