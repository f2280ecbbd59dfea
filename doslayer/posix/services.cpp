// The POSIX host drives every device: the keyboard and colours on its
// terminals, the timer, the speaker and the ports.
#include "doslayer/services.h"

namespace morvik {

bool dos_service_available(dos_service) { return true; }

}  // namespace morvik
