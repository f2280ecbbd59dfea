// The start's own test program, over realmode.h alone (no host services):
// it writes through INT 21h 40h and ends with the status it is asked for.
//   SMOKE                 writes "smoke: running", status 0
//   SMOKE exit N          status N
//   SMOKE open FILE       opens FILE (INT 21h 3Dh): "can't open" and 255 when
//                         DOS refuses (a critical error failed, say)
//   SMOKE ticks           computes for three seconds of the CMOS clock with no
//                         DOS call and writes the BIOS ticks that passed
//   SMOKE args            writes its arguments, its path and three of its
//                         environment
//   SMOKE numbers         writes the bits of hard cases of from_chars, powl,
//                         fmodl and truncl, and 64-bit quotients
//   SMOKE exec PROGRAM    writes "exec", runs PROGRAM (INT 21h 4B00h) between
//                         rm_release and rm_reclaim, and ends with its status
//   SMOKE new max|large   frees a small block, then asks for SIZE_MAX bytes
//                         (an array's size that overflowed) or 200 MB: each
//                         must end the program out of memory
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "doslayer/dos/realmode.h"

namespace {

using namespace morvik::dos;

void write(int handle, const char* s, std::uint32_t n) {
  char* tb = reinterpret_cast<char*>(transfer_buffer());
  for (std::uint32_t i = 0; i < n; ++i) tb[i] = s[i];
  rm_regs r{};
  r.eax = 0x4000;
  r.ebx = static_cast<std::uint32_t>(handle);
  r.ecx = n;
  r.ds = start().tb_seg;
  rm_int(0x21, r);
}

std::uint32_t length(const char* s) {
  std::uint32_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

void say(const char* s) { write(1, s, length(s)); }

void say_number(std::uint32_t v) {
  char digits[12];
  int i = 11;
  digits[i] = '\0';
  do {
    digits[--i] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  say(digits + i);
}

void say_hex(std::uint64_t v) {
  char digits[17];
  for (int i = 15; i >= 0; --i, v >>= 4) digits[i] = "0123456789abcdef"[v & 15];
  digits[16] = '\0';
  say(digits);
}

void say_bits(const char* what, long double v) {
  double d = static_cast<double>(v);
  std::uint64_t b = 0;
  std::memcpy(&b, &d, sizeof b);
  say(what);
  say(" ");
  say_hex(b);
  say("\r\n");
}

int numbers() {
  const char* const texts[] = {"9007199254740993",       "2.2250738585072011e-308", "0.1", "1.7976931348623158e308", "1e309",
                               "4.9406564584124654e-324"};
  for (const char* t : texts) {
    double d = 0;
    auto r = std::from_chars(t, t + length(t), d, std::chars_format::general);
    say(t);
    say_bits("", d);
    if (r.ec != std::errc{}) say("out of range\r\n");
  }
  // Powers whose double DOSBox's x87, which computes in doubles, gives
  // as a 387 does.
  static volatile long double operands[][2] = {{2, 10}, {10, 0.5L}, {2.5L, -3}, {7, 1.0L / 3}, {10, 22},
                                               {3, 40}, {2, -1074}, {10, -5},   {0.5L, 0.5L}};
  for (auto& o : operands) say_bits("pow", std::pow(o[0], o[1]));
  volatile long double a = 10.5L, b = 3, c = -2.75L;
  say_bits("fmod", std::fmod(a, b));
  say_bits("trunc", std::trunc(c));
  volatile std::uint64_t n = 0xFEDCBA9876543210ull;
  volatile std::uint32_t m = 12345;
  say("div ");
  say_hex(n / m);
  say(" ");
  say_number(static_cast<std::uint32_t>(n % m));
  volatile std::int64_t s = -9000000000000000000ll;
  volatile std::int64_t seven = 7;
  say(" ");
  say_hex(static_cast<std::uint64_t>(s / seven));
  say("\r\n");
  return 0;
}

bool starts(const char* s, const char* word) {
  while (*word != '\0') {
    if (*s++ != *word++) return false;
  }
  return true;
}

std::uint8_t cmos_seconds() {
  std::uint8_t v = 0;
  asm volatile("movb $0, %%al\n\toutb %%al, $0x70\n\tinb $0x71, %%al" : "=a"(v));
  return v;
}

std::uint32_t bios_ticks() { return *reinterpret_cast<volatile std::uint32_t*>(low(0x46C)); }

int ticks() {
  // From one change of the CMOS seconds to the third after it: three seconds.
  std::uint8_t s = cmos_seconds();
  while (cmos_seconds() == s) {
  }
  std::uint32_t t0 = bios_ticks();
  volatile std::uint32_t work = 0;
  for (int changes = 0; changes < 4;) {
    std::uint8_t now = cmos_seconds();
    if (now != s) {
      s = now;
      if (++changes == 1) t0 = bios_ticks();
    }
    for (int i = 0; i < 1000; ++i) work = work * 3 + 1;
  }
  say("ticks ");
  say_number(bios_ticks() - t0);
  say("\r\n");
  return 0;
}

int open(const char* name) {
  char* tb = reinterpret_cast<char*>(transfer_buffer());
  std::uint32_t n = length(name);
  for (std::uint32_t i = 0; i <= n; ++i) tb[i] = name[i];
  rm_regs r{};
  r.eax = 0x3D00;
  r.ds = start().tb_seg;
  rm_int(0x21, r);
  if (r.flags & rm_carry) {
    say(name);
    say(": can't open\r\n");
    return 255;
  }
  r.ebx = r.eax & 0xFFFF;
  r.eax = 0x3E00;
  rm_int(0x21, r);
  say("opened\r\n");
  return 0;
}

int exec(const char* name) {
  say("exec\r\n");
  std::uint8_t* tb = transfer_buffer();
  std::uint32_t n = length(name);
  for (std::uint32_t i = 0; i <= n; ++i) tb[i] = static_cast<std::uint8_t>(name[i]);
  // The parameter block at 80h: the environment (a copy of this one's), the
  // tail at 100h (empty) and two FCBs at 110h (empty).
  std::uint16_t seg = start().tb_seg;
  const std::uint16_t block[7] = {0, 0x100, seg, 0x110, seg, 0x110, seg};
  for (int i = 0; i < 7; ++i) {
    tb[0x80 + 2 * i] = static_cast<std::uint8_t>(block[i]);
    tb[0x81 + 2 * i] = static_cast<std::uint8_t>(block[i] >> 8);
  }
  for (int i = 0x100; i < 0x130; ++i) tb[i] = 0;
  tb[0x101] = '\r';
  rm_regs r{};
  r.eax = 0x4B00;
  r.ds = seg;
  r.es = seg;
  r.ebx = 0x80;
  rm_release();
  rm_int(0x21, r);
  rm_reclaim();
  if (r.flags & rm_carry) {
    say("can't run\r\n");
    return 255;
  }
  r = rm_regs{};
  r.eax = 0x4D00;
  rm_int(0x21, r);
  return static_cast<int>(r.eax & 0xFF);
}

// A request the heap cannot meet ends the program; one that returns is told.
int allocate(std::size_t n) {
  ::operator delete(::operator new(1));
  void* p = ::operator new(n);
  say(p != nullptr ? "allocated\r\n" : "null\r\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv, char**) {
  const char* arg = argc > 1 ? argv[1] : "";
  if (starts(arg, "exit ")) {
    std::uint32_t v = 0;
    for (const char* p = arg + 5; *p >= '0' && *p <= '9'; ++p) v = v * 10 + static_cast<std::uint32_t>(*p - '0');
    return static_cast<int>(v);
  }
  if (starts(arg, "open ")) return open(arg + 5);
  if (starts(arg, "ticks")) return ticks();
  if (starts(arg, "exec ")) return exec(arg + 5);
  if (starts(arg, "numbers")) return numbers();
  if (starts(arg, "new max")) return allocate(static_cast<std::size_t>(-1));
  if (starts(arg, "new large")) return allocate(std::size_t{200} << 20);
  if (starts(arg, "args")) {
    say("argc ");
    say_number(static_cast<std::uint32_t>(argc));
    say(" [");
    say(program_path());
    say("] [");
    say(arg);
    say("]\r\n");
    char** envp = environment();
    for (int i = 0; i < 3 && envp[i] != nullptr; ++i) {
      say(envp[i]);
      say("\r\n");
    }
    return 0;
  }
  say("smoke: running\r\n");
  return 0;
}
