// Directory listings of a POSIX host, with their DOS names (listing.h: the
// host keeps no short names, so every one is generated). A few listings are cached; a cached one is used again only while the
// directory's modification time is unchanged and lies more than a few
// seconds before the read (a change within the timestamp's granularity
// could otherwise go unseen).
#include <dirent.h>
#include <time.h>

#include <cerrno>
#include <cstring>

#include "doslayer/drives.h"
#include "doslayer/listing_cache.h"
#include "doslayer/posix/hostfs.h"
#include "doslayer/posix/syscalls.h"

namespace morvik {

namespace {

std::uint64_t directory_reads = 0;

listing_slots<hostfs::listing> cache;

bool same_time(const hostfs::listing& l, const struct stat& st) {
  return l.mtime_s == st.st_mtim.tv_sec && l.mtime_ns == st.st_mtim.tv_nsec;
}

bool read_listing(hostfs::listing& l, const char* dir, std::uint16_t& error) {
  l.clear();
  DIR* d = sys.opendir(dir);
  if (d == nullptr) {
    error = errno == EACCES ? dos_err_access_denied : dos_err_path_not_found;
    return false;
  }
  hostfs::count_directory_read();
  // The end of the directory and a failing read both end the walk; only
  // the failure sets errno. A listing cut short is no listing.
  for (;;) {
    errno = 0;
    dirent* de = sys.readdir(d);
    if (de == nullptr) break;
    const char* n = de->d_name;
    if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
    l.add(n, de->d_type);
  }
  int read_errno = errno;
  sys.closedir(d);
  if (read_errno != 0) {
    l.clear();
    error = dos_err_access_denied;
    return false;
  }
  l.finish();
  return true;
}

}  // namespace

namespace hostfs {

void count_directory_read() { ++directory_reads; }

listing* list_directory(const char* dir, std::uint16_t& error) {
  struct stat st;
  if (sys.stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = errno == EACCES ? dos_err_access_denied : dos_err_path_not_found;
    return nullptr;
  }
  std::string_view path(dir);
  listing* slot = nullptr;
  listing* cached = cached_listing(
      cache, path, [&](const listing& l) { return l.dev == st.st_dev && l.ino == st.st_ino && same_time(l, st); }, slot);
  if (cached != nullptr) return cached;
  std::int64_t now = time(nullptr);
  slot->path.assign(path);
  slot->trusted = false;
  if (!read_listing(*slot, dir, error)) {
    slot->path.clear();
    return nullptr;
  }
  slot->dev = st.st_dev;
  slot->ino = st.st_ino;
  slot->mtime_s = st.st_mtim.tv_sec;
  slot->mtime_ns = st.st_mtim.tv_nsec;
  slot->trusted = !slot->path.overflowed() && st.st_mtim.tv_sec + 3 < now;
  listing_read(cache, *slot);
  return slot;
}

void pin(listing* l) { l->pinned = true; }
void unpin(listing* l) { l->pinned = false; }

void forget_listings() { forget_cached_listings(cache); }

}  // namespace hostfs

std::uint64_t dos_directory_reads() { return directory_reads; }

}  // namespace morvik
