// The walk to the command interpreter's environment and its edit in place,
// over an image of DOS's low memory laid out as DOS lays it out: the
// interpreter's PSP, its MCB, the environment's MCB and block, and the
// program's PSP after them.
#include "doslayer/dos/env_walk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/master_env.h"
#include "core/test_support.h"

namespace morvik::dos {
namespace {

constexpr std::uint32_t image_size = 0x20000;  // 128 KB
std::vector<std::uint8_t> image(image_size);

const low_memory mem{reinterpret_cast<std::uintptr_t>(image.data()), image_size};

constexpr std::uint16_t shell = 0x0118;  // as DOSBox places its shell
constexpr std::uint16_t shell_paragraphs = 0x12;
constexpr std::uint16_t env_seg = shell + shell_paragraphs + 1;  // 012Bh
constexpr std::uint16_t program = 0x0400;                        // the program's own PSP

void put_word(std::uint32_t linear, std::uint16_t w) {
  image[linear] = static_cast<std::uint8_t>(w & 0xFF);
  image[linear + 1] = static_cast<std::uint8_t>(w >> 8);
}

void put_mcb(std::uint16_t block, char signature, std::uint16_t owner, std::uint16_t paragraphs) {
  std::uint32_t at = std::uint32_t{block - 1u} << 4;
  image[at] = static_cast<std::uint8_t>(signature);
  put_word(at + 1, owner);
  put_word(at + 3, paragraphs);
}

void put_psp(std::uint16_t seg, std::uint16_t environment, std::uint16_t parent = shell) {
  std::uint32_t at = std::uint32_t{seg} << 4;
  image[at] = 0xCD;
  image[at + 1] = 0x20;
  put_word(at + 0x16, parent);
  put_word(at + 0x2C, environment);
}

// A program's PSP and its MCB, which names it (DOS 4 and later).
void put_program(std::uint16_t seg, const char* name, std::uint16_t parent, std::uint16_t environment = 0) {
  put_mcb(seg, 'M', seg, 0x10);
  std::memset(&image[((seg - 1u) << 4) + 8], 0, 8);
  std::memcpy(&image[((seg - 1u) << 4) + 8], name, std::strlen(name));
  put_psp(seg, environment, parent);
}

void put_entries(std::uint16_t seg, std::initializer_list<const char*> entries) {
  std::uint32_t at = std::uint32_t{seg} << 4;
  for (const char* e : entries) {
    std::memcpy(&image[at], e, std::strlen(e) + 1);
    at += static_cast<std::uint32_t>(std::strlen(e) + 1);
  }
  image[at] = 0;
}

// The chain a shell leaves: its PSP and MCB, then its environment of
// `paragraphs` (68: DOSBox's 1,088 bytes) owned by it.
void lay_out_shell(std::uint16_t env_word = env_seg, std::uint16_t paragraphs = 68) {
  std::fill(image.begin(), image.end(), std::uint8_t{0xF6});
  put_mcb(shell, 'M', shell, shell_paragraphs);
  put_psp(shell, env_word);
  put_mcb(env_seg, 'M', shell, paragraphs);
  put_entries(env_seg, {"COMSPEC=Z:\\COMMAND.COM", "PATH=Z:\\", "PROMPT=$P$G"});
  put_program(program, "MORVIK", shell);
}

struct walk_case {
  const char* what;
  void (*spoil)();  // what differs from the shell's chain (nullptr: nothing)
  std::uint16_t break_seg;
  const char* why;  // nullptr: the walk succeeds
};

const walk_case walk_cases[] = {
    {"a good chain", nullptr, shell, nullptr},
    {"the break address leads nowhere", nullptr, 0,
     "segment 0000h, where the program's Ctrl-Break address leads, holds no program segment prefix"},
    {"the break address leads past low memory", nullptr, 0xFFFF,
     "segment FFFFh, where the program's Ctrl-Break address leads, holds no program segment prefix"},
    {"the break address leads to no PSP", [] { image[shell << 4] = 0x90; }, shell,
     "segment 0118h, where the program's Ctrl-Break address leads, holds no program segment prefix"},
    {"the environment's MCB has a wrong signature", [] { image[(env_seg - 1) << 4] = 'X'; }, shell,
     "the environment at 012Bh has no memory control block"},
    {"the last MCB of the chain", [] { image[(env_seg - 1) << 4] = 'Z'; }, shell, nullptr},
    {"the environment belongs to another PSP", [] { put_mcb(env_seg, 'M', 0x0200, 68); }, shell,
     "the environment at 012Bh belongs to the program at 0200h, not to the command interpreter at 0118h"},
    {"the entries do not end within the block", [] { std::memset(&image[env_seg << 4], 'A', 68 * 16); }, shell,
     "the entries of the environment at 012Bh do not end within it"},
    {"no environment word and no block after the interpreter's",
     [] {
       put_psp(shell, 0);
       image[(shell - 1) << 4] = 'Z';
     },
     shell, "the command interpreter at 0118h has no environment and no memory block after its own"},
    {"the environment reaches past low memory", [] { put_mcb(env_seg, 'M', shell, 0xF000); }, shell,
     "the environment at 012Bh reaches past the end of low memory"},
};

TEST(EnvWalk, ChecksWhatItFinds) {
  for (const walk_case& c : walk_cases) {
    SCOPED_TRACE(c.what);
    lay_out_shell();
    if (c.spoil != nullptr) c.spoil();
    interpreter_env found;
    bounded_text<256> why;
    int st = walk_to_interpreter(mem, program, c.break_seg, found, why);
    if (c.why == nullptr) {
      EXPECT_EQ(st, 0) << why.c_str();
      EXPECT_EQ(found.psp, shell);
      EXPECT_EQ(found.segment, env_seg);
      EXPECT_EQ(found.capacity, 1088u);
    } else {
      EXPECT_EQ(st, -1);
      EXPECT_EQ(std::string(why.view()), c.why);
    }
  }
}

TEST(EnvWalk, AZeroEnvironmentWordMeansTheBlockAfterTheInterpretersOwn) {
  lay_out_shell(0);
  interpreter_env found;
  bounded_text<256> why;
  ASSERT_EQ(walk_to_interpreter(mem, program, shell, found, why), 0) << why.c_str();
  EXPECT_TRUE(found.after_own);
  EXPECT_EQ(found.segment, env_seg);
  EXPECT_EQ(found.capacity, 1088u);
  // That block must still be the interpreter's.
  put_mcb(env_seg, 'M', 0x0300, 68);
  EXPECT_EQ(walk_to_interpreter(mem, program, shell, found, why), -1);
}

// The chain of parents from the program up to the interpreter that the
// Ctrl-Break address leads to: a COMMAND on it runs the program (a secondary
// one that left the address as it was, as DOSBox's COMMAND /C does); any
// other program there is passed over.
TEST(EnvWalk, ASecondaryCommandOnTheChainOfParentsRunsTheProgram) {
  constexpr std::uint16_t secondary = 0x0192;
  constexpr std::uint16_t copy = 0x0188;  // its copy of the environment, 9 paragraphs
  struct chain_case {
    const char* what;
    const char* between;  // the program between the shell and MORVIK
    std::uint16_t psp;    // the interpreter found
  };
  const chain_case cases[] = {
      {"COMMAND /C", "COMMAND", secondary},
      {"a program that runs MORVIK", "CAPTURE", shell},
      {"MORVIK run by MORVIK's exec", "MORVIK", shell},
      {"a name that only begins with COMMAND", "COMMANDX", shell},
  };
  for (const chain_case& c : cases) {
    SCOPED_TRACE(c.what);
    lay_out_shell();
    put_program(secondary, c.between, shell, copy);
    put_mcb(copy, 'M', secondary, 9);
    put_entries(copy, {"COMSPEC=Z:\\COMMAND.COM"});
    put_program(program, "MORVIK", secondary);
    interpreter_env found;
    bounded_text<256> why;
    ASSERT_EQ(walk_to_interpreter(mem, program, shell, found, why), 0) << why.c_str();
    EXPECT_EQ(found.psp, c.psp);
    EXPECT_EQ(found.segment, c.psp == secondary ? copy : env_seg);
    EXPECT_EQ(found.capacity, c.psp == secondary ? 144u : 1088u);
  }
}

TEST(EnvWalk, CapacityIsSixteenTimesTheParagraphs) {
  for (std::uint16_t paragraphs :
       {std::uint16_t{1}, std::uint16_t{10}, std::uint16_t{68}, std::uint16_t{256}, std::uint16_t{2048}}) {
    lay_out_shell(env_seg, paragraphs);
    put_entries(env_seg, {});
    interpreter_env found;
    bounded_text<256> why;
    ASSERT_EQ(walk_to_interpreter(mem, program, shell, found, why), 0) << paragraphs << ": " << why.c_str();
    EXPECT_EQ(found.capacity, paragraphs * 16u);
  }
}

// The block the walk found, edited by the editing rules in place.
class EnvWalkEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    lay_out_shell();
    interpreter_env found;
    bounded_text<256> why;
    ASSERT_EQ(walk_to_interpreter(mem, program, shell, found, why), 0) << why.c_str();
    env_block blk = interpreter_block(mem, found);
    ASSERT_EQ(reinterpret_cast<std::uint8_t*>(blk.data), &image[env_seg << 4]);
    dos_test_use_master_memory(blk.data, blk.capacity, true);
  }
  static testing::outcome store(const char* name, const std::string& value) {
    text n(name);
    return testing::with_errors_captured([&] { return set_master_var(n, value); });
  }
  static std::string entries() {
    std::string out;
    for (const char* e = reinterpret_cast<const char*>(&image[env_seg << 4]); *e != '\0'; e += std::strlen(e) + 1)
      out += std::string(e) + "|";
    return out;
  }
  static std::uint32_t in_use() {
    const char* b = reinterpret_cast<const char*>(&image[env_seg << 4]);
    std::uint32_t pos = 0;
    while (b[pos] != '\0') pos += static_cast<std::uint32_t>(std::strlen(b + pos)) + 1;
    return pos;
  }
};

TEST_F(EnvWalkEdit, StoresInPlaceAndTouchesNothingElse) {
  std::vector<std::uint8_t> before = image;
  ASSERT_EQ(store("path", "C:\\DOS").status, 0);
  EXPECT_EQ(entries(), "COMSPEC=Z:\\COMMAND.COM|PROMPT=$P$G|PATH=C:\\DOS|");
  // Outside the block, every byte (the PSP, both MCBs, what follows) as it was.
  const std::uint32_t from = env_seg << 4;
  const std::uint32_t to = from + 1088;
  for (std::uint32_t i = 0; i < image_size; ++i) {
    if (i >= from && i < to) continue;
    ASSERT_EQ(image[i], before[i]) << "byte " << i;
  }
}

TEST_F(EnvWalkEdit, TheLastByteFitsOneMoreIsRefusedWithNothingChanged) {
  // NAME=value, its NUL and the closing NUL: the room left exactly.
  const std::uint32_t room = 1088 - in_use();
  const std::string exact(room - 3 - 1, 'v');  // "X=" + value + NUL + closing NUL
  ASSERT_EQ(store("X", exact).status, 0);
  EXPECT_EQ(in_use() + 1, 1088u);
  std::vector<std::uint8_t> full = image;
  testing::outcome o = store("Y", "1");
  EXPECT_EQ(o.status, -1);
  EXPECT_EQ(o.err, "Not enough environment space\n");
  EXPECT_EQ(image, full);
  // Replacing X by a value one byte longer does not fit either: X stays.
  o = store("X", exact + "v");
  EXPECT_EQ(o.status, -1);
  EXPECT_EQ(image, full);
}

}  // namespace
}  // namespace morvik::dos
