// Inside the layer only: what the drive table (drives.cpp, the same on every
// host) asks of the host, and what the host tells it back. The table is read
// on first use: the host names each drive's root and current directory and
// the current drive through the calls of dosfs below; the table keeps them
// until dos_drives_reset.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "doslayer/host_path.h"

namespace morvik::host {

// Reads the host's drives, calling mount_drive for each, then set_current.
void load_drives();
// The label of the volume of drive `drive` (1..26) whose root is host
// directory `root`. False when it has none (or the host cannot tell).
bool volume_label(int drive, const host_path_text& root, text_base& label);
// Disk space of the filesystem that holds drive `drive`, whose root is
// `root`, in true byte counts. False when the host cannot tell.
bool disk_space(int drive, const host_path_text& root, std::uint64_t& total, std::uint64_t& available);

}  // namespace morvik::host

namespace morvik::dosfs {

// Drive `drive` (1..26) exists, its root at host directory `root` (no
// trailing separator; on a POSIX host "" is "/"), its current directory
// `cwd` below that root (host components joined by '/', "" at the root).
void mount_drive(int drive, std::string_view root, std::string_view cwd = {});
// The current drive (0: none holds the host's current directory, and the
// lowest drive is taken, at its root). `cwd_lost`: the host cannot name the
// current directory, so nothing may be taken relative to it (with drive 0:
// the host cannot even tell its drive). `cwd`, when not empty, is the
// current drive's directory in place of what mount_drive gave.
void set_current(int drive, bool cwd_lost, std::string_view cwd = {});

}  // namespace morvik::dosfs
