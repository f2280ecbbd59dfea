// The DOS host drives the colours (through the console driver, ANSI.SYS
// where it is loaded), the timer, the speaker, the printer and the serial
// ports, as the BIOS and the PC's ports give them. The keyboard is not
// offered yet: its functions say so.
#include "doslayer/services.h"

namespace morvik {

bool dos_service_available(dos_service service) { return service != dos_service::keyboard; }

}  // namespace morvik
