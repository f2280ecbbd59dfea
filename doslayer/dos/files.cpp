// Files on DOS (files_host.h): DOS's handles (INT 21h 3Dh, 5Bh, 3Fh, 40h,
// 42h, 3Eh), their bytes through the transfer buffer in pieces of its size,
// and the facts of a path as a search finds them. A device (4400h) is read
// and written as it comes, never moved in.
#include <cstring>

#include "doslayer/dos/fs.h"
#include "doslayer/files.h"
#include "doslayer/files_host.h"

namespace morvik {

namespace dos {

dosfs::entry_facts facts_of(std::uint8_t attributes, std::uint32_t size, std::uint16_t date, std::uint16_t time) {
  dosfs::entry_facts f;
  f.attributes = static_cast<std::uint8_t>(attributes & 0x3F);
  f.size = (attributes & dos_attr_directory) != 0 ? 0 : size;
  f.written = datetime_of(date, time);
  return f;
}

bool write_handle(std::uint16_t handle, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  const std::size_t piece_max = start().tb_size;
  while (n > 0) {
    const std::size_t piece = n < piece_max ? n : piece_max;
    std::memcpy(transfer_buffer(), p, piece);
    rm_regs r{};
    r.eax = 0x4000;
    r.ebx = handle;
    r.ecx = static_cast<std::uint32_t>(piece);
    r.ds = start().tb_seg;
    r.edx = 0;
    if (!int21(r)) return false;
    if ((r.eax & 0xFFFF) != piece) {
      note_error(dos_err_disk_full);
      return false;
    }
    p += piece;
    n -= piece;
  }
  return true;
}

long read_handle(std::uint16_t handle, void* buf, std::size_t n) {
  rm_regs r{};
  r.eax = 0x3F00;
  r.ebx = handle;
  r.ecx = static_cast<std::uint32_t>(n);
  r.ds = start().tb_seg;
  r.edx = 0;
  if (!int21(r)) return -1;
  const std::size_t got = r.eax & 0xFFFF;
  std::memcpy(buf, transfer_buffer(), got);
  return static_cast<long>(got);
}

bool handle_info(std::uint16_t handle, std::uint16_t& info) {
  rm_regs r{};
  r.eax = 0x4400;
  r.ebx = handle;
  if (!int21(r)) return false;
  info = static_cast<std::uint16_t>(r.edx);
  return true;
}

bool move_handle(std::uint16_t handle, std::uint8_t method, std::uint32_t offset, std::uint32_t& at) {
  rm_regs r{};
  r.eax = 0x4200u | method;
  r.ebx = handle;
  r.ecx = offset >> 16;
  r.edx = offset & 0xFFFF;
  if (!int21(r)) return false;
  at = ((r.edx & 0xFFFF) << 16) | (r.eax & 0xFFFF);
  return true;
}

bool device_handle(std::uint16_t h) {
  std::uint16_t info = 0;
  return handle_info(h, info) && (info & handle_device) != 0;
}

}  // namespace dos

namespace {

// The handles that lead to a device, by DOS handle (told when opened).
unsigned char devices[32];
bool is_device(std::uint16_t h) { return h < 256 && (devices[h >> 3] & (1u << (h & 7))) != 0; }
void mark_device(std::uint16_t h, bool device) {
  if (h >= 256) return;
  const auto bit = static_cast<unsigned char>(1u << (h & 7));
  devices[h >> 3] = static_cast<unsigned char>(device ? devices[h >> 3] | bit : devices[h >> 3] & ~bit);
}

std::uint16_t handle_of(std::intptr_t h) { return static_cast<std::uint16_t>(h); }

// DOS's errors as the layer reports them: its own codes where they are the
// layer's, else "access denied" (a critical error that failed, a share
// violation, ...).
std::uint16_t error_of(std::uint16_t e) {
  switch (e) {
    case dos_err_file_not_found:
    case dos_err_path_not_found:
    case dos_err_too_many_open:
    case dos_err_invalid_drive: return e;
    default: return dos_err_access_denied;
  }
}

// Opens `path` with access `access` (0 read, 2 read and write): the handle,
// or false with DOS's error.
bool open_handle(const char* path, std::uint8_t access, std::uint16_t& h) {
  dos::rm_regs r{};
  r.eax = 0x3D00u | access;
  if (!dos::name_arg(path, r) || !dos::int21(r)) return false;
  h = static_cast<std::uint16_t>(r.eax);
  return true;
}

// Makes `path`, which DOS found nothing at (5Bh, which fails with "file
// exists", 80, should something have come there since; on a DOS before 3.0,
// which has no 5Bh, 3Ch): true with the handle.
constexpr std::uint16_t dos_err_file_exists = 80;
bool create_new(const char* path, std::uint16_t& h) {
  for (std::uint32_t call : {0x5B00u, 0x3C00u}) {
    dos::rm_regs r{};
    r.eax = call;
    r.ecx = 0;
    if (!dos::name_arg(path, r)) return false;
    if (dos::int21(r)) {
      h = static_cast<std::uint16_t>(r.eax);
      return true;
    }
    if (dos::last_error() != 1) return false;  // not "invalid function"
  }
  return false;
}

// Cuts the file where handle `h` stands (a write of no bytes).
bool cut_here(std::uint16_t h) {
  dos::rm_regs r{};
  r.eax = 0x4000;
  r.ebx = h;
  r.ecx = 0;
  r.ds = dos::start().tb_seg;
  r.edx = 0;
  return dos::int21(r);
}

// What DOS's own appending does first to a file that was there: a Ctrl-Z
// that ends it is removed. The handle is left at the end. False when the
// file cannot be read or cut.
bool drop_final_ctrl_z(std::uint16_t h) {
  std::uint32_t size = 0, at = 0;
  if (!dos::move_handle(h, 2, 0, size)) return false;
  if (size == 0) return true;
  unsigned char c = 0;
  if (!dos::move_handle(h, 0, size - 1, at) || dos::read_handle(h, &c, 1) != 1) return false;
  return c != 0x1A || (dos::move_handle(h, 0, size - 1, at) && cut_here(h));
}

}  // namespace

namespace dos {

bool close_handle(std::uint16_t handle) {
  mark_device(handle, false);
  rm_regs r{};
  r.eax = 0x3E00;
  r.ebx = handle;
  return int21(r);
}

}  // namespace dos

namespace host {

std::uint16_t open_file(const char* path, dos_mode mode, bool create, std::intptr_t& handle, bool& created) {
  created = false;
  // A directory is never opened; a file whose attribute shows read-only is
  // never appended to.
  std::uint8_t attributes = 0;
  const bool there = dos::attributes_of(path, attributes);
  if (there && (attributes & dos_attr_directory) != 0) return dos_err_access_denied;
  const bool append = mode == dos_mode::append_text;
  if (append && there && (attributes & dos_attr_readonly) != 0) return dos_err_access_denied;
  std::uint16_t h = 0;
  if (append && !there && create && create_new(path, h)) {
    created = true;
  } else if (append && !there && create && dos::last_error() != dos_err_file_exists) {
    return error_of(dos::last_error());
  } else if (!open_handle(path, append ? 2 : 0, h)) {
    return error_of(dos::last_error());
  }
  const bool device = dos::device_handle(h);
  mark_device(h, device);
  if (append && !created && !device && !drop_final_ctrl_z(h)) {
    dos::close_handle(h);
    return dos_err_access_denied;
  }
  handle = h;
  return 0;
}

bool path_facts(const dosfs::resolved& r, bool /*dangling*/, dosfs::entry_facts& out) {
  if (r.at_root()) {  // no entry of its own: a directory dated as DOS dates it
    out = dosfs::entry_facts{};
    out.attributes = dos_attr_directory;
    return true;
  }
  dos::found_file f;
  if (!dos::find_first(r.path.view(), dos::every_entry, f)) return false;
  out = dos::facts_of(f.attributes, f.size, f.date, f.time);
  return true;
}

long long file_read(std::intptr_t handle, void* buf, std::size_t n) {
  const std::uint16_t h = handle_of(handle);
  const std::size_t piece_max = dos::start().tb_size;
  auto* p = static_cast<unsigned char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    const std::size_t want = n - done < piece_max ? n - done : piece_max;
    const long got = dos::read_handle(h, p + done, want);
    if (got < 0) return done > 0 ? static_cast<long long>(done) : -1;
    done += static_cast<std::size_t>(got);
    if (static_cast<std::size_t>(got) < want) break;  // the end, or a device's line
  }
  return static_cast<long long>(done);
}

bool file_write(std::intptr_t handle, const void* data, std::size_t n) {
  const std::uint16_t h = handle_of(handle);
  std::uint32_t at = 0;
  if (!is_device(h) && !dos::move_handle(h, 2, 0, at)) return false;
  return dos::write_handle(h, data, n);
}

seek_result file_seek(std::intptr_t handle, std::uint32_t offset) {
  const std::uint16_t h = handle_of(handle);
  if (is_device(h)) return seek_result::cannot_seek;
  std::uint32_t at = 0;
  return dos::move_handle(h, 0, offset, at) ? seek_result::done : seek_result::failed;
}

bool file_size(std::intptr_t handle, std::uint64_t& size) {
  const std::uint16_t h = handle_of(handle);
  if (is_device(h)) {
    size = 0;
    return true;
  }
  std::uint32_t here = 0, end = 0, back = 0;
  if (!dos::move_handle(h, 1, 0, here) || !dos::move_handle(h, 2, 0, end) || !dos::move_handle(h, 0, here, back)) return false;
  size = end;
  return true;
}

bool file_close(std::intptr_t handle) { return dos::close_handle(handle_of(handle)); }

}  // namespace host

}  // namespace morvik
