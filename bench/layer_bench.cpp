// A small driver for the layer's benchmarks:
//   morvik_layer_bench find PATTERN   counts the normal files matching PATTERN,
//                                     one record a call, as `matches` does;
//   morvik_layer_bench lines FILE     counts FILE's lines with the 132-byte
//                                     line reader, one call a line;
//   morvik_layer_bench count FILE     the same with the line counter;
//   morvik_layer_bench names PATTERN N   the search of `find` N times, each on
//                                     a listing read afresh (DOS names and
//                                     short names assigned again).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/text.h"
#include "doslayer/console.h"
#include "doslayer/drives.h"
#include "doslayer/files.h"
#include "doslayer/find.h"
#include "doslayer/process.h"

namespace {

// The normal files that match `pattern`, one record a call.
std::uint64_t count_matches(const char* pattern) {
  unsigned char buf[280];
  std::uint16_t handle = 1, count = 1;
  std::uint64_t n = 0;
  std::uint16_t st = morvik::DosFindFirst(pattern, &handle, 0, buf, sizeof buf, &count, 0);
  while (st == 0) {
    ++n;
    count = 1;
    st = morvik::DosFindNext(1, buf, sizeof buf, &count);
  }
  morvik::DosFindClose(1);
  return n;
}

void say(std::uint64_t n) {
  morvik::text t;
  morvik::append_unsigned(t, n);
  t.push_back('\n');
  morvik::con_write(morvik::con_stream::out, t.view());
}

}  // namespace

int main(int argc, char** argv, char** envp) {
  morvik::dos_startup(envp);
  if (argc == 4 && std::strcmp(argv[1], "names") == 0) {
    const long rounds = std::strtol(argv[3], nullptr, 10);
    std::uint64_t n = 0;
    for (long i = 0; i < rounds; ++i) {
      morvik::dos_drives_reset();  // no cached listing
      n = count_matches(argv[2]);
    }
    say(n);
    morvik::dos_exit(0);
  }
  if (argc != 3) return 2;
  if (std::strcmp(argv[1], "find") == 0) {
    say(count_matches(argv[2]));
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
