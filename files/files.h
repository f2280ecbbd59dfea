// Files and disks: DOS path names taken apart and completed, wildcard
// counts and expansion, file facts and file contents. Every name goes to the
// DOS layer as the user wrote it (doslayer/files.h, doslayer/find.h), which
// resolves it through the drives; nothing here sees a host path.
#pragma once

#include <string_view>

#include "base/text.h"
#include "core/handler.h"

namespace morvik {

// ---- the parts of a DOS path ----

// The name and extension of a split path keep DOS's 8 and 4 characters
// (the extension with its dot); longer ones are cut.
inline constexpr std::size_t dos_name_chars = 8;
inline constexpr std::size_t dos_extension_chars = 4;

// A path split into its four parts. Make it static, as every working text
// (`static path_parts parts(uncleared);`).
struct path_parts {
  constexpr path_parts() = default;
  explicit path_parts(uncleared_t) : drive(uncleared), directory(uncleared), name(uncleared), extension(uncleared) {}

  bounded_text<2> drive;  // "C:" (any first character before a ':')
  text directory;         // up to and including the last '\' or '/'
  bounded_text<dos_name_chars> name;
  bounded_text<dos_extension_chars> extension;  // with its leading '.'
  // The directory was longer than a working text: cut by split_path, or a
  // current directory too long for complete_path. A completed path with it
  // cannot fit a working text.
  bool directory_cut = false;
};

// Splits without looking at the disk; each part is cut to its size.
void split_path(std::string_view path, path_parts& parts);
// Joins the parts into `out` (appending): drive letter and ':', the
// directory with a '\' added unless it ends in a separator, the name, the
// extension with a '.' added unless it has one.
void make_path(text_base& out, const path_parts& parts);
// Fills in a missing drive (the current one) and a missing directory ('\'
// and the drive's current directory); a directory that is present, even a
// relative one, stays as it is. A drive that does not exist (or a
// character that names none) gets the bare '\', as a root would. False
// when the directory is missing and the drive's current directory has no
// name on the host (too deep, or removed): nothing is filled in for it.
bool complete_path(path_parts& parts);

// Path names and wildcards.
status fn_file(text& args);
status fn_name(text& args);
status fn_ext(text& args);
status fn_drive(text& args);
status fn_path(text& args);
status fn_full(text& args);
status fn_dir(text& args);
status fn_wild(text& args);
status fn_matches(text& args);
status fn_expand(text& args);

// File information.
status fn_exist(text& args);
status fn_size(text& args);
status fn_fdate(text& args);
status fn_diff(text& args);
status fn_attr(text& args);
status fn_label(text& args);

// File contents (text mode: CR LF read as LF, Ctrl-Z ends the file, LF
// written as CR LF; binary mode: the bytes as stored).
status fn_lines(text& args);
status fn_read(text& args);
status fn_write(text& args);
status fn_byte(text& args);
status fn_word(text& args);
status fn_long(text& args);
status fn_line(text& args);

}  // namespace morvik
