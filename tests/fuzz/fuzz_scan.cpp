// The argument scanner against every pattern the handlers use.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/scan.h"

using namespace morvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > text_max) return 0;  // argument texts are at most 131 characters
  std::string_view in(reinterpret_cast<const char*>(data), size);
  text a, b, c;
  bounded_text<4> tiny;
  std::int16_t d = 0, e = 0;
  std::uint16_t u = 0, v = 0;
  std::uint32_t lu = 0;
  float f = 0, g = 0;
  char ch = 0;
  scan<"%[^,],%[^]">(in, a, b);
  scan<"%[^,],%[^,],%[^]">(in, a, b, c);
  scan<"%d,%d,%[^]">(in, d, e, a);
  scan<"%d,%[^,],%[^]">(in, d, a, b);
  scan<"%u,%u">(in, u, v);
  scan<"%u,%[^]">(in, u, a);
  scan<"%lu,%[^]">(in, lu, a);
  scan<"%f,%f">(in, f, g);
  scan<"%s %s">(in, a, b);
  scan<"%11[abcdefghijklmnopqrstuvwxyz]%c">(in, a, ch);
  scan<"%[^0123456789]%s">(in, a, b);
  scan<"%[^,],%[^]">(in, tiny, b);
  // The text target may be the buffer being scanned.
  a.assign(in);
  if (!a.empty()) scan<"%[^,],%[^]">(a.view().substr(1), b, a);
  return 0;
}
