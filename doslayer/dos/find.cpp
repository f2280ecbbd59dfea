// What the directory search asks of the DOS host (find_host.h): the
// listing's one search of the directory already holds every entry's
// attributes, size and date, so nothing is held and no entry is looked at
// again.
#include "doslayer/dos/fs.h"
#include "doslayer/find_host.h"

namespace morvik::host {

std::uint16_t hold_directory(const dosfs::resolved& /*dir*/, std::intptr_t& handle) {
  handle = -1;
  return 0;
}

void release_directory(std::intptr_t& handle) { handle = -1; }

bool entry_facts(std::intptr_t /*handle*/, const dosfs::listing& l, const dosfs::dir_entry& e, std::uint8_t excluded,
                 dosfs::entry_facts& out) {
  const dosfs::entry_record& x = l.records[e.read_index];
  out = dos::facts_of(e.kind, static_cast<std::uint32_t>(x.size), static_cast<std::uint16_t>(x.written >> 16),
                      static_cast<std::uint16_t>(x.written));
  return (out.attributes & excluded) == 0;
}

}  // namespace morvik::host
