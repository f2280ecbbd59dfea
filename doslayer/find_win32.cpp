// Directory searches on Windows: until they are done here, a search finds
// nothing.
#include "doslayer/dosname.h"
#include "doslayer/find.h"

namespace morvik {

std::uint16_t DosFindFirst(const char*, std::uint16_t*, std::uint16_t, void*, std::uint16_t, std::uint16_t* count,
                           std::uint32_t) {
  if (count != nullptr) *count = 0;
  return dos_err_no_more_files;
}

std::uint16_t DosFindNext(std::uint16_t, void*, std::uint16_t, std::uint16_t* count) {
  if (count != nullptr) *count = 0;
  return dos_err_no_more_files;
}

std::uint16_t DosFindClose(std::uint16_t) { return dos_err_invalid_handle; }

}  // namespace morvik
