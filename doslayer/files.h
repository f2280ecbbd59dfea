// Files by DOS name: the only way the program reaches file contents and
// file facts. Every name goes through the layer's one DOS name resolution
// (drives, current directories, any case, '\' or '/', "..", short names), so
// no caller ever sees a host path, except `exec`, which must hand one to the
// host.
//
// Opening (status 0, or a DOS error: 2 file not found, 3 path not found,
// 4 too many open files, 5 access denied, 15 invalid drive):
//   read_text    "rt": a CR before a LF is dropped, a Ctrl-Z ends the file;
//   read_binary  "rb": the bytes as stored;
//   append_text  "at": written at the end, created when missing; every LF
//                is written as CR LF. A file whose attribute shows
//                read-only is refused (5) whoever runs the program, and a
//                Ctrl-Z that ends the file is removed first.
// A directory cannot be opened, nor anything through a name that ends in '\'
// or '/' (3 unless it is a directory). Opening never waits for the other end
// of a pipe or a device (on a POSIX host a FIFO without a writer reads as
// empty, one without a reader cannot be opened for writing). Reading is
// buffered (file_buffer_size: 64 KiB, 4 KiB on DOS; the first read after a
// seek fetches 4 KiB, so probes at many offsets stay cheap); every handle is closed by dos_close, which
// returns the status of the last writes. The host is reached through its
// handles, read and written in sequence (files_host.h).
//
// File facts follow DOS: the file-status query finds files of every
// attribute and subdirectories, then drive roots and other directories that
// have no entry of their own through the directory probe; times are local
// with even seconds, sizes the true byte count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "doslayer/dosname.h"
#include "doslayer/host_path.h"

namespace morvik {

enum class dos_mode : std::uint8_t { read_text, read_binary, append_text };

struct dos_file {
  int slot = -1;
  bool is_open() const { return slot >= 0; }
};

std::uint16_t dos_open(std::string_view dos_name, dos_mode mode, dos_file& f);
// Closes (nothing happens for a handle that is not open). 0, 29 when
// written bytes could not be written, or 30 when a read failed (the reads
// then ended early, as at the end of the file).
std::uint16_t dos_close(dos_file& f);

// The C fgets contract on a buffer of n bytes: reads up to and including the
// next LF, at most n - 1 characters, and ends them with a NUL. Returns the
// number of characters stored (a line may hold NUL bytes), or -1 when not a
// single character was left (end of file), when a read failed before the
// piece was complete, or when n < 1.
int dos_fgets(dos_file f, char* buf, int n);
// DOS's line reader works through a buffer of 132 bytes: a line of at most
// 131 characters, a longer one comes in pieces. lines, read, batch, the help
// file and the user lists of lookup are read that way.
inline constexpr std::size_t dos_line_buffer = 132;

// The same into a bounded text, as through a buffer of n bytes (n is at most
// the text's capacity + 1; 0 means exactly that); the text ends at its first
// NUL, as C's string functions would see it. 0, or -1 at the end of the file.
int dos_read_line(dos_file f, text_base& line, std::size_t n = 0);
// The number of lines dos_fgets with a buffer of n bytes (n >= 2) would
// return from here to the end of the file, counted without copying them.
std::uint16_t dos_count_lines(dos_file f, int n, std::uint64_t& count);
// Reads up to n bytes (translated in text mode); returns how many.
std::size_t dos_read(dos_file f, void* buf, std::size_t n);
// Seeks to `offset` bytes from the start. An offset of 2^31 or more fails
// (25), as a signed seek does; at or past the end succeeds.
std::uint16_t dos_seek(dos_file f, std::uint32_t offset);
std::uint16_t dos_file_size(dos_file f, std::uint64_t& size);
// Writes text (append_text: each LF as CR LF). 0 or 29.
std::uint16_t dos_write_text(dos_file f, std::string_view s);

// What the file-status query reports of a name.
struct dos_file_info {
  std::uint64_t size = 0;       // 0 for a directory
  dos_datetime written;         // last write, local time, even seconds
  std::uint8_t attributes = 0;  // the DOS attribute byte
};
// 0 when the name exists (a name with '*' or '?' never does), else 2 or 3.
// A name that DOS finds no entry for but that can be made the current
// directory (C:\, \, SUB\, .. at a root) exists as a directory of size 0
// dated 1980-01-01 00:00:00; the probe is tried only for names holding a
// '.', '/' or '\', as in DOS.
std::uint16_t dos_file_status(std::string_view dos_name, dos_file_info& info);
// The DOS attribute byte of a name (16 for every directory, drive roots
// included). 0, or a DOS error.
std::uint16_t dos_get_attributes(std::string_view dos_name, std::uint8_t& attributes);
// The directory probe: 0 when the name could be made its drive's current
// directory (and back again); the program's current directories stay as
// they were. Else 3 (or 15 for a missing drive).
std::uint16_t dos_probe_directory(std::string_view dos_name);

// Resolves a DOS name for `exec` (see dos_find_program): 0 and the host
// path when it names an existing file that is not a directory, else a DOS
// error.
std::uint16_t dos_resolve_exec(std::string_view dos_name, host_path_text& path);

// Opens a file by its host path, without the DOS name resolution, as
// dos_open opens a DOS name (same modes, statuses and refusal of a
// directory).
std::uint16_t dos_open_host(std::string_view host_path, dos_mode mode, dos_file& f);
// The program's own executable as the host names it (with no symbolic link
// in the way). 0, or 2 when the host cannot tell.
std::uint16_t dos_program_file(host_path_text& path);
// Opens a data file installed with the program, as dos_open_host opens a
// path: NAME in the first of the host's data folders that holds it, each
// relative to the folder of the program's own executable. Linux: only
// ../share/morvik/ (bin/morvik and share/morvik/NAME under one prefix; the
// build tree is laid out the same way). Windows: beside morvik.exe. DOS:
// beside MORVIK.EXE, then ..\DOC\MORVIK\ (a FreeDOS package's BIN\ and
// DOC\MORVIK\). 0, else the status of the last folder tried (2 when the
// host cannot name the program or the path is too long).
std::uint16_t dos_open_program_data(std::string_view name, dos_mode mode, dos_file& f);

}  // namespace morvik
