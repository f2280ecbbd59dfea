// Inside the POSIX layer only: the drive table, directory listings with their
// short names, and the one DOS name resolution. Nothing outside doslayer/
// includes this header; the rest of the program sees DOS names only.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "doslayer/dosname.h"
#include "doslayer/files.h"
#include "doslayer/listing.h"
#include "doslayer/resolve.h"

namespace morvik::hostfs {

// ---- drives (posix/drives.cpp; the drive facts are in resolve.h) ----

// The label of the filesystem that holds host directory `dir`, as the
// system names it in /dev/disk/by-label.
bool filesystem_label(const char* dir, text_base& out);
// The same looked up in `by_label` for the filesystem on device `dev` (or,
// when `source` is given, the device that the link resolves to). For tests.
bool filesystem_label_in(const char* by_label, dev_t dev, const char* source, text_base& out);

// ---- listings (posix/dirlist.cpp) ----

struct listing : name_listing {
  host_path_text path;
  dev_t dev = 0;
  ino_t ino = 0;
  std::int64_t mtime_s = 0, mtime_ns = 0;
  bool trusted = false;  // may serve a later request without a re-read
  bool pinned = false;   // held by a running search
  std::uint64_t used = 0;
};

// The listing of host directory `dir` (an absolute path), read afresh unless
// a trusted copy is cached. nullptr with a DOS error when it cannot be read.
listing* list_directory(const char* dir, std::uint16_t& error);
// Keeps a listing from being replaced while a search walks it.
void pin(listing* l);
void unpin(listing* l);
// Forgets every cached listing not pinned (after the layer created a file).
void forget_listings();
// Counts directory reads (for tests).
void count_directory_read();

// ---- host facts (posix/files.cpp) ----

// `hidden`: the host name begins with '.'.
entry_facts facts_of(const struct stat& st, bool hidden);
// The read-only attribute: the owner may not write it.
bool read_only(const struct stat& st);
// Seconds since 1970 (UTC) as a local DOS date and time.
dos_datetime local_datetime(std::int64_t seconds);
// The host name of the last component of a host path.
std::string_view last_host_name(std::string_view path);

}  // namespace morvik::hostfs
