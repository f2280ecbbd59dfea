// The block file's I/O on Windows (doslayer/blockfile_host.h).
//
// A run locks the file with LockFileEx on one byte far beyond any block, so
// that other programs can still read it. The journal is named after the
// block's final path. It decides what the block becomes, so it is trusted
// only when it is reached without a reparse point, is a file with one link,
// and is owned by the user running the program or by the block's owner. Its
// header names the block by volume and file number, which carries a sequence
// number: a file made anew under the same number is another block.
#include "doslayer/blockfile_host.h"

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>

#include <cstring>
#include <cwchar>

#include "doslayer/win32/codepage.h"
#include "doslayer/win32/errors.h"

namespace morvik::host {

namespace {

constexpr DWORD lock_offset_high = 0x7FFFFFFF;  // the locked byte: beyond any block

// A name too long for the system: an error of the program's own (bit 29).
constexpr block_error name_too_long = 0x20000001;

HANDLE handle_of(block_handle h) { return reinterpret_cast<HANDLE>(h); }
block_handle handle(HANDLE h) { return reinterpret_cast<block_handle>(h); }

wchar_t wide_path[32768];
wchar_t journal_path[32768 + 16];

block_error try_lock(HANDLE h) {
  OVERLAPPED ov{};
  ov.OffsetHigh = lock_offset_high;
  return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov) ? 0 : GetLastError();
}

// Whether the file behind `h` is owned by the user running the program or by
// the owner of the block.
bool owned_by_user(HANDLE h, HANDLE block) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr, &sd) != ERROR_SUCCESS)
    return false;
  bool ok = false;
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    static char user_buf[256];
    DWORD got = 0;
    if (GetTokenInformation(token, TokenUser, user_buf, sizeof user_buf, &got))
      ok = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user_buf)->User.Sid) != 0;
    CloseHandle(token);
  }
  if (!ok) {
    PSID block_owner = nullptr;
    PSECURITY_DESCRIPTOR bsd = nullptr;
    if (GetSecurityInfo(block, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &block_owner, nullptr, nullptr, nullptr, &bsd) ==
        ERROR_SUCCESS) {
      ok = EqualSid(owner, block_owner) != 0;
      LocalFree(bsd);
    }
  }
  LocalFree(sd);
  return ok;
}

// Whether the file open as `h` is the one its name names, not one a link
// led to: where the system follows a link in spite of being asked not to
// (Wine follows the host's symbolic links), the file's final name tells.
bool reached_as_named(HANDLE h) {
  static wchar_t final_name[32768 + 16];
  DWORD n = GetFinalPathNameByHandleW(h, final_name, 32768 + 16, FILE_NAME_NORMALIZED);
  return n != 0 && n < 32768 + 16 && CompareStringOrdinal(final_name, static_cast<int>(n), journal_path, -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

// ---- the block

block_error block_open(const char* path, block_handle& file) {
  if (win32::to_wide(path, wide_path, win32::wide_max) > win32::wide_max) return name_too_long;
  HANDLE h = CreateFileW(wide_path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  file = handle(h);
  return 0;
}

void block_close(block_handle file) { CloseHandle(handle_of(file)); }

bool block_busy(block_error e) { return e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING; }

// A synchronous handle cannot wait for a lock with a bound: the lock is
// asked for again, at growing intervals up to 50 ms.
block_error block_lock(block_handle file, std::uint32_t wait_seconds) {
  block_error e = try_lock(handle_of(file));
  if (wait_seconds == 0) return e;
  const std::uint64_t deadline = GetTickCount64() + std::uint64_t{wait_seconds} * 1000u;
  DWORD pause = 1;
  while (e != 0 && block_busy(e) && GetTickCount64() < deadline) {
    Sleep(pause);
    if (pause < 50) pause *= 2;
    e = try_lock(handle_of(file));
  }
  return e;
}

void block_unlock(block_handle file) {
  OVERLAPPED ov{};
  ov.OffsetHigh = lock_offset_high;
  UnlockFileEx(handle_of(file), 0, 1, 0, &ov);
}

block_error block_examine(block_handle file, block_facts& facts) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle_of(file), &info)) return GetLastError();
  facts.regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && GetFileType(handle_of(file)) == FILE_TYPE_DISK;
  facts.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  facts.names = info.nNumberOfLinks;
  facts.volume = info.dwVolumeSerialNumber;
  facts.number = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return 0;
}

block_error block_read(block_handle file, void* to, std::uint32_t n, std::uint64_t at) {
  auto* p = static_cast<char*>(to);
  while (n > 0) {
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(at);
    ov.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!ReadFile(handle_of(file), p, n, &got, &ov)) return GetLastError();
    if (got == 0) return ERROR_HANDLE_EOF;
    p += got;
    n -= got;
    at += got;
  }
  return 0;
}

block_error block_write(block_handle file, const void* from, std::uint32_t n, std::uint64_t at) {
  const auto* p = static_cast<const char*>(from);
  while (n > 0) {
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(at);
    ov.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD put = 0;
    if (!WriteFile(handle_of(file), p, n, &put, &ov)) return GetLastError();
    if (put == 0) return ERROR_WRITE_FAULT;
    p += put;
    n -= put;
    at += put;
  }
  return 0;
}

block_error block_sync(block_handle file) { return FlushFileBuffers(handle_of(file)) ? 0 : GetLastError(); }

// A file that Windows makes has all its space (examine never finds one sparse).
block_error block_reserve(block_handle, const char*, std::uint32_t) { return 0; }

journal_identity block_identity(block_handle, const block_facts& facts) {
  journal_identity id;
  id.dev = facts.volume;
  id.ino = facts.number;
  id.kind = journal_id_kind::file_id;
  return id;
}

const char* block_error_text(block_error e) { return e == name_too_long ? "the name is too long" : win32::error_text(e); }

constexpr char block_empty[] = "is empty (a block of N bytes is N zero bytes: fsutil file createnew FILE N)";

// ---- the journal

block_error journal_find_name(const char*, block_handle file, const block_facts&) {
  DWORD n = GetFinalPathNameByHandleW(handle_of(file), journal_path, 32768, FILE_NAME_NORMALIZED);
  if (n == 0 || n >= 32768) return n == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
  std::wmemcpy(journal_path + n, L".journal", 9);
  return 0;
}

const char* journal_name() {
  const wchar_t* shown = journal_path;
  if (std::wcsncmp(shown, L"\\\\?\\", 4) == 0 && shown[5] == L':') shown += 4;
  static bounded_text<32768 * 3> journal_bytes(uncleared);  // made on first use: no zeros in the image
  journal_bytes.clear();
  win32::append_bytes(shown, std::wcslen(shown), journal_bytes);
  return journal_bytes.c_str();
}

constexpr char journal_unfound[] = "cannot be found under its final name";
constexpr char journal_remove_before[] = "del \"";
constexpr char journal_remove_after[] = "\"";

journal_open journal_open_pending(block_handle& journal, const char*&, block_error& e) {
  // Never through a reparse point: the name itself is opened and examined.
  HANDLE j = CreateFileW(journal_path, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (j == INVALID_HANDLE_VALUE) {
    e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? journal_open::absent : journal_open::failed;
  }
  journal = handle(j);
  return journal_open::opened;
}

block_error journal_examine(block_handle journal, block_handle file, const block_facts&, std::uint64_t& size, const char*& why) {
  HANDLE j = handle_of(journal);
  BY_HANDLE_FILE_INFORMATION ji{};
  if (!GetFileInformationByHandle(j, &ji)) return GetLastError();
  if ((ji.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !reached_as_named(j)) why = "is a reparse point or a link";
  else if ((ji.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || GetFileType(j) != FILE_TYPE_DISK)
    why = "is not a regular file";
  else if (ji.nNumberOfLinks != 1) why = "has more than one link";
  else if (!owned_by_user(j, handle_of(file))) why = "belongs to another user";
  size = (std::uint64_t{ji.nFileSizeHigh} << 32) | ji.nFileSizeLow;
  return 0;
}

block_error journal_create(const block_facts&, block_handle& journal, bool& existed) {
  HANDLE j = CreateFileW(journal_path, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (j == INVALID_HANDLE_VALUE) {
    block_error e = GetLastError();
    existed = e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS;
    return e;
  }
  journal = handle(j);
  return 0;
}

// A journal on the disk has its directory entry there too.
block_error journal_sync_directory() { return 0; }

// Removed by its handle when it closes.
block_error journal_remove(block_handle journal) {
  FILE_DISPOSITION_INFO del{};
  del.DeleteFile = TRUE;
  return SetFileInformationByHandle(handle_of(journal), FileDispositionInfo, &del, sizeof del) ? 0 : GetLastError();
}

}  // namespace morvik::host
