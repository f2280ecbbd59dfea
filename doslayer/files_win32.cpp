// Files on Windows: until they are done here, no file can be opened or
// asked about.
#include "doslayer/files.h"

namespace morvik {

// The slot becomes -1 on failure too, so a dos_file that the caller uses again does not keep the
// slot of an earlier open.
std::uint16_t dos_open(std::string_view, dos_mode, dos_file& f) {
  f.slot = -1;
  return dos_err_file_not_found;
}

std::uint16_t dos_open_host(std::string_view, dos_mode, dos_file& f) {
  f.slot = -1;
  return dos_err_file_not_found;
}

// Reports success for any handle, so clean-up code that closes after a failed open sees no second
// error, however often it runs.
std::uint16_t dos_close(dos_file& f) {
  f.slot = -1;
  return 0;
}

// The buffer is not written, not even with a NUL.
int dos_fgets(dos_file, char*, int) { return -1; }

int dos_read_line(dos_file, text_base& line, std::size_t) {
  line.clear();
  return -1;
}

std::uint16_t dos_count_lines(dos_file, int, std::uint64_t& count) {
  count = 0;
  return dos_err_invalid_handle;
}

std::size_t dos_read(dos_file, void*, std::size_t) { return 0; }

std::uint16_t dos_seek(dos_file, std::uint32_t) { return dos_err_invalid_handle; }

std::uint16_t dos_file_size(dos_file, std::uint64_t& size) {
  size = 0;
  return dos_err_invalid_handle;
}

std::uint16_t dos_write_text(dos_file, std::string_view) { return dos_err_invalid_handle; }

// Unlike dos_file_size, this leaves its output unwritten, so the status has to be looked at first.
std::uint16_t dos_file_status(std::string_view, dos_file_info&) { return dos_err_file_not_found; }

std::uint16_t dos_get_attributes(std::string_view, std::uint8_t&) { return dos_err_file_not_found; }

std::uint16_t dos_probe_directory(std::string_view) { return dos_err_path_not_found; }

std::uint16_t dos_resolve_exec(std::string_view, host_path_text& path) {
  path.clear();
  return dos_err_file_not_found;
}

}  // namespace morvik
