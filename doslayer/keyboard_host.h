// Inside the layer only: what the keyboard's shared part (keyboard.cpp)
// asks of the host, each host folder's keyboard.cpp, about a standard input
// that is no terminal and about a line from the keyboard, and what it gives
// the host's key reader in return.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvik {

namespace host {

// The standard input's next byte, waiting for it as long as it takes: 0 to
// 255, or -1 at the end of the input or on an error.
int keyboard_read_byte();
// The next byte when one is already there, left unread (for a file its next
// byte, for a pipe the first byte in it): -1 when none is there yet, at the
// end, or when the input cannot be looked into.
int keyboard_peek_byte();
// Waits up to `ms` milliseconds (at least 1) for the input: true when a read
// would not wait (a byte, the end or an error), false when the time is up.
// May come back early with false.
bool keyboard_wait_input(std::int64_t ms);
// A line read by the host's own line input, when the standard input is the
// keyboard and the system has one that echoes and edits the line itself
// (DOS's buffered keyboard input): true with the line's length in `n` (at
// most `max_chars`). False when the host has none: kbd_read_line reads the
// line key by key and edits it itself.
bool keyboard_read_line(char* line, std::size_t max_chars, std::size_t& n);

}  // namespace host

// The keys of a stream of bytes (a pipe, a file): each byte is a key, and a
// line feed, a carriage return and a CR LF pair each one Enter. Nothing after
// the key taken is consumed, so that the next program reads on from there:
// after a CR a LF already there is taken with it, and one that comes later
// is passed over by the next read or wait (so is the line end owed by a key
// that kbd_key_accepted was told of).
int kbd_read_stream_key();
// kbd_wait_key over the host's keyboard_wait_input.
bool kbd_wait_stream_key(std::int64_t until_second);
// Forgets what the last byte taken left owed (for tests: another input from
// now on).
void kbd_forget_stream();

// The milliseconds from the calendar clock's now until `until_second`
// begins, at least 1 (the calendar seconds may tick a moment after the fine
// clock) and at most `most`.
std::int64_t kbd_ms_until(std::int64_t until_second, std::int64_t most);

}  // namespace morvik
