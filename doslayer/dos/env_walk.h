// The walk from the program to the environment block of the command
// interpreter that runs it, over low memory as DOS lays it out: the word at
// offset 10h of the program's PSP (the segment of the Ctrl-Break address DOS
// saved there) is the interpreter's PSP, its word at 2Ch the environment
// (0: the block right after the interpreter's own), and the memory control
// block before the environment gives its size.
//
// A secondary COMMAND.COM that left the Ctrl-Break address as it found it
// (DOSBox's, which `COMMAND /C` starts, does) stands between the program and
// the interpreter that address leads to: the nearest program named COMMAND
// on the chain of parents (the PSP's word at 16h) up to that interpreter is
// the one that runs the program. On DOS, whose COMMAND.COM takes the address
// at every start, there is none.
//
// Before the block is handed out, the walk checks what it found: a PSP that
// begins with INT 20h (CD 20), an environment whose MCB is a chain's ('M' or
// 'Z') and belongs to that PSP, lying within low memory, and entries that end
// within the block. Plain arithmetic over bytes: the host reads low memory
// through it, the tests an image of it.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "doslayer/master.h"

namespace morvik::dos {

// Low memory: `at(linear)` points at the byte at that linear address, and
// the bytes after it (`base`: the address of linear 0, whose sum with a
// linear address may wrap around); addresses from `end` on cannot be read.
struct low_memory {
  std::uintptr_t base;
  std::uint32_t end;
  std::uint8_t* at(std::uint32_t linear) const { return reinterpret_cast<std::uint8_t*>(base + linear); }
};

// What the walk found.
struct interpreter_env {
  std::uint16_t psp = 0;       // the interpreter's PSP
  std::uint16_t segment = 0;   // its environment block
  std::uint32_t capacity = 0;  // the block's size in bytes (16 x its MCB's paragraphs)
  bool after_own = false;      // the PSP's word at 2Ch was 0
};

// Walks from `break_seg` (the program's PSP word at 10h as it found it) and
// from the program's own PSP `own` up the chain of its parents.
// 0 with `found` filled, or -1 with the reason in `why` (a phrase such as
// "segment 1234h holds no program segment prefix").
int walk_to_interpreter(const low_memory& mem, std::uint16_t own, std::uint16_t break_seg, interpreter_env& found,
                        text_base& why);

// The block that `found` names, as the editing rules take it: in place.
env_block interpreter_block(const low_memory& mem, const interpreter_env& found);

}  // namespace morvik::dos
