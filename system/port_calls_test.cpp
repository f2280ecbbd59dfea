#include <gtest/gtest.h>

#include "core/test_support.h"
#include "doslayer/ports.h"
#include "doslayer/test_clock.h"

// prn and comm over named devices: a device exists when its file does.
namespace morvik {
namespace {

using testing::evaluate;
using testing::set_setting;

port_reading fake_probe(dos_port kind, const char*) {
  namespace line = port_line;
  return kind == dos_port::printer
             ? port_reading{true, line::not_busy | line::selected}
             : port_reading{true, line::clear_to_send | line::data_set_ready | line::carrier | line::data_ready | line::tx_empty};
}
const port_calls fake_calls = {fake_probe};

TEST(Ports, StatusOrNoSuchPort) {
  for (const char* v : {"MORVIK_LPT2", "MORVIK_LPT3", "MORVIK_COM2", "MORVIK_COM3", "MORVIK_COM4"})
    set_setting(v, "/nonexistent/device");
  set_setting("MORVIK_LPT1", "/dev/null");
  set_setting("MORVIK_COM1", "/dev/null");
  dos_test_use_port_calls(&fake_calls);
  const testing::call_case rows[] = {
      {"prn()", "144"},  // not busy, selected
      {"prn(1)", "144"},
      {"prn(65537)", "144"},  // 16 bits: port 1
      {"prn(x)", "144"},
      testing::fails("prn(0)", "prn(0): printer doesn't exist\n"),
      testing::fails("prn(2)", "prn(2): printer doesn't exist\n"),
      testing::fails("prn(4)", "prn(4): printer doesn't exist\n"),
      {"comm()", "25008"},  // CTS, DSR, DCD, data ready, transmitter empty
      {"comm(1)", "25008"},
      testing::fails("comm(0)", "comm(0): port doesn't exist\n"),
      testing::fails("comm(2)", "comm(2): port doesn't exist\n"),
      testing::fails("comm(5)", "comm(5): port doesn't exist\n"),
  };
  testing::check_calls(rows);
  set_setting("MORVIK_LPT1", "/nonexistent/lp");
  EXPECT_EQ(evaluate("prn()").err, "prn(): printer doesn't exist\n");
  dos_test_use_port_calls(nullptr);
}

}  // namespace
}  // namespace morvik
