/*
 * Checks the address parser directly, for the component each form yields and for texts it must
 * refuse, then through the dispatcher, where a failure also carries a message. Each parse clears
 * the shared result_buf, so the helper copies it out.
 */
#include "fidonet/fidonet.h"

#include <gtest/gtest.h>

#include <string>

#include "core/test_support.h"

namespace morvik {
namespace {

std::string part(const std::string& address, fido_part p) {
  // The status comes first because a failed parse can leave a component behind: asking 1:2/3x for
  // its zone leaves 1 in result_buf.
  if (parse_fido_address(address, p) != ok) return "INVALID";
  return std::string(result_buf.view());
}

TEST(FidoAddress, TheSevenForms) {
  struct row {
    const char* address;
    const char* zone;
    const char* net;
    const char* node;
    const char* point;
  };
  // The character that ends a number names it: in 2/3.4 the slash makes 2 the net, the dot makes 3
  // the node and the end makes 4 the point.
  const row rows[] = {
      {"3", "", "", "3", ""},
      {"3.0", "", "", "3", "0"},
      {".4", "", "", "", "4"},
      {"2/3", "", "2", "3", ""},
      {"2/3.4", "", "2", "3", "4"},
      {"1:2/3", "1", "2", "3", ""},
      {"1:2/3.4", "1", "2", "3", "4"},
      {"0001/0002", "", "0001", "0002", ""},           // leading zeros survive
      {"1:1234567890/3", "1", "1234567890", "3", ""},  // no numeric limit
  };
  for (const row& r : rows) {
    EXPECT_EQ(part(r.address, fido_part::zone), r.zone) << r.address;
    EXPECT_EQ(part(r.address, fido_part::net), r.net) << r.address;
    EXPECT_EQ(part(r.address, fido_part::node), r.node) << r.address;
    EXPECT_EQ(part(r.address, fido_part::point), r.point) << r.address;
  }
}

TEST(FidoAddress, EverythingElseIsInvalid) {
  for (const char* bad :
       {"",       "1:2",           "1:",     "2/", "3.", ":",     "/",   ".",    "1:2/3.4.5", "1:2:3/4", " 1:2/3", "1:2/3 ",
        "1: 2/3", "1:2/3@fidonet", "1:2/3x", "-1", "+1", "1/2/3", "..4", "1:/3", "a"}) {
    // Validity must not depend on the part asked for, even one already complete.
    for (fido_part p : {fido_part::zone, fido_part::net, fido_part::node, fido_part::point})
      EXPECT_EQ(parse_fido_address(bad, p), failed) << "[" << bad << "]";
  }
}

TEST(FidoAddress, HandlersReportInvalidArguments) {
  // The whole text is checked, though the zone was found.
  const morvik::testing::outcome zone = morvik::testing::dispatch("zone", "1:2/3x");
  EXPECT_EQ(zone.status, failed);
  EXPECT_EQ(zone.err, "zone(1:2/3x): invalid arguments\n");
  EXPECT_EQ(morvik::testing::dispatch("point", "").err, "point(): invalid arguments\n");
  EXPECT_EQ(morvik::testing::dispatch("point", "1:2/3.4").result, "4");
}

}  // namespace
}  // namespace morvik
