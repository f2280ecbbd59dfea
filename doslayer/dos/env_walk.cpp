#include "doslayer/dos/env_walk.h"

#include <cstring>

namespace morvik::dos {

namespace {

constexpr std::uint32_t psp_size = 0x100;
constexpr std::uint32_t psp_parent = 0x16;
constexpr std::uint32_t psp_environment = 0x2C;
constexpr std::uint32_t mcb_name = 8;
constexpr int max_parents = 32;
constexpr std::uint32_t mcb_owner = 1;
constexpr std::uint32_t mcb_paragraphs = 3;

std::uint32_t base_of(std::uint32_t segment) { return segment << 4; }

// Whether the `n` bytes from `linear` lie within low memory.
bool readable(const low_memory& mem, std::uint32_t linear, std::uint32_t n) { return linear < mem.end && n <= mem.end - linear; }

std::uint16_t word_at(const low_memory& mem, std::uint32_t linear) {
  const std::uint8_t* p = mem.at(linear);
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void append_segment(text_base& out, std::uint32_t segment) {
  static constexpr char digits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(digits[(segment >> shift) & 0xF]);
  out.push_back('h');
}

bool is_psp(const low_memory& mem, std::uint32_t segment) {
  return segment != 0 && readable(mem, base_of(segment), psp_size) && mem.at(base_of(segment))[0] == 0xCD &&
         mem.at(base_of(segment))[1] == 0x20;
}

// Whether the MCB before the PSP at `segment` names its program COMMAND
// (DOS 4 and later write the name there, without its extension).
bool named_command(const low_memory& mem, std::uint32_t segment) {
  if (!readable(mem, base_of(segment - 1), 16)) return false;
  const std::uint8_t* name = mem.at(base_of(segment - 1) + mcb_name);
  static constexpr char command[] = "COMMAND";
  for (int i = 0; i < 7; ++i) {
    if (name[i] != command[i]) return false;
  }
  return name[7] == 0 || name[7] == ' ';
}

// The interpreter that runs the program: the one `break_seg` leads to, or
// a secondary COMMAND on the chain of parents before it.
std::uint32_t nearest_interpreter(const low_memory& mem, std::uint32_t own, std::uint32_t break_seg) {
  if (!is_psp(mem, own)) return break_seg;
  std::uint32_t at = word_at(mem, base_of(own) + psp_parent);
  for (int depth = 0; depth < max_parents && at != break_seg && at != own && is_psp(mem, at); ++depth) {
    if (named_command(mem, at)) return at;
    const std::uint32_t parent = word_at(mem, base_of(at) + psp_parent);
    if (parent == at) break;
    at = parent;
  }
  return break_seg;
}

int refuse(text_base& why, std::string_view before, std::uint32_t segment, std::string_view after) {
  why.clear();
  why.append(before);
  append_segment(why, segment);
  why.append(after);
  return -1;
}

// The MCB of the block at `segment` (the paragraph before it): its
// signature checked; 0 with its owner and size, else -1.
int memory_block(const low_memory& mem, std::uint32_t segment, std::uint16_t& owner, std::uint16_t& paragraphs) {
  if (segment == 0 || !readable(mem, base_of(segment - 1), 16)) return -1;
  const std::uint8_t signature = *mem.at(base_of(segment - 1));
  if (signature != 'M' && signature != 'Z') return -1;
  owner = word_at(mem, base_of(segment - 1) + mcb_owner);
  paragraphs = word_at(mem, base_of(segment - 1) + mcb_paragraphs);
  return 0;
}

}  // namespace

int walk_to_interpreter(const low_memory& mem, std::uint16_t own, std::uint16_t break_seg, interpreter_env& found,
                        text_base& why) {
  found = interpreter_env{};
  if (!is_psp(mem, break_seg))
    return refuse(why, "segment ", break_seg, ", where the program's Ctrl-Break address leads, holds no program segment prefix");
  const std::uint32_t psp = nearest_interpreter(mem, own, break_seg);
  std::uint32_t env = word_at(mem, base_of(psp) + psp_environment);
  std::uint16_t owner = 0;
  std::uint16_t paragraphs = 0;
  if (env == 0) {
    // The block right after the interpreter's own.
    if (memory_block(mem, psp, owner, paragraphs) != 0 || *mem.at(base_of(psp - 1)) != 'M')
      return refuse(why, "the command interpreter at ", psp, " has no environment and no memory block after its own");
    env = psp + paragraphs + 1;
    if (env > 0xFFFF) return refuse(why, "the command interpreter at ", psp, " has no memory block after its own");
    found.after_own = true;
  }
  if (memory_block(mem, env, owner, paragraphs) != 0)
    return refuse(why, "the environment at ", env, " has no memory control block");
  if (owner != psp) {
    refuse(why, "the environment at ", env, " belongs to the program at ");
    append_segment(why, owner);
    why.append(", not to the command interpreter at ");
    append_segment(why, psp);
    return -1;
  }
  const std::uint32_t capacity = std::uint32_t{paragraphs} * 16;
  if (!readable(mem, base_of(env), capacity))
    return refuse(why, "the environment at ", env, " reaches past the end of low memory");
  // The entries, then the empty one, within the block.
  const std::uint8_t* block = mem.at(base_of(env));
  std::uint32_t pos = 0;
  for (;;) {
    if (pos >= capacity) return refuse(why, "the entries of the environment at ", env, " do not end within it");
    if (block[pos] == 0) break;
    const void* end = std::memchr(block + pos, 0, capacity - pos);
    pos = end != nullptr ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(end) - block) : capacity;
    ++pos;
  }
  found.psp = static_cast<std::uint16_t>(psp);
  found.segment = static_cast<std::uint16_t>(env);
  found.capacity = capacity;
  return 0;
}

env_block interpreter_block(const low_memory& mem, const interpreter_env& found) {
  env_block blk;
  blk.data = reinterpret_cast<char*>(mem.at(base_of(found.segment)));
  blk.capacity = found.capacity;
  return blk;
}

}  // namespace morvik::dos
