// Files on a Win32 host (files_host.h): opening them for the layer's streams (its own DOS
// text mode, never the C runtime's), moving their bytes, and their facts:
// the file system's attributes, whose low six bits are DOS's, and the time of
// last write in local time.
#include <windows.h>

#include "doslayer/files.h"
#include "doslayer/files_host.h"
#include "doslayer/win32/fs.h"

namespace morvik {

namespace win32 {

dos_datetime local_datetime(std::uint64_t ticks_utc) {
  FILETIME t;
  t.dwLowDateTime = static_cast<DWORD>(ticks_utc);
  t.dwHighDateTime = static_cast<DWORD>(ticks_utc >> 32);
  SYSTEMTIME utc, local;
  FILETIME local_time;
  if (FileTimeToSystemTime(&t, &utc) == 0 || SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) == 0 ||
      SystemTimeToFileTime(&local, &local_time) == 0)
    return dos_datetime{};
  const std::uint64_t ticks = (static_cast<std::uint64_t>(local_time.dwHighDateTime) << 32) | local_time.dwLowDateTime;
  constexpr std::int64_t from_1601 = 11644473600;  // seconds from 1601 to 1970
  return dos_datetime_from_local(static_cast<std::int64_t>(ticks / 10000000u) - from_1601);
}

dosfs::entry_facts facts_of(DWORD attributes, std::uint64_t size, std::uint64_t written) {
  dosfs::entry_facts f;
  f.attributes = static_cast<std::uint8_t>(attributes & 0x3F);
  f.size = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : size;
  f.written = local_datetime(written);
  return f;
}

}  // namespace win32

namespace {

std::uint16_t error_of(DWORD e) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND: return dos_err_file_not_found;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY: return dos_err_path_not_found;
    case ERROR_TOO_MANY_OPEN_FILES: return dos_err_too_many_open;
    case ERROR_INVALID_DRIVE: return dos_err_invalid_drive;
    default: return dos_err_access_denied;
  }
}

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE open_host(const win32::wide_path& path, DWORD access, DWORD disposition) {
  return CreateFileW(path.c, access, share_all, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// How a file was opened for appending.
struct append_open {
  bool created = false;   // made by this open
  bool readable = false;  // its last byte can be read
};

// Opens for appending ("at"). A name to be created is created exclusively,
// so that a new file is told from one that was there; one this user may
// write but not read is opened for writing only.
HANDLE open_for_append(const win32::wide_path& path, bool create, append_open& how) {
  if (create) {
    HANDLE h = open_host(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
      how.created = h != INVALID_HANDLE_VALUE;
      how.readable = how.created;
      return h;
    }
  }
  HANDLE h = open_host(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  how.readable = h != INVALID_HANDLE_VALUE;
  if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED) return h;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(path.c, GetFileExInfoStandard, &data) != 0 && (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return open_host(path, GENERIC_WRITE, OPEN_EXISTING);
}

// What DOS does before it appends to a file that was there: a file whose
// attribute shows read-only is refused, whoever runs the program, and a
// Ctrl-Z that ends the file is removed, so the lines appended are not hidden
// behind it. False to refuse the file.
bool prepare_append(HANDLE h, const append_open& how) {
  if (how.created) return true;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(h, &info) == 0 || (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  if (!how.readable || GetFileType(h) != FILE_TYPE_DISK) return true;
  const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size == 0) return true;
  LARGE_INTEGER last;
  last.QuadPart = static_cast<LONGLONG>(size - 1);
  unsigned char c = 0;
  DWORD got = 0;
  if (SetFilePointerEx(h, last, nullptr, FILE_BEGIN) == 0 || ReadFile(h, &c, 1, &got, nullptr) == 0 || got != 1 || c != 0x1A)
    return true;
  return SetFilePointerEx(h, last, nullptr, FILE_BEGIN) != 0 && SetEndOfFile(h) != 0;
}

}  // namespace

namespace host {

std::uint16_t open_file(const char* path, dos_mode mode, bool create, std::intptr_t& handle, bool& created) {
  static win32::wide_path wide;
  if (!win32::wide_of_path(path, wide)) return dos_err_path_not_found;
  const bool append = mode == dos_mode::append_text;
  append_open how;
  HANDLE h = append ? open_for_append(wide, create, how) : open_host(wide, GENERIC_READ, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) return error_of(GetLastError());
  created = how.created;
  // A directory does not open this way; a pipe or a device does not wait.
  if (append && !prepare_append(h, how)) {
    CloseHandle(h);
    return dos_err_access_denied;
  }
  handle = reinterpret_cast<std::intptr_t>(h);
  return 0;
}

bool path_facts(const dosfs::resolved& r, bool /*dangling*/, dosfs::entry_facts& out) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!win32::host_attributes(r.path.view(), data)) return false;
  const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  out = win32::facts_of(data.dwFileAttributes, size, win32::ticks_of(data.ftLastWriteTime));
  if (r.at_root()) out.attributes = dos_attr_directory;  // as DOS gives a root, whatever the volume marks it
  return true;
}

namespace {
HANDLE handle_of(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }
}  // namespace

long long file_read(std::intptr_t handle, void* buf, std::size_t n) {
  DWORD got = 0;
  const DWORD want = n < (1u << 30) ? static_cast<DWORD>(n) : (1u << 30);
  if (ReadFile(handle_of(handle), buf, want, &got, nullptr) != 0) return got;
  const DWORD e = GetLastError();
  return e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF ? 0 : -1;
}

bool file_write(std::intptr_t handle, const void* data, std::size_t n) {
  HANDLE h = handle_of(handle);
  LARGE_INTEGER zero{};
  if (GetFileType(h) == FILE_TYPE_DISK && SetFilePointerEx(h, zero, nullptr, FILE_END) == 0) return false;
  const auto* p = static_cast<const char*>(data);
  while (n > 0) {
    DWORD done = 0;
    const DWORD want = n < (1u << 30) ? static_cast<DWORD>(n) : (1u << 30);
    if (WriteFile(h, p, want, &done, nullptr) == 0 || done == 0) return false;
    p += done;
    n -= done;
  }
  return true;
}

seek_result file_seek(std::intptr_t handle, std::uint32_t offset) {
  HANDLE h = handle_of(handle);
  if (GetFileType(h) != FILE_TYPE_DISK) return seek_result::cannot_seek;
  LARGE_INTEGER at;
  at.QuadPart = offset;
  return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) != 0 ? seek_result::done : seek_result::failed;
}

bool file_size(std::intptr_t handle, std::uint64_t& size) {
  LARGE_INTEGER s;
  if (GetFileSizeEx(handle_of(handle), &s) == 0) return false;
  size = static_cast<std::uint64_t>(s.QuadPart);
  return true;
}

bool file_close(std::intptr_t handle) { return CloseHandle(handle_of(handle)) != 0; }

}  // namespace host

}  // namespace morvik
