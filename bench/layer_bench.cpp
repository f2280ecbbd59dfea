// A small driver for the layer's benchmarks:
//   morvik_layer_bench find PATTERN   counts the normal files matching PATTERN,
//                                     one record a call, as `matches` does;
//   morvik_layer_bench lines FILE     counts FILE's lines with the 132-byte
//                                     line reader, one call a line;
//   morvik_layer_bench count FILE     the same with the line counter.
#include <cstdint>
#include <cstring>

#include "base/text.h"
#include "doslayer/console.h"
#include "doslayer/files.h"
#include "doslayer/find.h"
#include "doslayer/process.h"

namespace {

void say(std::uint64_t n) {
  morvik::text t;
  morvik::append_unsigned(t, n);
  t.push_back('\n');
  morvik::con_write(morvik::con_stream::out, t.view());
}

}  // namespace

int main(int argc, char** argv, char** envp) {
  morvik::dos_startup(envp);
  if (argc != 3) return 2;
  if (std::strcmp(argv[1], "find") == 0) {
    unsigned char buf[280];
    std::uint16_t handle = 1, count = 1;
    std::uint64_t n = 0;
    std::uint16_t st = morvik::DosFindFirst(argv[2], &handle, 0, buf, sizeof buf, &count, 0);
    while (st == 0) {
      ++n;
      count = 1;
      st = morvik::DosFindNext(1, buf, sizeof buf, &count);
    }
    morvik::DosFindClose(1);
    say(n);
  } else {
    morvik::dos_file f;
    if (morvik::dos_open(argv[2], morvik::dos_mode::read_text, f) != 0) return 1;
    std::uint64_t n = 0;
    if (std::strcmp(argv[1], "lines") == 0) {
      char line[132];
      while (morvik::dos_fgets(f, line, sizeof line) >= 0) ++n;
    } else {
      morvik::dos_count_lines(f, 132, n);
    }
    morvik::dos_close(f);
    say(n);
  }
  morvik::dos_exit(0);
}
