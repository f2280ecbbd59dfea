// The image's entry after its static constructors: main's arguments made
// from what DOS gave the program, then main, then the way out.
//   argv[0]  the program's name, MORVIK.EXE
//   argv[1]  the command tail after its leading blanks; none when empty
//   envp     none: environment() and program_path() read the environment
//            and the path after it when first asked for
#include <cstdint>
#include <cstring>

#include "base/sizes.h"
#include "doslayer/dos/realmode.h"

int main(int argc, char** argv, char** envp);

namespace {

using morvik::dos::low;
using morvik::dos::start;

MORVIK_UNZEROED char tail[128];
char program[128] = "MORVIK.EXE";
char* words[3];
bool environment_read = false;
bool program_read = false;
char** environment_copy = nullptr;

// The program's own environment block (DOS gives each program one, and
// nothing changes it while the program runs): its strings up to an empty
// one, and the byte after that empty one.
const char* environment_block() {
  const std::uint8_t* psp = low(morvik::dos::linear(start().psp, 0));
  std::uint16_t env_seg = static_cast<std::uint16_t>(psp[0x2C] | psp[0x2D] << 8);
  return env_seg != 0 ? reinterpret_cast<const char*>(low(morvik::dos::linear(env_seg, 0))) : nullptr;
}

// Pointers to the block's strings, where they lie, and a null pointer.
void read_environment() {
  environment_read = true;
  const char* env = environment_block();
  if (env == nullptr) env = "\0";
  std::uint32_t size = 0, count = 0;
  while (env[size] != '\0' && size < 32768) {
    size += static_cast<std::uint32_t>(std::strlen(env + size)) + 1;
    ++count;
  }
  environment_copy = new char*[count + 1];
  std::uint32_t at = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    environment_copy[k] = const_cast<char*>(env + at);
    at += static_cast<std::uint32_t>(std::strlen(env + at)) + 1;
  }
  environment_copy[count] = nullptr;
}

// The program's path after the block's strings, a count and the path (DOS
// 3 and later).
void read_program() {
  program_read = true;
  const char* env = environment_block();
  if ((start().dos_version & 0xFF) < 3 || env == nullptr) return;
  std::uint32_t size = 0;
  while (env[size] != '\0' && size < 32768) size += static_cast<std::uint32_t>(std::strlen(env + size)) + 1;
  const char* path = env + size + 1 + 2;
  std::uint32_t k = 0;
  for (; k + 1 < sizeof program && path[k] != '\0'; ++k) program[k] = path[k];
  if (k > 0) program[k] = '\0';
}

}  // namespace

char** morvik::dos::environment() {
  if (!environment_read) read_environment();
  return environment_copy;
}

const char* morvik::dos::program_path() {
  if (!program_read) read_program();
  return program;
}

extern "C" [[noreturn]] void dos_image_main() {
  if (start().test_fault == morvik::dos::rm_fault_exception)
    asm volatile("xorl %%ecx, %%ecx\n\tdivl %%ecx" ::: "eax", "ecx", "edx");
  // A general protection fault, whose vector the master PIC's IRQ 5 shares.
  if (start().test_fault == morvik::dos::rm_fault_gp) asm volatile("movw $0xfff8, %%ax\n\tmovw %%ax, %%fs" ::: "eax");
  const std::uint8_t* psp = low(morvik::dos::linear(start().psp, 0));

  // The tail: its length at 80h, the bytes from 81h, a CR after them.
  std::uint32_t n = psp[0x80] < 127 ? psp[0x80] : 127;
  std::uint32_t i = 0;
  while (i < n && (psp[0x81 + i] == ' ' || psp[0x81 + i] == '\t')) ++i;
  std::uint32_t len = 0;
  for (; i < n && psp[0x81 + i] != '\r'; ++i) tail[len++] = static_cast<char>(psp[0x81 + i]);
  tail[len] = '\0';

  words[0] = program;
  words[1] = len > 0 ? tail : nullptr;
  words[2] = nullptr;
  morvik::dos::rm_exit(main(len > 0 ? 2 : 1, words, nullptr));
}
