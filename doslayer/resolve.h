// Inside the layer only: the parts of the one DOS name resolution that need
// no host, and the drive facts each host gives them. Each host's resolve()
// runs three phases: the drive and its root (start_at_drive), the components
// gathered from the names alone (gather_pieces), and each component found on
// the host, as written or else through its directory's listing
// (match_in_listing).
//
// "." and ".." are taken lexically, as DOS does before it looks anything up,
// and ".." stops at the drive's root. A name that ends in '\' or '/' names a
// directory: what it leads to must be one, or the name is not found (path
// not found, nothing to create), so no file function ever opens, appends to
// or creates a file through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "doslayer/listing.h"

namespace morvik::hostfs {

// ---- what each host's drive table gives (drives_*.cpp) ----

// Whether drive 1..26 exists; the drive table is read on first use.
bool drive_mounted(int drive);
// The current drive, 1..26.
int current_drive();
// The host directory of the drive's root, without a trailing separator.
std::string_view drive_root(int drive);
// The drive's current directory below its root, host components joined by
// '/' ("" at the root). False when the host cannot name it (deeper than its
// path limit, or removed): nothing may then be taken relative to it.
bool drive_cwd(int drive, std::string_view& cwd);

// ---- the phases on the names alone ----

struct piece {
  std::string_view text;
  bool host;  // a host name already (from the current directory)
};

// The components of a name left after "." and "..", in order.
struct piece_list {
  static constexpr std::size_t max = 256;
  piece pieces[max];
  std::size_t n = 0;
  bool overflow = false;
  void push(std::string_view t, bool host);
};

// The first phase: the drive that `name` names (or the current one), its
// prefix taken off `name`. 0, or 15 when there is no such drive.
std::uint16_t start_at_drive(std::string_view& name, int& drive);
// The second phase: the drive's current directory (unless `name` starts at
// the root) and then the components of `name`. 0, or 3 (a current directory
// that the host cannot name, or too many components).
std::uint16_t gather_pieces(std::string_view name, int drive, piece_list& list);
// Whether the name ends in a separator, and so must name a directory.
bool names_directory(std::string_view name);
// The name cut at its first NUL, as DOS reads it.
std::string_view up_to_nul(std::string_view name);

// ---- the third phase ----

// The entry of a listing that a component names: its DOS name (upper case,
// a single trailing '.' of a name without extension dropped), else a host
// name equal without regard to case. nullptr when there is none.
const dir_entry* match_in_listing(const name_listing& l, std::string_view comp);
// A name the layer may create as written.
bool creatable_name(std::string_view s);

}  // namespace morvik::hostfs
