// The Windows host drives every device: the keyboard and colours on its
// console, the timer, the speaker and the ports.
#include "doslayer/services.h"

namespace morvik {

bool dos_service_available(dos_service) { return true; }

}  // namespace morvik
