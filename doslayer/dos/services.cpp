// The DOS host drives every device: the keyboard through DOS's console
// calls, the colours through the console driver (ANSI.SYS where it is
// loaded), the timer, the speaker, the printer and the serial ports as the
// BIOS and the PC's ports give them.
#include "doslayer/services.h"

namespace morvik {

bool dos_service_available(dos_service) { return true; }

}  // namespace morvik
