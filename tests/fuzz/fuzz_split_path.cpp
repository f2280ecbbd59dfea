// Path dissection: split_path of any text, and make_path of its parts, whose
// result must fit the parts it was made of.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/files.h"

using namespace morvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > text_max) return 0;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  path_parts parts;
  split_path(in, parts);
  if (parts.drive.size() > 2 || parts.name.size() > 8 || parts.extension.size() > 4) __builtin_trap();
  bounded_text<256> joined;
  make_path(joined, parts);
  if (joined.overflowed()) __builtin_trap();
  return 0;
}
