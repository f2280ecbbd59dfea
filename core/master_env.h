// Editing rules of the master environment, and the functions that read it.
//
// The rules work on whatever block the host hands out (doslayer/master.h):
// entries "NAME=value" each ended by NUL, then one more NUL, then free bytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/handler.h"
#include "doslayer/master.h"

namespace morvik {

// Sum of the entries' lengths, each with its NUL; the closing NUL not counted.
std::uint32_t block_in_use(const env_block& blk);
// The value of the first entry whose name is exactly `name`, or nullptr.
const char* block_lookup(const env_block& blk, std::string_view name);

// Removes every entry of `name` (upper-cased in place) and, when `value` is
// not empty, appends "NAME=value". All or nothing: when the new entry does
// not fit, "Not enough environment space" is reported, -1 returned and the
// block left exactly as it was. An empty name fails without a message.
status set_master_var(text& name, std::string_view value);

// Writes every entry with "%s\n" to the standard output.
status list_master_env();

status fn_trans(text& args);
status fn_env(text& args);
status fn_tenv(text& args);

}  // namespace morvik
