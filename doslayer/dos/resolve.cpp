// What the DOS name resolution asks of the DOS host (resolve_host.h): names
// joined with '\', and what DOS says of a path (INT 21h 4300h). DOS finds a
// name in any case, and it cuts a name to 8.3 as its own calls do, so the
// listing is read only for a name DOS does not find.
#include "doslayer/dos/fs.h"
#include "doslayer/resolve_host.h"

namespace morvik {

namespace dos {

namespace {
std::uint16_t error = 0;
}  // namespace

bool int21(rm_regs& r) {
  rm_int(0x21, r);
  if ((r.flags & rm_carry) == 0) return true;
  error = static_cast<std::uint16_t>(r.eax);
  return false;
}

std::uint16_t last_error() { return error; }
void note_error(std::uint16_t code) { error = code; }

bool name_arg(std::string_view path, rm_regs& r) {
  auto* at = reinterpret_cast<char*>(transfer_buffer() + name_offset);
  if (!call_path(path, at, start().tb_size - name_offset)) return false;
  r.ds = start().tb_seg;
  r.edx = name_offset;
  return true;
}

bool attributes_of(std::string_view path, std::uint8_t& attributes) {
  if (is_root(path)) {
    attributes = dos_attr_directory;
    return true;
  }
  rm_regs r{};
  r.eax = 0x4300;
  if (!name_arg(path, r) || !int21(r)) return false;
  attributes = static_cast<std::uint8_t>(r.ecx);
  return true;
}

}  // namespace dos

namespace host {

const char path_separator = '\\';

bool holds_name(std::string_view name) {
  for (char c : name)
    if (c == ':' || dos_is_control(c)) return false;
  return true;
}

path_kind kind_at(const host_path_text& path, bool /*dangling*/) {
  std::uint8_t attributes = 0;
  if (!dos::attributes_of(path.view(), attributes)) return path_kind::missing;
  return (attributes & dos_attr_directory) != 0 ? path_kind::directory : path_kind::other;
}

}  // namespace host

}  // namespace morvik
