// The DOS host's way down to DOS and the BIOS. The program runs as a 32-bit
// image in protected mode, started by a small real-mode start (start.asm);
// every DOS or BIOS call goes down to real mode through these functions and
// comes back. Data passes through the transfer buffer, which lies below
// 1 MB. Low memory (PSP, MCBs, environments, the BIOS data area) is reached
// through low().
//
// main gets its arguments as DOS gave them: argv[0] the program's name,
// argv[1] the whole command tail after its leading blanks and tabs (no
// argv[1] when the tail is empty), envp none: environment() and
// program_path() read them from the PSP when first asked for, so that a run
// that needs neither pays nothing for them.
#pragma once

#include <cstdint>

namespace morvik::dos {

// The registers of a real-mode call: loaded before it, and holding what the
// call left after it.
struct rm_regs {
  std::uint32_t eax, ebx, ecx, edx, esi, edi, ebp;
  std::uint16_t ds, es;
  std::uint16_t flags;  // after the call: the flags it returned
};
inline constexpr std::uint16_t rm_carry = 0x0001;
inline constexpr std::uint16_t rm_zero = 0x0040;

// Calls real-mode interrupt `vector` (21h, 16h, 1Ah, 2Fh, ...) with `r`;
// interrupts are on during the call.
void rm_int(std::uint8_t vector, rm_regs& r);
// Calls the real-mode far procedure seg:off (the XMS driver's entry) the
// same way.
void rm_far_call(std::uint16_t seg, std::uint16_t off, rm_regs& r);

// A pointer through which the image reads and writes the byte at linear
// address `linear` (below 1 MB + 64 KB) and those after it.
std::uint8_t* low(std::uint32_t linear);
inline std::uint32_t linear(std::uint16_t seg, std::uint16_t off) { return (std::uint32_t{seg} << 4) + off; }

// What the start found and set up; valid from the first constructor on.
struct start_info {
  std::uint16_t psp;          // the program's PSP segment
  std::uint16_t tb_seg;       // the transfer buffer: its segment (offset 0) ...
  std::uint16_t tb_size;      // ... and its size in bytes (at least 4,096)
  std::uint16_t dos_version;  // INT 21h 30h: major in the low byte
  std::uint16_t break_seg;    // the PSP's word at 10h as the program found it
  std::uint16_t test_fault;   // test build: the forced point asked for (0: none)
  // DOS's clock as the start read it, just before it went up: INT 21h 2Ah's
  // CX and DX (year; month and day), then 2Ch's (hour and minute; second
  // and hundredths), the date read again after a time of 00:00.
  std::uint16_t date_cx, date_dx, time_cx, time_dx;
};
// The forced points of the test build (MORVIK_TEST_FAULT=v86, no387, noxms,
// break, crit, exception, gp, waitbreak); the start takes all but exception
// and gp itself. waitbreak raises Ctrl-Break as DOS takes it during a wait:
// at the start of a keyboard status (0Bh, which every wait asks) or of a
// buffered input (0Ah).
inline constexpr std::uint16_t rm_fault_v86 = 1;
inline constexpr std::uint16_t rm_fault_no387 = 2;
inline constexpr std::uint16_t rm_fault_noxms = 3;
inline constexpr std::uint16_t rm_fault_break = 4;
inline constexpr std::uint16_t rm_fault_crit = 5;
inline constexpr std::uint16_t rm_fault_exception = 6;
inline constexpr std::uint16_t rm_fault_gp = 7;
inline constexpr std::uint16_t rm_fault_wait_break = 8;
const start_info& start();
inline std::uint8_t* transfer_buffer() { return low(linear(start().tb_seg, 0)); }

// Before DOS's EXEC runs a child: the vectors a child expects are put back
// (INT 23h and INT 24h; the PSP's word at 10h is never changed) and the
// program's conventional memory is the start's alone. After the child:
// taken again.
void rm_release();
void rm_reclaim();

// The environment's "NAME=value" strings, where they lie in the program's
// own environment block (nothing changes it while the program runs), and a
// null pointer after them. Read only.
char** environment();
// The program's path, after the environment (DOS 3 and later); MORVIK.EXE
// where DOS gives none.
const char* program_path();

// While the speaker sounds (on: true), every way out of the program, a
// Ctrl-Break among them, silences it first: port 61h's bits 0 and 1 cleared.
void rm_speaker_guard(bool on);

// Ends the program with `status`: everything the start changed is put back
// (vectors, A20, the XMS block freed) and DOS is told the status.
[[noreturn]] void rm_exit(int status);

}  // namespace morvik::dos
