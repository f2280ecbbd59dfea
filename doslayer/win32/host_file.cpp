#include <windows.h>

#include "doslayer/host_file.h"
#include "doslayer/win32/codepage.h"

namespace morvik {

namespace {

wchar_t path_wide[win32::wide_max + 8];
bounded_text<512> error_text;

HANDLE handle_of(host_file f) { return reinterpret_cast<HANDLE>(f.handle); }

bool write_all(HANDLE h, const void* data, std::size_t n, OVERLAPPED* at) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    DWORD chunk = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
    DWORD done = 0;
    if (!::WriteFile(h, p, chunk, &done, at) || done == 0) return false;
    p += done;
    n -= done;
    if (at != nullptr) {
      ULARGE_INTEGER o{};
      o.LowPart = at->Offset;
      o.HighPart = at->OffsetHigh;
      o.QuadPart += done;
      at->Offset = o.LowPart;
      at->OffsetHigh = o.HighPart;
    }
  }
  return true;
}

}  // namespace

bool host_file_create(const char* path, host_file& f) {
  f.handle = -1;
  if (!win32::to_wide_path(path, path_wide, win32::wide_max + 7)) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  HANDLE h = ::CreateFileW(path_wide, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  f.handle = reinterpret_cast<std::intptr_t>(h);
  return true;
}

bool host_file_write(host_file f, const void* data, std::size_t n) { return write_all(handle_of(f), data, n, nullptr); }

// A write at an offset through a synchronous handle leaves the file pointer
// behind what it wrote: the pointer is put back, so that the next
// host_file_write goes on at the end of what was written before.
bool host_file_write_at(host_file f, const void* data, std::size_t n, std::uint64_t offset) {
  HANDLE h = handle_of(f);
  LARGE_INTEGER here{};
  if (!::SetFilePointerEx(h, LARGE_INTEGER{}, &here, FILE_CURRENT)) return false;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  bool written = write_all(h, data, n, &at);
  return ::SetFilePointerEx(h, here, nullptr, FILE_BEGIN) && written;
}

void host_file_close(host_file& f) {
  if (f.is_open()) ::CloseHandle(handle_of(f));
  f.handle = -1;
}

// The system's text for the last error, on one line.
const char* host_error_text() {
  static wchar_t message[256];
  const DWORD error = ::GetLastError();
  DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, message,
                             sizeof message / sizeof message[0], nullptr);
  while (n > 0 && (message[n - 1] == L'\n' || message[n - 1] == L'\r' || message[n - 1] == L' ' || message[n - 1] == L'.')) --n;
  error_text.clear();
  if (n == 0) {
    error_text.assign("error ");
    append_unsigned(error_text, error);
  } else {
    win32::append_bytes(message, n, error_text);
  }
  return error_text.c_str();
}

}  // namespace morvik
