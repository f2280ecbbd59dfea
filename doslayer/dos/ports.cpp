// The printer and serial ports on DOS: not offered yet (services.cpp); the
// shared part finds no device.
#include "doslayer/ports_host.h"

namespace morvik::host {

bool port_default_device(dos_port, unsigned, text_base&) { return false; }
bool port_device_exists(dos_port, const char*, bool) { return false; }
port_reading port_read_device(dos_port, const char*, bool) { return {}; }

}  // namespace morvik::host
