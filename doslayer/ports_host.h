// Inside the layer only: what the ports (ports.cpp, the same on every host)
// ask of the host.
#pragma once

#include "base/text.h"
#include "doslayer/ports.h"

namespace morvik::host_ports {

// Port n's device when no setting names one, into `out`: false when the
// host has none for it.
bool default_device(dos_port kind, unsigned n, text_base& out);
// True when the device is there.
bool device_exists(dos_port kind, const char* device);
// The device's state.
port_reading read_device(dos_port kind, const char* device);

}  // namespace morvik::host_ports
