// Inside the layer only: the one DOS name resolution, the same on every host
// (the host only says what stands at a host path: resolve_host.h), and the
// drive facts of the drive table (drives.cpp) it starts from. resolve() runs
// three phases: the drive and its root (start_at_drive), the components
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

#include "doslayer/host_path.h"
#include "doslayer/listing.h"

namespace morvik::dosfs {

// ---- what the drive table gives (drives.cpp) ----

// Whether drive 1..26 exists; the drive table is read on first use.
bool drive_mounted(int drive);
// The current drive, 1..26.
int current_drive();
// The host directory of the drive's root, without a trailing separator
// (NUL-terminated).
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

// The components of a name left after "." and "..", in order: at most 256,
// or where the host's names are short (DOS), as many as a current directory
// of a host path and a name of a working text can hold.
struct piece_list {
  static constexpr std::size_t most_named = (host_path_max + 1) / 2 + (text_max + 1) / 2;
  static constexpr std::size_t max = most_named < 256 ? most_named : 256;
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

// ---- the whole resolution ----

struct resolved {
  host_path_text path;       // the host path ("" stands for the host's root, "/")
  int drive = 0;             // 1..26
  std::size_t root_len = 0;  // length of the drive's root in `path`
  bool creatable = false;    // status 2: the last component may be created as written
  bool at_root() const { return path.size() == root_len; }
  const char* c_path() const { return path.empty() ? "/" : path.c_str(); }
};

// Resolves a DOS name: drive (or the current one), absolute or relative to
// the drive's current directory, '\' and '/' alike, "." and ".." (never
// above the root), each component found without regard to case: as written
// first (no directory read when the host has that name), then the DOS names
// of the listing (short names included), then a host name equal without
// regard to case. Returns 0 (found; `path` exists), 2 (all but the last
// component found; `path` is where it would be), 3 (a directory on the way
// is missing) or 15 (no such drive). An empty name is the drive's current
// directory. A name relative to a current directory that the host cannot
// name gives 3, and so does a name ending in '\' or '/' that leads to
// anything but a directory.
std::uint16_t resolve(std::string_view dos_name, resolved& out);

// ---- the third phase ----

// The entry of a listing that a component names: its DOS name (upper case,
// a single trailing '.' of a name without extension dropped), else a host
// name equal without regard to case. nullptr when there is none.
const dir_entry* match_in_listing(const name_listing& l, std::string_view comp);
// A name the layer may create as written.
bool creatable_name(std::string_view s);
// The third phase: each component of `list` found on the host below
// `out.path` (the drive's root). `names_directory`: the name ended in a
// separator, so what it leads to must be a directory.
std::uint16_t find_pieces(const piece_list& list, bool names_directory, resolved& out);

}  // namespace morvik::dosfs
