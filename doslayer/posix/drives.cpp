// Drives on a POSIX host: MORVIK_DRIVE_L mounts, the current drive and its
// directory taken from the host's current directory, volume labels and disk
// space.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "doslayer/drive_records.h"
#include "doslayer/drives.h"
#include "doslayer/find_host.h"
#include "doslayer/posix/hostfs.h"
#include "doslayer/posix/syscalls.h"
#include "doslayer/process.h"

namespace morvik {

namespace {

struct drive_table {
  bool loaded;
  int current;
  char* root[27];  // malloc'd; "" stands for "/"
  char* cwd;       // the current drive's directory below its root
  bool cwd_lost;   // the host cannot name it: nothing is taken relative to it
};
drive_table table;  // constant-initialised: nothing runs at start-up

void unload() {
  for (char*& r : table.root) {
    std::free(r);
    r = nullptr;
  }
  std::free(table.cwd);
  table.cwd = nullptr;
  table.loaded = false;
}

// "/a/b/" -> "/a/b"; "/" -> "".
char* copy_root(const char* real) {
  std::size_t n = std::strlen(real);
  while (n > 0 && real[n - 1] == '/') --n;
  char* r = static_cast<char*>(std::malloc(n + 1));
  if (r == nullptr) std::abort();
  std::memcpy(r, real, n);
  r[n] = '\0';
  return r;
}

// The number of components of a root that holds `path`, or -1.
long holds(const char* root, const char* path) {
  std::size_t n = std::strlen(root);
  if (std::strncmp(root, path, n) != 0 || (path[n] != '\0' && path[n] != '/')) return -1;
  long depth = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (root[i] == '/') ++depth;
  return depth;
}

#ifdef O_PATH
constexpr int walk_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;  // needs no read permission
#else
constexpr int walk_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
// Far more levels than any real tree has: a filesystem whose ".." never
// ends cannot hold the walk below.
constexpr long walk_most = 1L << 20;

// The drive whose root is the host's current directory or the nearest
// directory above it, found without naming it: each step goes to ".." and
// compares the directory with the drive roots (the lowest drive when several
// share that directory). 0 when the walk reaches the host's root without
// meeting one, -1 when a step fails.
int drive_holding_cwd() {
  struct stat roots[27];
  bool have[27] = {};
  for (int d = 1; d <= 26; ++d)
    have[d] = table.root[d] != nullptr && sys.stat(*table.root[d] != '\0' ? table.root[d] : "/", &roots[d]) == 0;
  int fd = sys.open(".", walk_flags, 0);
  if (fd < 0) return -1;
  int found = -1;
  for (long step = 0; step < walk_most && found < 0; ++step) {
    struct stat here, parent;
    if (sys.fstat(fd, &here) != 0) break;
    for (int d = 1; d <= 26 && found < 0; ++d)
      if (have[d] && roots[d].st_dev == here.st_dev && roots[d].st_ino == here.st_ino) found = d;
    if (found >= 0) break;
    int up = sys.openat(fd, "..", walk_flags, 0);
    if (up < 0) break;
    sys.close(fd);
    fd = up;
    if (sys.fstat(fd, &parent) != 0) break;
    if (parent.st_dev == here.st_dev && parent.st_ino == here.st_ino) found = 0;  // the host's root
  }
  sys.close(fd);
  return found;
}

void load() {
  if (table.loaded) return;
  table.loaded = true;
  char name[] = "MORVIK_DRIVE_A";
  char real[PATH_MAX];
  bool any = false;
  for (int d = 1; d <= 26; ++d) {
    name[sizeof name - 2] = static_cast<char>('A' + d - 1);
    const char* v = dos_getenv(name);
    if (v == nullptr || *v == '\0') continue;
    struct stat st;
    if (sys.realpath(v, real) == nullptr || sys.stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    table.root[d] = copy_root(real);
    any = true;
  }
  if (!any) table.root[3] = copy_root("/");

  table.current = 0;
  table.cwd_lost = false;
  const char* below = "";
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) != nullptr) {
    long best = -1;
    for (int d = 1; d <= 26; ++d) {
      if (table.root[d] == nullptr) continue;
      long depth = holds(table.root[d], cwd);
      if (depth > best) {
        best = depth;
        table.current = d;
      }
    }
    if (table.current != 0) {
      below = cwd + std::strlen(table.root[table.current]);
      while (*below == '/') ++below;
    }
  } else {
    // Deeper than the host's path limit, or removed: the drive that holds
    // it can still be told, but its current directory has no name.
    const int d = drive_holding_cwd();
    table.cwd_lost = d != 0;
    table.current = d > 0 ? d : 0;
  }
  for (int d = 1; d <= 26 && table.current == 0; ++d)
    if (table.root[d] != nullptr) table.current = d;
  table.cwd = copy_root(below);
}

int drive_of(std::uint16_t drive) {
  load();
  if (drive == 0) return table.current;
  if (drive > 26 || table.root[drive] == nullptr) return 0;
  return drive;
}

}  // namespace

namespace hostfs {

bool drive_mounted(int drive) {
  load();
  return drive >= 1 && drive <= 26 && table.root[drive] != nullptr;
}

int current_drive() {
  load();
  return table.current;
}

std::string_view drive_root(int drive) { return drive_mounted(drive) ? table.root[drive] : ""; }

bool drive_cwd(int drive, std::string_view& cwd) {
  cwd = drive == current_drive() ? table.cwd : "";
  return drive != table.current || !table.cwd_lost;
}

}  // namespace hostfs

std::uint16_t DosQCurDir(std::uint16_t drive, char* buffer, std::int16_t* length) {
  int d = drive_of(drive);
  if (d == 0) return dos_err_invalid_drive;
  host_path_text dir(hostfs::drive_root(d));
  host_path_text dos_path;
  std::string_view rest;
  if (!hostfs::drive_cwd(d, rest)) return dos_err_path_not_found;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view comp = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (comp.empty()) continue;
    std::uint16_t err = 0;
    hostfs::listing* l = hostfs::list_directory(dir.empty() ? "/" : dir.c_str(), err);
    if (!dos_path.empty()) dos_path.push_back('\\');
    dos_path.append(hostfs::dos_name_in(l, comp).view());
    dir.push_back('/');
    dir.append(comp);
    if (dir.overflowed()) return dos_err_path_not_found;
  }
  if (dos_path.overflowed()) return dos_err_path_not_found;
  return hostfs::curdir_put(dos_path.view(), buffer, length);
}

std::uint16_t DosQCurDisk(std::uint16_t* drive, std::uint32_t* map) {
  load();
  std::uint32_t bits = 0;
  for (int d = 1; d <= 26; ++d)
    if (table.root[d] != nullptr) bits |= 1u << (d - 1);
  bits |= 1u << (table.current - 1);
  *drive = static_cast<std::uint16_t>(table.current);
  *map = bits;
  return 0;
}

namespace hostfs {

namespace {
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = to_lower_ascii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// udev writes a blank as \x20 (and any byte it will not keep as \xHH).
void decode_label(const char* name, text_base& out) {
  out.clear();
  for (const char* p = name; *p != '\0'; ++p) {
    int hi, lo;
    if (p[0] == '\\' && p[1] == 'x' && (hi = hex_digit(p[2])) >= 0 && (lo = hex_digit(p[3])) >= 0) {
      out.push_back(static_cast<char>(hi * 16 + lo));
      p += 3;
    } else {
      out.push_back(*p);
    }
  }
}

// The device named by /proc/self/mountinfo as the source of the filesystem
// `dev` (for filesystems whose st_dev is not that of their block device).
bool mount_source(dev_t dev, char* out, std::size_t cap) {
  int fd = sys.open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  static char buf[1 << 16];
  std::size_t len = 0;
  ssize_t r;
  while (len < sizeof buf - 1 && (r = sys.read(fd, buf + len, sizeof buf - 1 - len)) > 0) len += static_cast<std::size_t>(r);
  sys.close(fd);
  buf[len] = '\0';
  char want[32];
  bounded_text<31> w;
  append_unsigned(w, major(dev));
  w.push_back(':');
  append_unsigned(w, minor(dev));
  std::memcpy(want, w.c_str(), w.size() + 1);
  for (char* line = buf; *line != '\0';) {
    char* end = std::strchr(line, '\n');
    if (end != nullptr) *end = '\0';
    // fields: id parent major:minor root mount-point options ... - fstype source super-options
    char* f = line;
    for (int i = 0; i < 2 && f != nullptr; ++i) f = std::strchr(f, ' ') != nullptr ? std::strchr(f, ' ') + 1 : nullptr;
    if (f != nullptr && std::strncmp(f, want, w.size()) == 0 && f[w.size()] == ' ') {
      char* dash = std::strstr(f, " - ");
      if (dash != nullptr) {
        char* src = std::strchr(dash + 3, ' ');
        if (src != nullptr) {
          ++src;
          char* src_end = std::strchr(src, ' ');
          std::size_t n = src_end != nullptr ? static_cast<std::size_t>(src_end - src) : std::strlen(src);
          if (n > 0 && n < cap && src[0] == '/') {
            std::memcpy(out, src, n);
            out[n] = '\0';
            return true;
          }
        }
      }
    }
    if (end == nullptr) break;
    line = end + 1;
  }
  return false;
}
}  // namespace

bool filesystem_label_in(const char* by_label, dev_t dev, const char* source, text_base& out) {
  DIR* d = sys.opendir(by_label);
  if (d == nullptr) return false;
  char real_source[PATH_MAX];
  bool have_source = source != nullptr && sys.realpath(source, real_source) != nullptr;
  bool found = false;
  while (dirent* e = sys.readdir(d)) {
    if (e->d_name[0] == '.') continue;
    struct stat st;
    if (sys.fstatat(dirfd(d), e->d_name, &st, 0) != 0) continue;
    bool match = (S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode)) && st.st_rdev == dev;
    if (!match && have_source) {
      host_path_text link(by_label);
      link.push_back('/');
      link.append(e->d_name);
      char real_link[PATH_MAX];
      match = !link.overflowed() && sys.realpath(link.c_str(), real_link) != nullptr && std::strcmp(real_link, real_source) == 0;
    }
    if (match) {
      decode_label(e->d_name, out);
      found = true;
      break;
    }
  }
  sys.closedir(d);
  return found;
}

bool filesystem_label(const char* dir, text_base& out) {
  struct stat st;
  if (sys.stat(dir, &st) != 0) return false;
  if (filesystem_label_in("/dev/disk/by-label", st.st_dev, nullptr, out)) return true;
  char source[PATH_MAX];
  return mount_source(st.st_dev, source, sizeof source) && filesystem_label_in("/dev/disk/by-label", st.st_dev, source, out);
}

}  // namespace hostfs

std::uint16_t DosQFSInfo(std::uint16_t drive, std::uint16_t level, void* buffer, std::uint16_t size) {
  if (std::uint16_t st = hostfs::fsinfo_check(drive, level, size); st != 0) return st;
  int d = drive_of(drive);
  if (d == 0) return dos_err_no_volume_label;
  char name[] = "MORVIK_LABEL_A";
  name[sizeof name - 2] = static_cast<char>('A' + d - 1);
  bounded_text<255> label;
  if (const char* v = dos_getenv(name); v != nullptr) {
    label.assign(v);
  } else {
    std::string_view root = hostfs::drive_root(d);
    host_path_text dir(root.empty() ? std::string_view("/") : root);
    if (!hostfs::filesystem_label(dir.c_str(), label)) label.clear();
  }
  return hostfs::fsinfo_put(label.view(), buffer);
}

std::uint16_t dos_disk_space(std::uint16_t drive, std::uint64_t& total, std::uint64_t& available) {
  int d = drive_of(drive);
  if (d == 0) return dos_err_invalid_drive;
  std::string_view root = hostfs::drive_root(d);
  host_path_text dir(root.empty() ? std::string_view("/") : root);
  struct statvfs vfs;
  if (sys.statvfs(dir.c_str(), &vfs) != 0) return dos_err_invalid_drive;
  std::uint64_t unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  total = static_cast<std::uint64_t>(vfs.f_blocks) * unit;
  available = static_cast<std::uint64_t>(vfs.f_bavail) * unit;
  return 0;
}

void dos_drives_reset() {
  unload();
  hostfs::find_reset();
  hostfs::forget_listings();
}

}  // namespace morvik
