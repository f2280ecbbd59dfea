// Inside the layer only: a directory listing with the DOS name of every
// entry, the same on every host. One read of a host directory adds its
// entries; short names are then given to those that need one, and the
// entries kept in byte order of their DOS names. A few listings are cached
// (dirlist.cpp); the host tells whether a directory has changed since it
// was read (dirlist_host.h).
//
// An entry keeps the host name's own upper-case form when that is an 8.3
// name and has no case twin (another name of the same upper-case form);
// else the file system's own short name when the host keeps one; else a
// generated "~N" alias. Aliases are assigned in byte order of the host
// names, so they depend only on what the directory holds, never on the
// host's directory order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "doslayer/dosname.h"
#include "doslayer/host_path.h"

namespace morvik::dosfs {

struct dir_entry {
  std::uint32_t name_off;  // host name in the listing's names, NUL-terminated
  std::uint16_t name_len;
  std::uint8_t kind;  // the DOS attribute bits that the host's read already tells
  std::uint8_t dos_len;
  char dos[dos_name_max];    // DOS name, upper case, NUL-padded
  std::uint32_t read_index;  // the entry's place in the host's read
  std::string_view dos_name() const { return {dos, dos_len}; }
};

// What DOS reports of an entry: attributes, size, date of last write.
struct entry_facts {
  std::uint8_t attributes = 0;
  std::uint64_t size = 0;
  dos_datetime written;
};

struct name_listing {
  std::vector<char> names;
  std::vector<dir_entry> entries;  // in byte order of their DOS names once finished
  std::string_view host_name(const dir_entry& e) const { return {names.data() + e.name_off, e.name_len}; }
  // The entry whose DOS name is `dos` (upper case), or nullptr.
  const dir_entry* find_dos(std::string_view dos) const;
  // The entry with exactly this host name, or nullptr.
  const dir_entry* find_host(std::string_view host) const;
  // The first entry (in host byte order) whose host name equals `name`
  // without regard to case, or nullptr.
  const dir_entry* find_host_nocase(std::string_view name) const;

  void clear();
  // Adds an entry as the host read it. `fs_short`: the file system's own
  // short name of a host name that is no 8.3 name (empty where it keeps none).
  void add(std::string_view host, std::uint8_t kind, std::string_view fs_short = {});
  // Gives short names where they are needed and puts the entries in order.
  void finish();
};

// What the host's read of a directory tells of an entry beyond its name,
// for hosts whose read gives it (by read_index): the size and the time of
// last write in the host's own form (the host's search facts read them).
struct entry_record {
  std::uint64_t size;
  std::uint64_t written;
};

// What tells the host whether a directory has changed since it was read
// (host values, compared whole), and whether the directory was last
// changed long enough ago that a change within the time's granularity
// could not go unseen.
struct dir_stamp {
  std::uint64_t v[3] = {};
  bool settled = false;
  bool operator==(const dir_stamp& o) const { return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2]; }
};

// A cached listing of one host directory.
struct listing : name_listing {
  host_path_text path;
  dir_stamp stamp;
  // Every entry's kind holds all its attribute bits (else only some: the
  // host must look at an entry to tell whether it leads to a directory).
  bool kinds_whole = false;
  std::vector<entry_record> records;  // by read_index, when the read gives them
  bool trusted = false;               // may serve a later request without a re-read
  bool pinned = false;                // held by a running search
  std::uint64_t used = 0;
};

// The listing of host directory `dir`, read afresh unless a trusted copy is
// cached that the host says is current. nullptr with a DOS error (3, 5) when
// it cannot be read.
listing* list_directory(const host_path_text& dir, std::uint16_t& error);
// Keeps a listing from being replaced while a search walks it.
void pin(listing* l);
void unpin(listing* l);
// Forgets every cached listing not pinned (after the layer created a file).
void forget_listings();

// Ends any search (find.cpp): the drives are read afresh.
void find_reset();

// The DOS name of the directory named `host` in listing `l` (which may be
// nullptr: a directory that may be passed but not listed): its entry's DOS
// name, else its own 8.3 form, else the first short name it would get.
dos_short_name dos_name_in(const name_listing* l, std::string_view host);

}  // namespace morvik::dosfs
