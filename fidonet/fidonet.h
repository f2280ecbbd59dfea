// FidoNet addresses (zone:net/node.point) and the user-list lookup.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/handler.h"

namespace morvik {

enum class fido_part { zone = 0, net = 1, node = 2, point = 3 };

// Checks that `address` has one of the seven forms (node, node.point,
// .point, net/node, net/node.point, zone:net/node, zone:net/node.point) and
// leaves the wanted component in result_buf, digits as written, or empty
// text when the form lacks it. Returns -1 (no message) for any other text.
status parse_fido_address(std::string_view address, fido_part wanted);

status fn_zone(text& args);
status fn_net(text& args);
status fn_node(text& args);
status fn_point(text& args);

// The user lists. `lookup(given surname)` searches USERLIST.DOG and then
// FIDOUSER.LST (in the directory that BBS names, else the current one) for
// the key "Surname, Given" (or one word alone) and leaves the address that
// follows the name in result_buf.
status fn_lookup(text& args);

// cant_read: a read failed before a match was found, so the list may hold one.
enum class list_search : std::uint8_t { cant_open, cant_read, no_match, match };

// Binary search of one sorted list of fixed-length records for a record whose
// first key.size() bytes equal `key` (case-sensitive, unsigned bytes). On a
// match `record` holds that record as a line read of at most 131 bytes; else
// it is empty. The file is closed before it returns.
list_search search_user_list(std::string_view path, std::string_view key, text& record);

// The number of records the search probes in a list of `file_size` bytes:
// whole records only, none for a record length of 0, and only those that
// begin below 2^31 bytes (the reach of a DOS seek).
std::uint64_t user_list_records(std::uint64_t file_size, std::uint32_t record_length);

}  // namespace morvik
