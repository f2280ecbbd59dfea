// The Windows edition does not drive the console's keyboard and colours, the
// timer, the speaker or the ports yet.
#include "doslayer/services.h"

namespace morvik {

bool dos_service_available(dos_service) { return false; }

}  // namespace morvik
