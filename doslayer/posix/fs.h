// Inside the POSIX host only: what its file services share (posix/drives,
// files and find): the DOS view of what stat reports, and the labels of
// filesystems.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "doslayer/dosname.h"
#include "doslayer/listing.h"

namespace morvik::posix_fs {

// `hidden`: the host name begins with '.'.
dosfs::entry_facts facts_of(const struct stat& st, bool hidden);
// The read-only attribute: the owner may not write it.
bool read_only(const struct stat& st);
// Seconds since 1970 (UTC) as a local DOS date and time.
dos_datetime local_datetime(std::int64_t seconds);

// The label of the filesystem that holds host directory `dir`, as the
// system names it in /dev/disk/by-label.
bool filesystem_label(const char* dir, text_base& out);
// The same looked up in `by_label` for the filesystem on device `dev` (or,
// when `source` is given, the device that the link resolves to). For tests.
bool filesystem_label_in(const char* by_label, dev_t dev, const char* source, text_base& out);

}  // namespace morvik::posix_fs
