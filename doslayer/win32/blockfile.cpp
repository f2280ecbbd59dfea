// The block file of the master environment on Windows.
//
// The file holds the block in its DOS layout; its size is the capacity. A
// run locks the file at its first access (LockFileEx on one byte far beyond
// any block, so that other programs can still read it) and holds the lock
// until it lets go (before it starts a program, before it waits, at its
// end): a run is one unit, and concurrent runs lose no update. Every access
// reads the block afresh.
//
// An edit within one page is one write, which a kill cannot tear. A larger
// edit goes through a journal, named after the block's final path plus
// ".journal" so that every name of the block finds the same one: the new
// bytes and a checksum are written into a journal created exclusively for
// this edit, the journal reaches the disk, the block is written in place and
// reaches the disk, and only then is the journal removed. An access that
// finds a complete journal applies it before it reads (its writer was
// killed); one that was cut short never reached the block and is dropped.
//
// The journal decides what the block becomes, so it is trusted only when it
// is reached without a reparse point, is a file with one link, and is owned
// by the user running the program or by the block's owner. Any other file of
// that name is refused with a message naming it, and the block is left alone.
// Its header names the block by volume and file number, which carries a
// sequence number: a file made anew under the same number is another block.
// A block with two names would have two journal names: it is refused.
#include "doslayer/win32/blockfile.h"
#include "doslayer/journal.h"

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>

#include <cstring>
#include <cwchar>
#include <string_view>

#include "doslayer/console.h"
#include "doslayer/lock_wait.h"
#include "doslayer/win32/codepage.h"
#include "doslayer/win32/errors.h"

namespace morvik::blockfile {

namespace {

constexpr std::uint32_t max_block = env_block_max;
constexpr std::uint32_t page_size = 4096;
constexpr DWORD lock_offset_high = 0x7FFFFFFF;  // the locked byte: beyond any block

struct block_state {
  const char* path = nullptr;  // as the user named it, for messages
  HANDLE file = INVALID_HANDLE_VALUE;
  bool locked = false;
  bool taken_before = false;  // the run held the lock once and let it go
  BY_HANDLE_FILE_INFORMATION info{};
  std::uint64_t size = 0;
  bool journal_named = false;
};
block_state bs;

wchar_t wide_path[32768];
wchar_t journal_name[32768 + 16];

alignas(4096) char journal_store[journal_max];
alignas(4096) char undo_store[max_block];

std::uint64_t file_id() { return (std::uint64_t{bs.info.nFileIndexHigh} << 32) | bs.info.nFileIndexLow; }

void unlock() {
  if (bs.locked) {
    OVERLAPPED ov{};
    ov.OffsetHigh = lock_offset_high;
    UnlockFileEx(bs.file, 0, 1, 0, &ov);
    bs.locked = false;
  }
}

const char* journal_text() {
  const wchar_t* shown = journal_name;
  if (std::wcsncmp(shown, L"\\\\?\\", 4) == 0 && shown[5] == L':') shown += 4;
  static bounded_text<32768 * 3> journal_bytes(uncleared);  // made on first use: no zeros in the image
  journal_bytes.clear();
  win32::append_bytes(shown, std::wcslen(shown), journal_bytes);
  return journal_bytes.c_str();
}

int refuse(std::string_view why, DWORD err = 0) {
  unlock();
  std::string_view open = err != 0 ? " (" : "";
  std::string_view reason = err != 0 ? win32::error_text(err) : "";
  std::string_view close = err != 0 ? ")" : "";
  con_say({"morvik: master environment ", bs.path, ": ", why, open, reason, close, "\n"});
  return -1;
}

int refuse_journal(std::string_view why, DWORD err = 0) {
  unlock();
  std::string_view open = err != 0 ? " (" : "";
  std::string_view reason = err != 0 ? win32::error_text(err) : "";
  std::string_view close = err != 0 ? ")" : "";
  const char* j = journal_text();
  con_say({"morvik: master environment ", bs.path, ": its journal ", j, " ", why, open, reason, close,
           "; nothing was changed. If no program is using the block, check the journal and remove it: del \"", j, "\"\n"});
  return -1;
}

// Takes the lock, waiting for it within the bound. 0, or -1 after a message.
int take_lock() {
  if (bs.locked) return 0;
  std::uint32_t seconds = 0;
  std::uint64_t deadline = 0;
  DWORD pause = 1;
  for (;;) {
    OVERLAPPED ov{};
    ov.OffsetHigh = lock_offset_high;
    if (LockFileEx(bs.file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov)) break;
    DWORD e = GetLastError();
    if (e != ERROR_LOCK_VIOLATION && e != ERROR_IO_PENDING) return refuse("cannot be locked", e);
    // A synchronous handle cannot wait for a lock with a bound: the lock is
    // asked for again, at growing intervals up to 50 ms.
    if (deadline == 0) {
      seconds = lock_wait_seconds();
      deadline = GetTickCount64() + std::uint64_t{seconds} * 1000u;
    }
    if (GetTickCount64() >= deadline) return say_lock_wait_ran_out(bs.path, seconds, bs.taken_before);
    Sleep(pause);
    if (pause < 50) pause *= 2;
  }
  bs.locked = true;
  bs.taken_before = true;
  return 0;
}

bool read_at(HANDLE h, void* to, std::uint32_t n, std::uint64_t at) {
  auto* p = static_cast<char*>(to);
  while (n > 0) {
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(at);
    ov.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!ReadFile(h, p, n, &got, &ov)) return false;
    if (got == 0) {
      SetLastError(ERROR_HANDLE_EOF);
      return false;
    }
    p += got;
    n -= got;
    at += got;
  }
  return true;
}

bool write_at(HANDLE h, const void* from, std::uint32_t n, std::uint64_t at) {
  const auto* p = static_cast<const char*>(from);
  while (n > 0) {
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(at);
    ov.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD put = 0;
    if (!WriteFile(h, p, n, &put, &ov)) return false;
    if (put == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    p += put;
    n -= put;
    at += put;
  }
  return true;
}

bool name_journal() {
  if (bs.journal_named) return true;
  DWORD n = GetFinalPathNameByHandleW(bs.file, journal_name, 32768, FILE_NAME_NORMALIZED);
  if (n == 0 || n >= 32768) return false;
  std::wmemcpy(journal_name + n, L".journal", 9);
  bs.journal_named = true;
  return true;
}

// Ends a journal whose work is done, or that never reached the block; where
// it cannot be removed it is marked spent, so that it is never applied.
bool drop_journal(HANDLE j) {
  FILE_DISPOSITION_INFO del{};
  del.DeleteFile = TRUE;
  bool ok = SetFileInformationByHandle(j, FileDispositionInfo, &del, sizeof del) != 0;
  if (!ok) {
    static const char spent[8] = {};
    ok = write_at(j, spent, sizeof spent, 0) && FlushFileBuffers(j);
  }
  CloseHandle(j);
  return ok;
}

journal_identity identity() {
  journal_identity id;
  id.dev = bs.info.dwVolumeSerialNumber;
  id.ino = file_id();
  id.kind = journal_id_kind::file_id;
  return id;
}

journal_state read_journal(HANDLE j, std::uint64_t size, journal_header& h) {
  auto read = [j](void* to, std::uint32_t n, std::uint64_t at) { return read_at(j, to, n, at); };
  return journal_read(read, size, journal_store, h);
}

// Whether the file behind `h` is owned by the user running the program or by
// the owner of the block.
bool owned_by_user(HANDLE h) {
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
    if (GetSecurityInfo(bs.file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &block_owner, nullptr, nullptr, nullptr, &bsd) ==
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
  return n != 0 && n < 32768 + 16 && CompareStringOrdinal(final_name, static_cast<int>(n), journal_name, -1, TRUE) == CSTR_EQUAL;
}

int settle(char* store) {
  if (!name_journal()) return refuse("cannot be found under its final name", GetLastError());
  // Never through a reparse point: the name itself is opened and examined.
  HANDLE j = CreateFileW(journal_name, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (j == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return 0;
    return refuse_journal("cannot be opened", e);
  }
  BY_HANDLE_FILE_INFORMATION ji{};
  if (!GetFileInformationByHandle(j, &ji)) {
    DWORD e = GetLastError();
    CloseHandle(j);
    return refuse("cannot be completed from its journal, which cannot be examined", e);
  }
  const char* bad = nullptr;
  if ((ji.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !reached_as_named(j)) bad = "is a reparse point or a link";
  else if ((ji.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || GetFileType(j) != FILE_TYPE_DISK)
    bad = "is not a regular file";
  else if (ji.nNumberOfLinks != 1) bad = "has more than one link";
  else if (!owned_by_user(j)) bad = "belongs to another user";
  if (bad != nullptr) {
    CloseHandle(j);
    return refuse_journal(bad);
  }
  std::uint64_t size = (std::uint64_t{ji.nFileSizeHigh} << 32) | ji.nFileSizeLow;
  journal_header h;
  journal_state js = read_journal(j, size, h);
  if (js == journal_state::unreadable) {
    DWORD e = GetLastError();
    CloseHandle(j);
    return refuse("cannot be completed from its journal, which cannot be read", e);
  }
  if (js == journal_state::cut_short) {
    if (!drop_journal(j)) return refuse_journal("cannot be removed", GetLastError());
    return 0;
  }
  const char* why =
      js == journal_state::earlier ? "belongs to another block file" : journal_refusal(h, identity(), bs.size, store);
  if (why != nullptr) {
    CloseHandle(j);
    return refuse_journal(why);
  }
  if (!write_at(bs.file, journal_store + sizeof h, h.length, h.from) || !FlushFileBuffers(bs.file)) {
    DWORD e = GetLastError();
    CloseHandle(j);
    return refuse("cannot be written", e);
  }
  std::memcpy(store + h.from, journal_store + sizeof h, h.length);
  if (!drop_journal(j)) return refuse_journal("was applied but cannot be removed", GetLastError());
  return 0;
}

std::uint32_t build_journal(const env_block& blk, std::uint32_t from, std::uint32_t length) {
  return journal_build(journal_store, identity(), bs.size, blk.data, from, length);
}

int commit_journalled(const env_block& blk, std::uint32_t from, std::uint32_t length) {
  std::uint32_t n = build_journal(blk, from, length);
  if (!read_at(bs.file, undo_store, length, from)) return refuse("cannot be read", GetLastError());
  // Exclusively: a name that exists now was not made by this edit.
  HANDLE j = CreateFileW(journal_name, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (j == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS) return refuse_journal("appeared while the block was locked");
    return refuse_journal("cannot be created", e);
  }
  if (!write_at(j, journal_store, n, 0) || !FlushFileBuffers(j)) {
    DWORD e = GetLastError();
    drop_journal(j);
    return refuse_journal("cannot be written", e);
  }
  if (!write_at(bs.file, blk.data + from, length, from) || !FlushFileBuffers(bs.file)) {
    DWORD e = GetLastError();
    if (write_at(bs.file, undo_store, length, from) && FlushFileBuffers(bs.file) && drop_journal(j))
      return refuse("cannot be written", e);
    CloseHandle(j);
    return refuse("cannot be written; the next access completes the change from its journal", e);
  }
  drop_journal(j);
  return 0;
}

}  // namespace

void use_path(const char* path) {
  if (bs.file != INVALID_HANDLE_VALUE) CloseHandle(bs.file);
  bs = block_state{};
  bs.path = path;
}

int load(char* store, bool, env_block& blk) {
  if (bs.file == INVALID_HANDLE_VALUE) {
    if (win32::to_wide(bs.path, wide_path, win32::wide_max) > win32::wide_max)
      return refuse("cannot be opened for reading and writing (the name is too long)");
    bs.file = CreateFileW(wide_path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (bs.file == INVALID_HANDLE_VALUE) return refuse("cannot be opened for reading and writing", GetLastError());
  }
  if (take_lock() != 0) return -1;
  if (!GetFileInformationByHandle(bs.file, &bs.info)) return refuse("cannot be examined", GetLastError());
  if ((bs.info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || GetFileType(bs.file) != FILE_TYPE_DISK)
    return refuse("is not a regular file");
  bs.size = (std::uint64_t{bs.info.nFileSizeHigh} << 32) | bs.info.nFileSizeLow;
  if (bs.size > max_block) return refuse("is larger than 1 MiB");
  if (bs.size == 0) return refuse("is empty (a block of N bytes is N zero bytes: fsutil file createnew FILE N)");
  // Each name of a block would look for a journal of its own.
  if (bs.info.nNumberOfLinks > 1) {
    char digits[24];
    std::string_view n(digits, write_decimal(digits, bs.info.nNumberOfLinks));
    con_say({"morvik: master environment ", bs.path, ": has ", n, " names; keep one\n"});
    unlock();
    return -1;
  }
  auto cap = static_cast<std::uint32_t>(bs.size);
  if (!read_at(bs.file, store, cap, 0)) return refuse("cannot be read", GetLastError());
  if (settle(store) != 0) return -1;
  if (!block_well_formed(store, cap)) return refuse("is not a well-formed environment block (no closing NUL)");
  blk.data = store;
  blk.capacity = cap;
  return 0;
}

int commit(const env_block& blk, std::uint32_t from, std::uint32_t to) {
  if (to > blk.capacity) to = blk.capacity;
  if (from >= to) return 0;
  if (from / page_size == (to - 1) / page_size) {
    std::uint32_t length = to - from;
    if (!read_at(bs.file, undo_store, length, from)) return refuse("cannot be read", GetLastError());
    if (!write_at(bs.file, blk.data + from, length, from)) {
      DWORD e = GetLastError();
      if (write_at(bs.file, undo_store, length, from)) return refuse("cannot be written", e);
      return refuse("cannot be written, and the bytes it replaced cannot be put back", e);
    }
    return 0;
  }
  return commit_journalled(blk, from, to - from);
}

void release() {}

void let_go() { unlock(); }

}  // namespace morvik::blockfile
