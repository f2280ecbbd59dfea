// The FidoNet address parser: any text, every selector.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fidonet/fidonet.h"

using namespace morvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > text_max) return 0;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  for (fido_part p : {fido_part::zone, fido_part::net, fido_part::node, fido_part::point}) {
    // A part cut out of an address can't be longer than the address. The trap makes the fuzzer
    // report such an input; a refused address leaves nothing to measure.
    if (parse_fido_address(in, p) == ok && result_buf.size() > in.size()) __builtin_trap();
  }
  return 0;
}
