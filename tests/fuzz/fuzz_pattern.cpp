// The search-pattern check of DosFindFirst: any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "doslayer/dosname.h"

using namespace morvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 255) return 0;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::uint16_t st = dos_pattern_check(in);
  // The check may answer only with these four statuses. Any other one traps, so that the fuzzer
  // reports the text that caused it.
  if (st != 0 && st != 3 && st != 206 && st != 208) __builtin_trap();
  return 0;
}
