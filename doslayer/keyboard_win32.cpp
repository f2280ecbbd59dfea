// The console keyboard is not read on Windows yet: char and string fail
// before they ask (dos_service_available). The keyboard is at its end.
#include "doslayer/keyboard.h"

namespace morvik {

void kbd_begin(kbd_mode) {}

void kbd_end() {}

bool kbd_is_terminal() { return false; }

int kbd_read_key() { return kbd_end_of_input; }

bool kbd_wait_key(std::int64_t) { return true; }

}  // namespace morvik
