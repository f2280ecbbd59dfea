// Inside the layer only: the one table through which the shared file
// services (drives, resolution, listings, searches, files, the program
// search) reach their host's calls (drives_host.h, resolve_host.h,
// dirlist_host.h, find_host.h, files_host.h, program_search_host.h). The
// unit tests put a fake host in its place (test_fake_host.h), so the shared
// rules are tested on every host alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "doslayer/files.h"
#include "doslayer/host_path.h"
#include "doslayer/listing.h"
#include "doslayer/resolve.h"
#include "doslayer/resolve_host.h"

namespace morvik {

namespace host {
enum class seek_result : std::uint8_t { done, cannot_seek, failed };
}  // namespace host

struct fs_calls {
  // drives_host.h
  void (*load_drives)();
  bool (*volume_label)(int drive, const host_path_text& root, text_base& label);
  bool (*disk_space)(int drive, const host_path_text& root, std::uint64_t& total, std::uint64_t& available);
  // resolve_host.h
  bool (*join)(host_path_text& path, std::string_view name);
  bool (*holds_name)(std::string_view name);
  host::path_kind (*kind_at)(const host_path_text& path, bool dangling);
  // dirlist_host.h
  std::uint16_t (*directory_stamp)(const host_path_text& dir, dosfs::dir_stamp& out);
  std::uint16_t (*read_directory)(const host_path_text& dir, dosfs::listing& l);
  // find_host.h
  std::uint16_t (*hold_directory)(const dosfs::resolved& dir, std::intptr_t& handle);
  void (*release_directory)(std::intptr_t& handle);
  bool (*entry_facts)(std::intptr_t handle, const dosfs::listing& l, const dosfs::dir_entry& e, std::uint8_t excluded,
                      dosfs::entry_facts& out);
  // files_host.h
  std::uint16_t (*open_file)(const char* path, dos_mode mode, bool create, std::intptr_t& handle, bool& created);
  bool (*path_facts)(const dosfs::resolved& r, bool dangling, dosfs::entry_facts& out);
  long long (*file_read)(std::intptr_t handle, void* buf, std::size_t n);
  bool (*file_write)(std::intptr_t handle, const void* data, std::size_t n);
  host::seek_result (*file_seek)(std::intptr_t handle, std::uint32_t offset);
  bool (*file_size)(std::intptr_t handle, std::uint64_t& size);
  bool (*file_close)(std::intptr_t handle);
  // program_search_host.h
  bool (*each_search_directory)(bool (*visit)(std::string_view dir, void* context), void* context);
  bool (*search_candidate)(std::string_view dir, std::string_view name, host_path_text& path);
  bool (*program_candidate)(const host_path_text& path);
};

// The calls in use: the host's own, unless a test put others in place.
extern fs_calls host_fs;

// For tests: puts `calls` in place of the host's file calls (nullptr: the
// host's own again), and reads the drives afresh.
void dos_test_use_fs_calls(const fs_calls* calls);

}  // namespace morvik
