/*
 * Holds the table through which the shared file services call the host: host_fs starts as a copy
 * of the constant host_calls and can be replaced whole.
 */
#include "doslayer/fs_calls.h"

#include "doslayer/dirlist_host.h"
#include "doslayer/drives.h"
#include "doslayer/drives_host.h"
#include "doslayer/files_host.h"
#include "doslayer/find_host.h"
#include "doslayer/program_search_host.h"

namespace morvik {

namespace {
// Filled by position, so the order here must follow the members of fs_calls.
constexpr fs_calls host_calls = {
    host::load_drives,
    host::volume_label,
    host::disk_space,
    host::join,
    host::holds_name,
    host::kind_at,
    host::directory_stamp,
    host::read_directory,
    host::hold_directory,
    host::release_directory,
    host::entry_facts,
    host::open_file,
    host::path_facts,
    host::file_read,
    host::file_write,
    host::file_seek,
    host::file_size,
    host::file_close,
    host::each_search_directory,
    host::search_candidate,
    host::program_candidate,
};
}  // namespace

fs_calls host_fs = host_calls;  // constant-initialised: nothing runs at start-up

void dos_test_use_fs_calls(const fs_calls* calls) {
  host_fs = calls != nullptr ? *calls : host_calls;
  // Comes after the swap, so the drives are read again through the new table.
  dos_drives_reset();
}

}  // namespace morvik
