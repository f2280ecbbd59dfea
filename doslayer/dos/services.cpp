// The devices the DOS host drives: the keyboard. Colours, delays, sound, the
// printer and the serial ports are not available yet, and the functions that
// need them say so.
#include "doslayer/services.h"

namespace morvik {

bool dos_service_available(dos_service service) { return service == dos_service::keyboard; }

}  // namespace morvik
