// The devices the Windows edition drives.
#include "doslayer/services.h"

namespace morvik {

bool dos_service_available(dos_service service) {
  switch (service) {
    case dos_service::keyboard: return true;
    case dos_service::colours: return true;
    case dos_service::timer: return false;
    case dos_service::sound: return false;
    case dos_service::printer: return false;
    case dos_service::serial: return false;
  }
  return false;
}

}  // namespace morvik
