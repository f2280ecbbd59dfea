// Inside the layer only: what the ports (ports.cpp, the same on every host)
// ask of the host, each host folder's ports.cpp.
#pragma once

#include "base/text.h"
#include "doslayer/ports.h"

namespace morvik::host {

// Whether MORVIK_LPTn and MORVIK_COMn name the ports' devices; where they do
// not (DOS, whose ports are the BIOS's), every port is the host's own.
extern const bool port_settings;

// Port n's device when no setting names one (the host's own), into `out`:
// false when the host has none for it.
bool port_default_device(dos_port kind, unsigned n, text_base& out);
// True when the device is there. `own`: the device is the one that
// port_default_device has just given, whose host name may hold more than its
// bytes do (a host may name it in characters beyond the code page).
bool port_device_exists(dos_port kind, const char* device, bool own);
// The device's state (`own` as above).
port_reading port_read_device(dos_port kind, const char* device, bool own);

}  // namespace morvik::host
