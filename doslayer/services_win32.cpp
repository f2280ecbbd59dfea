// The devices the Windows edition drives.
#include "doslayer/services.h"

namespace morvik {

bool dos_service_available(dos_service service) {
  switch (service) {
    case dos_service::keyboard: return true;
    case dos_service::colours: return true;
    case dos_service::timer: return true;
    case dos_service::sound: return true;
    case dos_service::printer: return true;
    case dos_service::serial: return true;
  }
  // Reached only by a value outside the six enumerators, such as one cast from an integer, since
  // the switch has no default.
  return false;
}

}  // namespace morvik
