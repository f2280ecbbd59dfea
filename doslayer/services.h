// The devices a host offers. A function that needs one the host lacks fails
// with "NAME(ARGS): not available on this host" and does nothing. Each host
// gives its own answer (its folder's services.cpp).
#pragma once

#include <cstdint>

namespace morvik {

enum class dos_service : std::uint8_t { keyboard, colours, timer, sound, printer, serial };

bool dos_service_available(dos_service service);

}  // namespace morvik
