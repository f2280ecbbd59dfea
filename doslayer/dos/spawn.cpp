// Running a program on DOS: EXEC (INT 21h 4B00h) with its parameter block,
// the command tail and the program's name in the transfer buffer, and the
// return code from INT 21h 4Dh. EXEC runs .COM and .EXE programs only; any
// other file (a batch file) is refused before DOS would run its bytes. The
// child gets the program's own environment: DOS's copy of it, which nothing
// here changes.
#include <cstring>

#include "base/text.h"
#include "doslayer/console.h"
#include "doslayer/dos/realmode.h"
#include "doslayer/drives.h"
#include "doslayer/process.h"
#include "doslayer/spawn.h"

namespace morvik {

namespace {

// Where each part lies in the transfer buffer.
constexpr std::uint16_t params_at = 0x00;  // 14 bytes
constexpr std::uint16_t fcb_at = 0x20;     // an empty FCB, 37 bytes, for both
constexpr std::uint16_t tail_at = 0x80;    // count, at most 126 bytes, CR
constexpr std::uint16_t name_at = 0x100;   // the program's name, ASCIIZ
constexpr std::size_t tail_max = 126;

bool ends_with_nocase(std::string_view s, std::string_view end) {
  if (s.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    if (to_lower_ascii(s[s.size() - end.size() + i]) != end[i]) return false;
  }
  return true;
}

void put_word(std::uint8_t* p, std::uint16_t w) {
  p[0] = static_cast<std::uint8_t>(w & 0xFF);
  p[1] = static_cast<std::uint8_t>(w >> 8);
}

// The tail as COMMAND.COM gives one: a blank before each argument, the
// count first and a CR after. False when it is longer than DOS holds.
bool put_tail(std::uint8_t* at, char* const* argv) {
  std::size_t n = 0;
  for (char* const* w = argv + 1; *w != nullptr; ++w) {
    std::size_t len = std::strlen(*w);
    if (n + 1 + len > tail_max) return false;
    at[1 + n++] = ' ';
    std::memcpy(at + 1 + n, *w, len);
    n += len;
  }
  at[0] = static_cast<std::uint8_t>(n);
  at[1 + n] = '\r';
  return true;
}

spawn_error error_of(std::uint16_t e) {
  switch (e) {
    case 2:
    case 3: return spawn_error::not_found;
    case 5:
    case 11: return spawn_error::not_executable;
    case 8: return spawn_error::no_memory;
    default: return spawn_error::other;
  }
}

}  // namespace

spawn_error dos_spawn(const char* path, char* const* argv, char* const* envp, std::uint32_t& result) {
  std::string_view name(path);
  if (!ends_with_nocase(name, ".com") && !ends_with_nocase(name, ".exe")) return spawn_error::not_executable;
  // The program's own environment is the only one a child is given here.
  if (envp != nullptr && envp != dos_startup_environ()) return spawn_error::other;
  const std::uint16_t seg = dos::start().tb_seg;
  std::uint8_t* tb = dos::transfer_buffer();
  if (name.size() + 1 > std::size_t{dos::start().tb_size} - name_at) return spawn_error::not_found;
  if (!put_tail(tb + tail_at, argv)) return spawn_error::other;
  std::memcpy(tb + name_at, name.data(), name.size());
  tb[name_at + name.size()] = '\0';
  std::memset(tb + fcb_at, 0, 37);
  std::memset(tb + fcb_at + 1, ' ', 11);
  std::uint8_t* params = tb + params_at;
  put_word(params, 0);  // the environment: a copy of the program's own
  put_word(params + 2, tail_at);
  put_word(params + 4, seg);
  put_word(params + 6, fcb_at);
  put_word(params + 8, seg);
  put_word(params + 10, fcb_at);
  put_word(params + 12, seg);

  con_flush();  // what this program wrote comes before what the child writes
  dos::rm_regs r{};
  r.eax = 0x4B00;
  r.ds = seg;
  r.edx = name_at;
  r.es = seg;
  r.ebx = params_at;
  dos::rm_release();
  dos::rm_int(0x21, r);
  dos::rm_reclaim();
  // The child shares this program's current drive and directories, and may
  // have moved them or changed what the listings hold: they are read afresh.
  dos_drives_reset();
  if ((r.flags & dos::rm_carry) != 0) return error_of(static_cast<std::uint16_t>(r.eax & 0xFFFF));
  dos::rm_regs code{};
  code.eax = 0x4D00;
  dos::rm_int(0x21, code);
  result = code.eax & 0xFFFF;  // 256 x the kind of ending + the exit code
  return spawn_error::none;
}

}  // namespace morvik
