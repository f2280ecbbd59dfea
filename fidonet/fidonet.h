// FidoNet addresses (zone:net/node.point) and the user-list lookup.
#pragma once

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

}  // namespace morvik
