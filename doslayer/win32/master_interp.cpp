// The command interpreter's own environment, edited in place, as DOS edits
// COMMAND.COM's.
//
// The block is reached through the interpreter's process parameters: the
// PEB's ProcessParameters record holds the Environment pointer (offset 0x80
// on x64) and EnvironmentSize (0x3F0). Its content is UTF-16 entries, each
// ended by a NUL, closed by one more NUL; the content ends there, whatever
// EnvironmentSize says.
//
// Where the block lives decides how it may grow. Windows keeps it in a
// virtual memory region of its own and grows it the same way this file does:
// a new region, swapped in last, the old one released. Wine keeps it in the
// interpreter's heap, where a foreign block would break the interpreter's
// next `set`: there an edit stays in place, within EnvironmentSize. On both,
// the value of MORVIK_ROOM counts as free room: it is shortened or removed
// before a new region is taken, and left as it is when one is taken.
//
// A named mutex of that interpreter, taken at the first access and held
// until the program starts another (`exec`) or ends, serialises MORVIKs that
// edit it, so they lose no update; while it is held the block is read once
// and known from then on. An edit in place is one write into
// the other process, which leaves the old block or the new one, never a mix.
// Nothing is ever written into any other process, and no code runs there.
#include "doslayer/win32/master_interp.h"

#include <windows.h>
// After windows.h, which they need.
#include <winternl.h>

#include <cstring>
#include <cwchar>

#include "doslayer/console.h"
#include "doslayer/lock_wait.h"
#include "doslayer/win32/codepage.h"
#include "doslayer/win32/errors.h"
#include "doslayer/win32/interpreter_image.h"

namespace morvik::interp {

namespace {

constexpr std::uint32_t max_view = env_block_max;
constexpr std::uint32_t max_units = env_block_max;  // UTF-16 units of the interpreter's block
constexpr std::uint32_t keep_free = 4096;
constexpr std::uintptr_t peb_params_offset = 0x20;
constexpr std::uintptr_t params_environment_offset = 0x80;
constexpr std::uintptr_t params_environment_size_offset = 0x3F0;
constexpr std::size_t max_depth = 64;  // MORVIKs started by MORVIKs
constexpr std::uint32_t page = 4096;
constexpr wchar_t room_name[] = L"MORVIK_ROOM";
constexpr std::size_t room_name_len = sizeof room_name / sizeof room_name[0] - 1;

enum class state { unknown, attached, failed };

struct interp_state {
  state st = state::unknown;
  bool self_test = false;
  bool wine = false;
  HANDLE process = nullptr;
  HANDLE mutex = nullptr;
  bool locked = false;
  bool taken_before = false;  // the run held the lock once and let it go
  bool cached = false;        // old_block holds the block: the lock was held since it was read
  std::uintptr_t params = 0;
  // As read by the last load.
  std::uintptr_t env = 0;
  std::uint64_t env_size = 0;
  std::uint64_t room_bytes = 0;  // bytes the block may take in place
  std::uint32_t units = 0;       // the content, closing NUL included
  wchar_t image[MAX_PATH] = {};
};
interp_state is;

// The interpreter's block as read, and the block an edit writes.
wchar_t old_block[max_units + 2];
wchar_t new_block[max_units + 2];

// ---- texts and code pages ----

// UTF-16 to code-page bytes; what the code page cannot show becomes '?'.
// The number of bytes, or -1 when they do not fit.
int to_bytes(const wchar_t* w, int n, char* out, int room) {
  static bounded_text<2 * text_max + 2> converted(uncleared);  // made on first use: no zeros in the image
  converted.clear();
  if (!win32::append_bytes(w, static_cast<std::size_t>(n), converted) || converted.size() > static_cast<std::size_t>(room))
    return -1;
  std::memcpy(out, converted.data(), converted.size());
  return static_cast<int>(converted.size());
}

// Code-page bytes to UTF-16. The number of units, or -1 when they do not fit.
int to_units(std::string_view s, wchar_t* out, int room) {
  std::size_t n = win32::to_wide(s, out, static_cast<std::size_t>(room));
  return n > static_cast<std::size_t>(room) ? -1 : static_cast<int>(n);
}

void upper_ascii(char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] >= 'a' && p[i] <= 'z') p[i] = static_cast<char>(p[i] - 'a' + 'A');
  }
}

// Whether the entry at `e` (`len` units) is one of the variable whose name
// is `name` (`n` units): names are matched ignoring case, as Windows
// matches them.
bool entry_of(const wchar_t* e, std::size_t len, const wchar_t* name, std::size_t n) {
  return len > n && e[n] == L'=' && CompareStringOrdinal(e, static_cast<int>(n), name, static_cast<int>(n), TRUE) == CSTR_EQUAL;
}

bool is_room_entry(const wchar_t* e, std::size_t len) {
  return len > room_name_len && _wcsnicmp(e, room_name, room_name_len) == 0 && e[room_name_len] == L'=';
}

// ---- messages ----

char image_bytes[MAX_PATH * 4];

const char* image_text() {
  int n = to_bytes(is.image, static_cast<int>(std::wcslen(is.image)), image_bytes, sizeof image_bytes - 1);
  image_bytes[n > 0 ? n : 0] = '\0';
  return image_bytes;
}

// Why the interpreter cannot be edited. While the interpreter is being
// found, the reason is kept for the first edit (a run that only reads works
// without one); later it is said at once.
bounded_text<2048> why;
bool finding = false;

void tell(std::initializer_list<std::string_view> parts) {
  why.clear();
  for (std::string_view p : parts) why.append(p);
  if (!finding) con_say({why.view()});
}

int cannot_edit(std::string_view reason, DWORD err = 0) {
  if (is.locked) {
    ReleaseMutex(is.mutex);
    is.locked = false;
  }
  is.cached = false;
  std::string_view open = err != 0 ? " (" : "";
  std::string_view detail = err != 0 ? win32::error_text(err) : "";
  std::string_view close = err != 0 ? ")" : "";
  tell({"morvik: the environment of the command interpreter ", image_text(), " cannot be edited: ", reason, open, detail, close,
        "; nothing was changed\n"});
  return -1;
}

int refuse(std::string_view reason) {
  is.st = state::failed;
  tell({"morvik: ", reason, "; nothing was changed\n"});
  return -1;
}

// ---- finding the interpreter ----

const wchar_t* base_name(const wchar_t* path) {
  const wchar_t* b = path;
  for (const wchar_t* p = path; *p != L'\0'; ++p) {
    if (*p == L'\\' || *p == L'/' || *p == L':') b = p + 1;
  }
  return b;
}

std::uint64_t creation_time(HANDLE h) {
  FILETIME c, e, k, u;
  if (!GetProcessTimes(h, &c, &e, &k, &u)) return UINT64_MAX;
  return (std::uint64_t{c.dwHighDateTime} << 32) | c.dwLowDateTime;
}

void copy_image(const wchar_t* exe) {
  std::size_t n = std::wcslen(exe);
  if (n >= MAX_PATH) n = MAX_PATH - 1;
  std::wmemcpy(is.image, exe, n);
  is.image[n] = L'\0';
}

// The name of the parameter record's address, for the mutex of that
// interpreter: its process id and its start, so that a reused id names
// another mutex.
bool open_mutex(DWORD pid, std::uint64_t started) {
  wchar_t name[64] = L"Local\\MORVIK-environment-";
  std::size_t k = std::wcslen(name);
  char digits[24];
  std::size_t n = write_decimal(digits, pid);
  for (std::size_t i = 0; i < n; ++i) name[k++] = static_cast<wchar_t>(digits[i]);
  name[k++] = L'-';
  n = write_decimal(digits, started);
  for (std::size_t i = 0; i < n; ++i) name[k++] = static_cast<wchar_t>(digits[i]);
  name[k] = L'\0';
  is.mutex = CreateMutexW(nullptr, FALSE, name);
  return is.mutex != nullptr;
}

using query_process_fn = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

query_process_fn query_process() {
  static query_process_fn fn = reinterpret_cast<query_process_fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  return fn;
}

bool read_remote(std::uintptr_t at, void* to, std::size_t n) {
  SIZE_T got = 0;
  return ReadProcessMemory(is.process, reinterpret_cast<const void*>(at), to, n, &got) && got == n;
}

bool write_remote(std::uintptr_t at, const void* from, std::size_t n) {
  SIZE_T put = 0;
  return WriteProcessMemory(is.process, reinterpret_cast<void*>(at), from, n, &put) && put == n;
}

int attach_process(DWORD pid, std::uint64_t started) {
  is.process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_VM_OPERATION | SYNCHRONIZE,
                           FALSE, pid);
  if (is.process == nullptr) {
    is.st = state::failed;
    return cannot_edit("it cannot be opened", GetLastError());
  }
  // The handle holds the process: what it tells now stays true.
  if (WaitForSingleObject(is.process, 0) != WAIT_TIMEOUT || creation_time(is.process) > started) {
    is.st = state::failed;
    return cannot_edit("it has ended");
  }
  BOOL wow = FALSE;
  if (IsWow64Process(is.process, &wow) && wow) {
    is.st = state::failed;
    return cannot_edit("it is a 32-bit process");
  }
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  query_process_fn query = query_process();
  PROCESS_BASIC_INFORMATION pbi{};
  ULONG got = 0;
  std::uintptr_t peb_params = 0;
  if (query == nullptr || query(is.process, ProcessBasicInformation, &pbi, sizeof pbi, &got) != 0 ||
      !read_remote(reinterpret_cast<std::uintptr_t>(pbi.PebBaseAddress) + peb_params_offset, &peb_params, sizeof peb_params)) {
    is.st = state::failed;
    return cannot_edit("its process parameters cannot be read", GetLastError());
  }
  is.params = peb_params;
  is.wine = GetProcAddress(ntdll, "wine_get_version") != nullptr;
  if (!open_mutex(pid, creation_time(is.process))) {
    is.st = state::failed;
    return cannot_edit("its lock cannot be made", GetLastError());
  }
  is.st = state::attached;
  return 0;
}

// ---- the block ----

// Reads the content of the block at `at` into old_block: the entries and the
// closing NUL. Reads the bytes EnvironmentSize names first, then page by
// page until the content ends.
bool read_block(std::uintptr_t at, std::uint64_t size_hint) {
  auto* bytes = reinterpret_cast<char*>(old_block);
  constexpr std::uint64_t max_bytes = std::uint64_t{max_units} * 2;
  std::uint64_t have = 0;
  std::uint64_t first = size_hint & ~std::uint64_t{1};
  if (first > max_bytes) first = max_bytes;
  if (first > 0 && read_remote(at, bytes, first)) have = first;
  std::uint32_t pos = 0;  // the entry being scanned, in units
  for (;;) {
    std::uint32_t units = static_cast<std::uint32_t>(have / 2);
    while (pos < units) {
      std::uint32_t end = pos;
      while (end < units && old_block[end] != L'\0') ++end;
      if (end >= units) break;
      if (end == pos) {
        is.units = pos + 1;
        return true;
      }
      pos = end + 1;
    }
    if (have >= max_bytes) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return false;
    }
    // The next piece: up to the end of the page that the next byte lies on.
    std::uintptr_t next = at + have;
    std::uint64_t n = page - (next % page);
    if (n < 2) n += page;  // a block is UTF-16: whole units
    if (have + n > max_bytes) n = max_bytes - have;
    if (!read_remote(next, bytes + have, n)) return false;
    have += n;
  }
}

// Bytes from `at` to the end of its region.
std::uint64_t region_room(std::uintptr_t at) {
  MEMORY_BASIC_INFORMATION mbi{};
  if (VirtualQueryEx(is.process, reinterpret_cast<const void*>(at), &mbi, sizeof mbi) == 0) return 0;
  return reinterpret_cast<std::uintptr_t>(mbi.BaseAddress) + mbi.RegionSize - at;
}

std::size_t entry_len(const wchar_t* e) { return std::wcslen(e); }

}  // namespace

namespace {

// The id of the process that started the one open as `h`, or 0.
DWORD parent_of(HANDLE h) {
  PROCESS_BASIC_INFORMATION pbi{};
  ULONG got = 0;
  if (query_process() == nullptr || query_process()(h, ProcessBasicInformation, &pbi, sizeof pbi, &got) != 0) return 0;
  return static_cast<DWORD>(pbi.InheritedFromUniqueProcessId);
}

// The full path of the image of the process open as `h` ("" when
// unknown), and its name into is.image.
wchar_t image_path[MAX_PATH * 2];

void name_image(HANDLE h) {
  DWORD len = MAX_PATH * 2;
  if (!QueryFullProcessImageNameW(h, 0, image_path, &len)) len = 0;
  image_path[len] = L'\0';
  copy_image(base_name(image_path));
}

int find() {
  static wchar_t self_path[MAX_PATH + 1];
  DWORD len = GetModuleFileNameW(nullptr, self_path, MAX_PATH);
  self_path[len < MAX_PATH ? len : MAX_PATH] = L'\0';
  const wchar_t* self_name = base_name(self_path);

  // Up the chain: each parent must be running and have started before its
  // child, or its id is another process's now.
  HANDLE child = GetCurrentProcess();
  std::uint64_t child_started = creation_time(child);
  for (std::size_t depth = 0; depth < max_depth; ++depth) {
    DWORD pid = parent_of(child);
    if (child != GetCurrentProcess()) CloseHandle(child);
    HANDLE h = pid != 0 ? OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid) : nullptr;
    if (h == nullptr) {
      DWORD e = GetLastError();
      if (pid == 0 || e == ERROR_INVALID_PARAMETER)
        return refuse("the program was not started by a command interpreter (its parent has ended)");
      copy_image(L"(unknown)");
      is.st = state::failed;
      return cannot_edit("the program's parent cannot be opened", e);
    }
    std::uint64_t started = creation_time(h);
    bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    if (!running || started > child_started) {
      CloseHandle(h);
      return refuse("the program was not started by a command interpreter (its parent has ended)");
    }
    name_image(h);
    if (_wcsicmp(is.image, self_name) == 0 || _wcsicmp(is.image, L"morvik.exe") == 0) {
      child = h;  // a MORVIK that `exec` ran: the same environment
      child_started = started;
      continue;
    }
    CloseHandle(h);
    if (!is_system_interpreter(image_path)) {
      // Named by its path: a program can be called cmd.exe anywhere.
      if (image_path[0] != L'\0') copy_image(image_path);
      is.st = state::failed;
      tell({"morvik: the program was started by ", image_text(),
            ", which is not a command interpreter (the system's own cmd.exe, powershell.exe or pwsh.exe); nothing was "
            "changed\n"});
      return -1;
    }
    return attach_process(pid, child_started);
  }
  if (child != GetCurrentProcess()) CloseHandle(child);
  return refuse("the command interpreter cannot be found (too many MORVIKs started one another)");
}

}  // namespace

int attach(bool say) {
  if (is.st == state::unknown) {
    finding = true;
    find();
    finding = false;
  }
  if (is.st == state::attached) return 0;
  if (say) con_say({why.view()});
  return -1;
}

const char* interpreter_name() { return image_text(); }

int load(char* store, std::uint32_t setting, env_block& blk) {
  if (attach(true) != 0) return -1;
  if (!is.self_test && !is.locked) {
    std::uint32_t seconds = lock_wait_seconds();
    DWORD w = WaitForSingleObject(is.mutex, seconds * 1000u);
    if (w == WAIT_TIMEOUT) return say_lock_wait_ran_out(image_text(), seconds, is.taken_before);
    if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) return cannot_edit("its lock cannot be taken", GetLastError());
    is.locked = true;  // an abandoned lock: its MORVIK ended before or after its one write
    is.taken_before = true;
    is.cached = false;
  }
  if (!is.cached) {
    // The two fields in one read.
    static char fields[params_environment_size_offset + 8 - params_environment_offset];
    if (!read_remote(is.params + params_environment_offset, fields, sizeof fields))
      return cannot_edit("its process parameters cannot be read", GetLastError());
    std::memcpy(&is.env, fields, sizeof is.env);
    std::memcpy(&is.env_size, fields + (params_environment_size_offset - params_environment_offset), sizeof is.env_size);
    if (is.env == 0) return cannot_edit("it has no environment block");
    if (!read_block(is.env, is.env_size)) return cannot_edit("its environment block cannot be read", GetLastError());
    is.room_bytes = is.wine ? is.env_size : region_room(is.env);
    if (is.room_bytes > std::uint64_t{max_units} * 2) is.room_bytes = std::uint64_t{max_units} * 2;
    is.cached = true;
  }

  // The view: every entry that is a variable, converted.
  std::uint32_t used = 0;
  std::uint64_t room_units = 0;
  for (std::uint32_t pos = 0; old_block[pos] != L'\0';) {
    const wchar_t* e = old_block + pos;
    std::size_t len = entry_len(e);
    pos += static_cast<std::uint32_t>(len) + 1;
    if (e[0] == L'=') continue;
    if (is_room_entry(e, len)) {
      room_units += len - room_name_len - 1;  // its value is free room
      continue;
    }
    int got = to_bytes(e, static_cast<int>(len), store + used, static_cast<int>(max_view - keep_free - used - 2));
    if (got < 0) return cannot_edit("its environment is larger than 1 MiB");
    // The name upper case: the letters up to the first '=' after the first character.
    std::uint32_t k = 1;
    while (k < static_cast<std::uint32_t>(got) && store[used + k] != '=') ++k;
    upper_ascii(store + used, k);
    used += static_cast<std::uint32_t>(got);
    store[used++] = '\0';
  }
  store[used] = '\0';

  std::uint32_t cap = setting;
  if (used + 1 + keep_free > cap) cap = used + 1 + keep_free;
  if (is.wine) {
    // No more than the heap block holds, with MORVIK_ROOM as free room.
    std::uint64_t free_units = is.room_bytes / 2 > is.units ? is.room_bytes / 2 - is.units : 0;
    std::uint64_t provided = std::uint64_t{used} + 1 + free_units + room_units;
    if (provided < cap) cap = static_cast<std::uint32_t>(provided);
  }
  if (cap > max_view) cap = max_view;
  blk.data = store;
  blk.capacity = cap;
  return 0;
}

namespace {

// Builds new_block: the old entries but those of `name`, with MORVIK_ROOM's
// value `room_cut` units shorter (a cut of its whole value or more removes
// it), then NAME=value. The new block's units, or 0 when it does not fit.
std::uint32_t build(const wchar_t* name, std::size_t name_units, const wchar_t* entry, std::uint32_t entry_units,
                    std::uint64_t room_cut) {
  std::uint32_t w = 0;
  bool room_seen = false;
  for (std::uint32_t pos = 0; old_block[pos] != L'\0';) {
    const wchar_t* e = old_block + pos;
    std::size_t len = entry_len(e);
    pos += static_cast<std::uint32_t>(len) + 1;
    if (e[0] != L'=') {
      if (entry_of(e, len, name, name_units)) continue;
      if (is_room_entry(e, len) && !room_seen) {
        room_seen = true;
        std::size_t value = len - room_name_len - 1;
        if (room_cut >= value) continue;
        len -= static_cast<std::size_t>(room_cut);
      }
    }
    if (w + len + 2 + entry_units > max_units) return 0;
    std::wmemcpy(new_block + w, e, len);
    w += static_cast<std::uint32_t>(len);
    new_block[w++] = L'\0';
  }
  std::wmemcpy(new_block + w, entry, entry_units);
  w += entry_units;
  new_block[w++] = L'\0';
  return w;
}

// The value units MORVIK_ROOM has to give, for an edit of `name`.
std::uint64_t room_value_units(std::string_view name) {
  if (name == "MORVIK_ROOM") return 0;
  for (std::uint32_t pos = 0; old_block[pos] != L'\0';) {
    const wchar_t* e = old_block + pos;
    std::size_t len = entry_len(e);
    if (is_room_entry(e, len)) return len - room_name_len - 1;
    pos += static_cast<std::uint32_t>(len) + 1;
  }
  return 0;
}

// The block written is the block from now on, for as long as the lock is held.
void written(std::uint32_t units) {
  std::wmemcpy(old_block, new_block, units);
  is.units = units;
}

int not_enough() {
  master_report_full();
  return -1;
}

// A new region for the block (Windows only): written whole, its size set,
// then its address swapped in, and the old region released.
int move_block(std::uint32_t units) {
  std::uint64_t bytes = std::uint64_t{units} * 2;
  std::uint64_t size = bytes + (bytes / 2 > 65536 ? bytes / 2 : 65536);
  size = (size + page - 1) / page * page;
  void* fresh = VirtualAllocEx(is.process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (fresh == nullptr) return cannot_edit("no memory for a larger block can be had in it", GetLastError());
  auto at = reinterpret_cast<std::uintptr_t>(fresh);
  std::uint64_t new_size = size;
  if (!write_remote(at, new_block, bytes) ||
      !write_remote(is.params + params_environment_size_offset, &new_size, sizeof new_size)) {
    DWORD e = GetLastError();
    write_remote(is.params + params_environment_size_offset, &is.env_size, sizeof is.env_size);
    VirtualFreeEx(is.process, fresh, 0, MEM_RELEASE);
    return cannot_edit("its environment block cannot be written", e);
  }
  if (!write_remote(is.params + params_environment_offset, &at, sizeof at)) {
    DWORD e = GetLastError();
    write_remote(is.params + params_environment_size_offset, &is.env_size, sizeof is.env_size);
    VirtualFreeEx(is.process, fresh, 0, MEM_RELEASE);
    return cannot_edit("its environment block cannot be written", e);
  }
  // The old block, where it is a region of its own, as the system frees it.
  MEMORY_BASIC_INFORMATION mbi{};
  if (VirtualQueryEx(is.process, reinterpret_cast<const void*>(is.env), &mbi, sizeof mbi) != 0 &&
      reinterpret_cast<std::uintptr_t>(mbi.AllocationBase) == is.env)
    VirtualFreeEx(is.process, mbi.AllocationBase, 0, MEM_RELEASE);
  is.env = at;
  is.env_size = new_size;
  is.room_bytes = region_room(at);
  written(units);
  return 0;
}

}  // namespace

int commit(std::string_view name, std::string_view value) {
  // The name and the new entry, converted.
  static wchar_t wide_name[text_max + 1];
  static wchar_t entry[text_max * 2 + 4];
  int n = to_units(name, wide_name, text_max);
  if (n <= 0) return cannot_edit("the name cannot be converted");
  const auto name_units = static_cast<std::size_t>(n);
  std::uint32_t entry_units = 0;
  if (!value.empty()) {
    int v = to_units(value, entry + n + 1, text_max + 1);
    if (v < 0) return cannot_edit("the value cannot be converted");
    std::wmemcpy(entry, wide_name, name_units);
    entry[n] = L'=';
    entry_units = static_cast<std::uint32_t>(n + 1 + v + 1);
    entry[entry_units - 1] = L'\0';
  }
  std::uint32_t units = build(wide_name, name_units, entry, entry_units, 0);
  if (units == 0) return not_enough();
  std::uint64_t room = is.room_bytes / 2;
  if (units > room) {
    // MORVIK_ROOM gives what is missing; what is left of it stays.
    std::uint64_t have = room_value_units(name);
    std::uint64_t cut = units - room;
    if (have > 0) {
      if (cut >= have) cut = have;  // the whole entry goes
      units = build(wide_name, name_units, entry, entry_units, cut);
    }
  }
  if (units == 0) return not_enough();
  if (units > room) {
    if (is.wine) return not_enough();
    // A region of its own has room to spare: MORVIK_ROOM stays as it was.
    units = build(wide_name, name_units, entry, entry_units, 0);
    return units == 0 ? not_enough() : move_block(units);
  }
  // In place, in one write: from the first unit that differs to the new end.
  std::uint32_t from = 0;
  while (from < units && from < is.units && old_block[from] == new_block[from]) ++from;
  if (from < units && !write_remote(is.env + std::uint64_t{from} * 2, new_block + from, (units - from) * 2))
    return cannot_edit("its environment block cannot be written", GetLastError());
  if (!is.wine && std::uint64_t{units} * 2 > is.env_size) {
    std::uint64_t size = is.room_bytes;
    if (write_remote(is.params + params_environment_size_offset, &size, sizeof size)) is.env_size = size;
  }
  written(units);
  return 0;
}

void release() {}

void let_go() {
  if (is.locked) {
    ReleaseMutex(is.mutex);
    is.locked = false;
  }
  is.cached = false;
}

}  // namespace morvik::interp

namespace morvik {

void dos_test_use_interpreter_record(void* params, bool wine_host) {
  using namespace interp;
  is = interp_state{};
  is.st = state::attached;
  is.self_test = true;
  is.wine = wine_host;
  is.process = GetCurrentProcess();
  is.params = reinterpret_cast<std::uintptr_t>(params);
  copy_image(L"(this process)");
}

}  // namespace morvik
