/*
 * Turns a program name into the host path of a program that exists. A name with a path goes to
 * try_dos; a bare one is joined to each PATH directory in turn and goes to try_host. Both try the
 * same suffixes in order and write candidates into the caller's path, which therefore means
 * something only after true.
 */
#include "system/program_search.h"

#include "doslayer/files.h"
#include "doslayer/process.h"
#include "doslayer/spawn.h"

namespace morvik {

namespace {

bool has_extension(std::string_view name) {
  // Only a dot after the last separator counts: "..\tools\run" has no extension, while "run." has
  // one and gets no suffix.
  std::size_t slash = name.find_last_of("\\/");
  std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

constexpr std::string_view suffixes[] = {"", ".com", ".exe"};

// Tries the host path `base`, then base.com and base.exe when the name has
// no extension.
bool try_host(std::string_view base, bool extension, bounded_text<4095>& path) {
  for (std::string_view suffix : suffixes) {
    // The empty suffix comes first, so a name with an extension gets exactly one try.
    if (!suffix.empty() && extension) break;
    path.assign(base);
    path.append(suffix);
    if (!path.overflowed() && dos_host_program_exists(path.c_str())) return true;
  }
  return false;
}

// The same for a DOS name, resolved through the drives.
bool try_dos(std::string_view name, bool extension, bounded_text<4095>& path) {
  for (std::string_view suffix : suffixes) {
    if (!suffix.empty() && extension) break;
    static text candidate;
    candidate.assign(name);
    candidate.append(suffix);
    if (!candidate.overflowed() && dos_resolve_exec(candidate.view(), path) == 0) return true;
  }
  return false;
}

}  // namespace

bool find_program(std::string_view name, bounded_text<4095>& path) {
  const bool extension = has_extension(name);
  const bool carries_path = name.find_first_of("\\/") != std::string_view::npos ||
                            (name.size() >= 2 && name[1] == ':' && is_ascii_letter(name[0]));
  if (carries_path) return try_dos(name, extension, path);
  const char* search = dos_getenv("PATH");
  if (search == nullptr) return false;
  std::string_view dirs(search);
  while (true) {
    std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    bounded_text<4095> base;
    // An empty entry, as in ":/bin", stands for the current directory. It also keeps base from
    // being empty when back() is called below.
    base.assign(dir.empty() ? std::string_view(".") : dir);
    if (base.view().back() != '/') base.push_back('/');
    base.append(name);
    // A directory that makes the path too long is passed over and the search goes on.
    if (!base.overflowed() && try_host(base.view(), extension, path)) return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace morvik
