// Inside the DOS host only: what its file services share (dos/dirlist,
// drives, files, find, host_file, program_search and resolve): INT 21h with
// DOS's last error kept, names and data through the transfer buffer, the
// searches through a DTA at the buffer's start, and the DOS view of what a
// search found. Host paths are DOS's own names ("C:\SUB\FILE.TXT"); a drive's
// root is "C:".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "doslayer/dos/dta.h"
#include "doslayer/dos/realmode.h"
#include "doslayer/listing.h"

namespace morvik::dos {

// Calls INT 21h with `r`: true when DOS reports success (carry clear); else
// DOS's error code (AX) is kept as the last error.
bool int21(rm_regs& r);
// The error code of the last INT 21h call that failed, or of what failed
// since (note_error).
std::uint16_t last_error();
void note_error(std::uint16_t code);
// A write that moved fewer bytes than it was given: the disk is full.
inline constexpr std::uint16_t dos_err_disk_full = 39;

// Where a name handed to DOS lies in the transfer buffer: after the DTA.
inline constexpr std::uint16_t name_offset = 64;
// Puts host path `path` into the transfer buffer as DOS takes it
// (call_path) and points DS:DX at it. False when it does not fit.
bool name_arg(std::string_view path, rm_regs& r);

// The first entry DOS finds for `pattern` with the attribute bits
// `attributes`, or the next one of that search: true with it in `out`.
// Nothing else may use the transfer buffer between the calls of a search.
bool find_first(std::string_view pattern, std::uint8_t attributes, found_file& out);
bool find_next(found_file& out);
// The attribute bits of a search that finds every file and directory.
inline constexpr std::uint8_t every_entry = dos_attr_hidden | dos_attr_system | dos_attr_directory;

// A drive's root ("C:"), which has no entry of its own.
inline bool is_root(std::string_view path) { return path.size() == 2 && path[1] == ':'; }
// The attribute byte of host path `path` (INT 21h 4300h; a root is a
// directory). False when DOS finds nothing there.
bool attributes_of(std::string_view path, std::uint8_t& attributes);

// Writes all n bytes to DOS handle `handle` in pieces through the transfer
// buffer. False when they could not all be written (a full disk).
bool write_handle(std::uint16_t handle, const void* data, std::size_t n);
// One read of up to n bytes (at most the transfer buffer's size) from DOS
// handle `handle` into `buf` (INT 21h 3Fh): how many, or -1.
long read_handle(std::uint16_t handle, void* buf, std::size_t n);
// The information word of handle `handle` (IOCTL, INT 21h 4400h). False
// when DOS gives none (no such handle).
bool handle_info(std::uint16_t handle, std::uint16_t& info);
inline constexpr std::uint16_t handle_device = 0x80;         // a device, not a file
inline constexpr std::uint16_t handle_console_input = 0x01;  // of a device: the console's input
// Moves handle `handle` (INT 21h 42h): `method` 0 from the start, 1 from
// where it stands, 2 from the end. True with the new position in `at`.
bool move_handle(std::uint16_t handle, std::uint8_t method, std::uint32_t offset, std::uint32_t& at);
// Whether handle `h` leads to a device (4400h: bit 7 of its information).
bool device_handle(std::uint16_t h);
// Closes handle `handle` (3Eh). False when DOS could not.
bool close_handle(std::uint16_t handle);

// The DOS view of an entry a search found.
dosfs::entry_facts facts_of(std::uint8_t attributes, std::uint32_t size, std::uint16_t date, std::uint16_t time);

}  // namespace morvik::dos
