// Drives on a POSIX host (drives_host.h): MORVIK_DRIVE_L mounts, the
// current drive and its directory taken from the host's current directory,
// volume labels (MORVIK_LABEL_L, else the filesystem's) and disk space.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>

#include "doslayer/drives_host.h"
#include "doslayer/posix/fs.h"
#include "doslayer/posix/syscalls.h"
#include "doslayer/process.h"
#include "doslayer/resolve.h"

namespace morvik {

namespace {

// "/a/b/" as "/a/b", "/" as "".
std::string_view root_of(const char* real) {
  std::size_t n = std::strlen(real);
  while (n > 0 && real[n - 1] == '/') --n;
  return {real, n};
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
  for (int d = 1; d <= 26; ++d) {
    if (!dosfs::drive_mounted(d)) continue;
    const std::string_view root = dosfs::drive_root(d);  // NUL-terminated in the drive table
    have[d] = sys.stat(!root.empty() ? root.data() : "/", &roots[d]) == 0;
  }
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

}  // namespace

namespace host {

void load_drives() {
  char name[] = "MORVIK_DRIVE_A";
  char real[PATH_MAX];
  bool any = false;
  for (int d = 1; d <= 26; ++d) {
    name[sizeof name - 2] = static_cast<char>('A' + d - 1);
    const char* v = dos_getenv(name);
    if (v == nullptr || *v == '\0') continue;
    struct stat st;
    if (sys.realpath(v, real) == nullptr || sys.stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    dosfs::mount_drive(d, root_of(real));
    any = true;
  }
  if (!any) dosfs::mount_drive(3, "");

  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    // Deeper than the host's path limit, or removed: the drive that holds
    // it can still be told, but its current directory has no name.
    const int d = drive_holding_cwd();
    dosfs::set_current(d > 0 ? d : 0, d != 0);
    return;
  }
  int current = 0;
  long best = -1;
  for (int d = 1; d <= 26; ++d) {
    if (!dosfs::drive_mounted(d)) continue;
    long depth = holds(dosfs::drive_root(d).data(), cwd);
    if (depth > best) {
      best = depth;
      current = d;
    }
  }
  const char* below = "";
  if (current != 0) {
    below = cwd + dosfs::drive_root(current).size();
    while (*below == '/') ++below;
  }
  dosfs::set_current(current, false, below);
}

}  // namespace host

namespace posix_fs {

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

}  // namespace posix_fs

namespace host {

bool volume_label(int drive, const host_path_text& root, text_base& label) {
  char name[] = "MORVIK_LABEL_A";
  name[sizeof name - 2] = static_cast<char>('A' + drive - 1);
  if (const char* v = dos_getenv(name); v != nullptr) {
    label.assign(v);
    return true;
  }
  return posix_fs::filesystem_label(root.empty() ? "/" : root.c_str(), label);
}

bool disk_space(int /*drive*/, const host_path_text& root, std::uint64_t& total, std::uint64_t& available) {
  struct statvfs vfs;
  if (sys.statvfs(root.empty() ? "/" : root.c_str(), &vfs) != 0) return false;
  std::uint64_t unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  total = static_cast<std::uint64_t>(vfs.f_blocks) * unit;
  available = static_cast<std::uint64_t>(vfs.f_bavail) * unit;
  return true;
}

}  // namespace host

}  // namespace morvik
