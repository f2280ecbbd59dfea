// Inside the layer only: what the one DOS name resolution (resolve.cpp, the
// same on every host) asks of the host: how a host path is extended by a
// name, and what stands at a host path.
#pragma once

#include <cstdint>
#include <string_view>

#include "doslayer/host_path.h"

namespace morvik::host {

// The separator of the host's paths ('/' or '\\'), each host folder's
// resolve.cpp.
extern const char path_separator;
// Appends the host's separator and `name` to a host path. False when it
// does not fit (the path is then overflowed). The same on every host
// (resolve.cpp).
bool join(host_path_text& path, std::string_view name);
// Whether `name`, as DOS wrote it, can be a host name at all (Win32 reads
// a ':' as a stream, and forbids '"', '<', '>', '|' and control
// characters); a name that cannot is looked up in its directory's listing
// only.
bool holds_name(std::string_view name);

enum class path_kind : std::uint8_t { missing, directory, other };
// What stands at a host path ("" is the host's root where it has one).
// `dangling`: a symbolic link that leads nowhere counts (as `other`).
path_kind kind_at(const host_path_text& path, bool dangling);

}  // namespace morvik::host
