// Directory listings, the same on every host: a few are cached, and a
// cached one is used again only while it is trusted (its directory was last
// changed some seconds before the read) and the host says the directory
// stands as it did then.
#include "doslayer/dirlist_host.h"
#include "doslayer/drives.h"
#include "doslayer/fs_calls.h"
#include "doslayer/listing.h"
#include "doslayer/listing_cache.h"

namespace morvik {

namespace {
std::uint64_t directory_reads = 0;
listing_slots<dosfs::listing> cache;
}  // namespace

namespace dosfs {

listing* list_directory(const host_path_text& dir, std::uint16_t& error) {
  dir_stamp stamp;
  if (std::uint16_t st = host_fs.directory_stamp(dir, stamp); st != 0) {
    error = st;
    return nullptr;
  }
  listing* slot = nullptr;
  listing* cached = cached_listing(
      cache, dir.view(), [&](const listing& l) { return l.stamp == stamp; }, slot);
  if (cached != nullptr) return cached;
  slot->path.assign(dir.view());
  slot->trusted = false;
  slot->clear();
  slot->records.clear();
  slot->kinds_whole = false;
  if (std::uint16_t st = host_fs.read_directory(dir, *slot); st != 0) {
    slot->clear();
    slot->records.clear();
    slot->path.clear();
    error = st;
    return nullptr;
  }
  ++directory_reads;
  slot->finish();
  slot->stamp = stamp;
  slot->trusted = !slot->path.overflowed() && stamp.settled;
  listing_read(cache, *slot);
  return slot;
}

void pin(listing* l) { l->pinned = true; }
void unpin(listing* l) { l->pinned = false; }

void forget_listings() { forget_cached_listings(cache); }

}  // namespace dosfs

std::uint64_t dos_directory_reads() { return directory_reads; }

}  // namespace morvik
