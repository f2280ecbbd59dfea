#include "fidonet/fidonet.h"

#include <cstdint>

namespace morvik {

namespace {

// States of the one left-to-right pass.
enum state : std::uint8_t {
  s0,  // nothing read yet
  s1,  // inside the first number (zone, net or node: not yet known)
  s2,  // after ':'; the zone is complete
  s3,  // inside the net that follows a zone
  s4,  // after '/'; the net is complete
  s5,  // inside the node that follows a net
  s6,  // after '.'
  s7,  // inside the point
  bad,
  done,
};

enum input : std::uint8_t { digit, colon, slash, dot, end, other };

// What a transition completes, if anything.
enum completes : std::uint8_t { nothing, zone_done, net_done, node_done, point_done };

struct transition {
  state next;
  completes what;
};

constexpr transition X = {bad, nothing};

// rows: states s0-s7; columns: digit, ':', '/', '.', end of text
constexpr transition table[8][5] = {
    /* s0 */ {{s1, nothing}, X, X, {s6, nothing}, X},
    /* s1 */ {{s1, nothing}, {s2, zone_done}, {s4, net_done}, {s6, node_done}, {done, node_done}},
    /* s2 */ {{s3, nothing}, X, X, X, X},
    /* s3 */ {{s3, nothing}, X, {s4, net_done}, X, X},
    /* s4 */ {{s5, nothing}, X, X, X, X},
    /* s5 */ {{s5, nothing}, X, X, {s6, node_done}, {done, node_done}},
    /* s6 */ {{s7, nothing}, X, X, X, X},
    /* s7 */ {{s7, nothing}, X, X, X, {done, point_done}},
};

input classify(char c) {
  if (c >= '0' && c <= '9') return digit;
  if (c == ':') return colon;
  if (c == '/') return slash;
  if (c == '.') return dot;
  return other;
}

// The digits of the component being read.
MORVIK_TEXT(component);

status component_handler(text& args, fido_part part) {
  if (parse_fido_address(args.view(), part) != ok) return fail_invalid(args.view());
  return ok;
}

}  // namespace

status parse_fido_address(std::string_view address, fido_part wanted) {
  result_buf.clear();
  component.clear();
  state st = s0;
  for (std::size_t i = 0; i <= address.size(); ++i) {
    input in = i == address.size() ? end : classify(address[i]);
    if (in == other) return failed;
    const transition& t = table[st][in];
    if (t.next == bad) return failed;
    if (in == digit) component.push_back(address[i]);
    if (t.what != nothing) {
      // zone_done is 1 for zone (0), and so on: the component is what - 1.
      if (static_cast<int>(t.what) - 1 == static_cast<int>(wanted)) result_buf.assign(component.view());
      component.clear();
    }
    st = t.next;
  }
  return st == done ? ok : failed;
}

status fn_zone(text& args) { return component_handler(args, fido_part::zone); }
status fn_net(text& args) { return component_handler(args, fido_part::net); }
status fn_node(text& args) { return component_handler(args, fido_part::node); }
status fn_point(text& args) { return component_handler(args, fido_part::point); }

}  // namespace morvik
