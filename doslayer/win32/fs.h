// Inside the Win32 host only: what its file services share (win32/dirlist,
// drives, files, find and resolve): paths for Win32 calls and the DOS view of
// what Win32 reports. Host paths are bytes in the program's code page, as
// every text is (win32/codepage.h converts them at each Win32 call).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "doslayer/dosname.h"
#include "doslayer/listing.h"
#include "doslayer/win32/codepage.h"

namespace morvik::win32 {

// A UTF-16 path for a Win32 call: NUL-terminated, with the "\\?\" form when
// it is longer than the classic limit.
struct wide_path {
  static constexpr std::size_t max = wide_max;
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
// A file time as one number of 100 ns ticks since 1601.
std::uint64_t ticks_of(const FILETIME& t);

// The DOS view of what Win32 reports of an entry.
dosfs::entry_facts facts_of(DWORD attributes, std::uint64_t size, std::uint64_t written);
// A file time (UTC, in ticks) as a local DOS date and time.
dos_datetime local_datetime(std::uint64_t ticks);

// What Win32 says of a host path: false when it does not exist.
bool host_attributes(std::string_view path, WIN32_FILE_ATTRIBUTE_DATA& data);

}  // namespace morvik::win32
