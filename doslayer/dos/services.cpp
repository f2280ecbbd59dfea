// The DOS host drives none of the devices yet: the keyboard, colours,
// delays, sound, the printer and the serial ports are not available, and the
// functions that need them say so.
#include "doslayer/services.h"

namespace morvik {

bool dos_service_available(dos_service) { return false; }

}  // namespace morvik
