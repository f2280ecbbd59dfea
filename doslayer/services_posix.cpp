/*
 * Reports each device as present, whatever service is asked about.
 */
#include "doslayer/services.h"

namespace morvik {

bool dos_service_available(dos_service) { return true; }

}  // namespace morvik
