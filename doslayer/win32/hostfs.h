// Inside the Win32 layer only: the drive table, directory listings with the
// file system's short names, and the one DOS name resolution onto Win32
// paths. Host paths are bytes in the program's code page, as every text is
// (win32/codepage.h converts them at each Win32 call).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "doslayer/dosname.h"
#include "doslayer/files.h"
#include "doslayer/listing.h"
#include "doslayer/resolve.h"
#include "doslayer/win32/codepage.h"

namespace morvik::hostfs {

// ---- paths for Win32 calls (win32/dirlist.cpp) ----

// A UTF-16 path for a Win32 call: NUL-terminated, with the "\\?\" form when
// it is longer than the classic limit.
struct wide_path {
  static constexpr std::size_t max = win32::wide_max;
  wchar_t c[max + 5];
  std::size_t n;
};
// A host path as a path for Win32 calls; a drive's root ("C:") gets its
// backslash. False when it is too long.
bool wide_of_path(std::string_view path, wide_path& out);
// Appends a Win32 name or path in the code page. Where the code page cannot
// show it, `short_form` (the file system's short name of the same file, when
// not empty) is appended in its place. False when it does not fit.
bool append_name(const wchar_t* w, std::size_t n, const wchar_t* short_form, text_base& out);

// ---- facts (win32/files.cpp) ----

// The DOS view of what Win32 reports of an entry.
entry_facts facts_of(DWORD attributes, std::uint64_t size, const FILETIME& written);
// A file time (UTC) as a local DOS date and time.
dos_datetime local_datetime(const FILETIME& t);

// ---- listings (win32/dirlist.cpp) ----

// An entry's kind: its low six attribute bits, as the search read them.
struct listing : name_listing {
  host_path_text path;
  FILETIME written{};
  std::uint64_t read_at = 0;  // seconds since 1601, when it was read
  bool trusted = false;       // may serve a later request without a re-read
  bool pinned = false;        // held by a running search
  std::uint64_t used = 0;
  struct extra {
    std::uint64_t size;
    FILETIME written;
  };
  std::vector<extra> facts;  // by read_index
};

// The listing of host directory `dir`, read afresh unless a trusted copy is
// cached. nullptr with a DOS error when it cannot be read.
listing* list_directory(std::string_view dir, std::uint16_t& error);
void pin(listing* l);
void unpin(listing* l);
// Forgets every cached listing not pinned (after the layer created a file).
void forget_listings();

// ---- resolution (win32/resolve.cpp) ----

// What Win32 says of a host path: false when it does not exist.
bool host_attributes(std::string_view path, WIN32_FILE_ATTRIBUTE_DATA& data);

}  // namespace morvik::hostfs
